#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QLocalServer;

namespace tamso {

// Only one Tamso per user and display. The first one holds a lock file and listens on a local
// socket beside it; a later start asks it to come forward and ends once it answers. A running
// one stops answering when it begins to quit and lets the lock go only after its last write, so
// a start that gets no answer waits for the lock and runs.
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

    // Waits at most about `waitMs` for the running instance to answer or to let the lock go
    // (one that starts up answers once its event loop runs; one that quits lets go after its
    // last write). `interrupted` ends the wait early, as failed with no error; once this one
    // runs, it answers no later start while `interrupted` holds.
    Claim claim(int waitMs = 20000, const std::function<bool()>& interrupted = {});
    QString errorString() const { return m_error; }

    // The name both files start with, the same for ":0" and ":0.0".
    static QString baseName(const QString& display);

signals:
    // A later start asked this one to come forward.
    void activationRequested();

private:
    // One try: true when the running instance answered the request to come forward.
    bool askRunningInstance();
    void listen();
    void stopListening();

    std::function<bool()> m_quitting; // this process has been asked to quit
    QString m_socketPath;
    QLockFile m_lock;
    std::unique_ptr<QLocalServer> m_server;
    QString m_error;
};

} // namespace tamso
