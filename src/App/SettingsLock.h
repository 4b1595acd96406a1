#pragma once

#include <QString>

namespace tamso {

// One store per settings file. The file is per user, and one user may run sessions on several
// displays (a nested or remote one beside the local one); two stores on one file would each save
// their whole state over the other's. The lock is a file beside the settings file, locked with
// flock for the life of the process (the kernel drops it when the process ends, however it ends),
// and holding the holder's display and host, so a refused start can say where Tamso runs.
class SettingsLock {
public:
    explicit SettingsLock(const QString& settingsFilePath);
    ~SettingsLock();
    SettingsLock(const SettingsLock&) = delete;
    SettingsLock& operator=(const SettingsLock&) = delete;

    enum class Result {
        acquired,
        held, // another process holds it; holder() tells where it runs
        failed, // the lock file cannot be made; errorString() tells why
    };
    // display: where this process runs, recorded for later starts to read.
    Result acquire(const QString& display);

    // Where the holder runs, as it recorded it ("display :0 of host box"), when acquire() found
    // the lock held; empty when it recorded nothing readable.
    QString holder() const { return m_holder; }
    QString errorString() const { return m_error; }
    QString lockFilePath() const { return m_path; }

private:
    QString m_path;
    int m_fd = -1;
    QString m_holder;
    QString m_error;
};

} // namespace tamso
