#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;

namespace tamso {

// Only one Tamso per user and display, because two stores would overwrite each other's saves.
// The first one holds a lock file and listens on a local socket beside it; a later start asks
// it to come forward and ends.
class SingleInstance final : public QObject {
    Q_OBJECT

public:
    enum class Claim {
        first, // this process is the one; it listens for later starts
        forwarded, // another one runs and was asked to come forward
        failed, // another one holds the lock but could not be reached, or the lock cannot be made
    };

    // directory: a per-user directory (the runtime directory); display: the X display's name.
    SingleInstance(const QString& directory, const QString& display);
    ~SingleInstance() override;

    // Waits at most about `waitMs` for a running instance that is still starting up to answer.
    Claim claim(int waitMs = 3000);
    QString errorString() const { return m_error; }

    // The name both files start with, the same for ":0" and ":0.0".
    static QString baseName(const QString& display);

signals:
    // A later start asked this one to come forward.
    void activationRequested();

private:
    bool forwardToRunningInstance(int waitMs);
    void listen();

    QString m_socketPath;
    QLockFile m_lock;
    std::unique_ptr<QLocalServer> m_server;
    QString m_error;
};

} // namespace tamso
