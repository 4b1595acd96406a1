#include "App/SingleInstance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QRegularExpression>
#include <QThread>

#include <unistd.h>

namespace tamso {

namespace {

const QByteArray activationMessage = QByteArrayLiteral("activate\n");

} // namespace

QString SingleInstance::baseName(const QString& display)
{
    QString name = display.trimmed();
    // ":0.1" names screen 1 of display ":0"; the instance is per display.
    static const QRegularExpression screenSuffix(QStringLiteral("(:\\d+)\\.\\d+$"));
    name.replace(screenSuffix, QStringLiteral("\\1"));
    static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9._-]"));
    name.replace(unsafe, QStringLiteral("_"));
    return QStringLiteral("tamso-%1-%2").arg(::getuid()).arg(name);
}

SingleInstance::SingleInstance(const QString& directory, const QString& display)
    : m_socketPath(QDir(directory).filePath(baseName(display) + QStringLiteral(".socket")))
    , m_lock(QDir(directory).filePath(baseName(display) + QStringLiteral(".lock")))
{
    // Held for the life of the process; only a lock whose process has died is stale.
    m_lock.setStaleLockTime(0);
}

SingleInstance::~SingleInstance()
{
    if (m_server) {
        m_server->close();
        m_server.reset();
    }
}

SingleInstance::Claim SingleInstance::claim(int waitMs)
{
    if (m_lock.tryLock(0)) {
        listen();
        return Claim::first;
    }
    if (m_lock.error() != QLockFile::LockFailedError) {
        m_error =
            QStringLiteral("cannot make the lock file %1 beside the socket %2").arg(m_lock.fileName(), m_socketPath);
        return Claim::failed;
    }
    if (forwardToRunningInstance(waitMs))
        return Claim::forwarded;
    m_error = QStringLiteral("another Tamso holds %1 but does not answer on %2").arg(m_lock.fileName(), m_socketPath);
    return Claim::failed;
}

bool SingleInstance::forwardToRunningInstance(int waitMs)
{
    // The running one may be starting up and not listen yet.
    const QDeadlineTimer deadline(waitMs);
    do {
        QLocalSocket socket;
        socket.connectToServer(m_socketPath);
        if (socket.waitForConnected(200)) {
            socket.write(activationMessage);
            const bool sent = socket.waitForBytesWritten(1000);
            socket.disconnectFromServer();
            if (sent)
                return true;
        }
        QThread::msleep(50);
    } while (!deadline.hasExpired());
    return false;
}

void SingleInstance::listen()
{
    // We hold the lock, so a socket file left there belongs to an instance that has died.
    QLocalServer::removeServer(m_socketPath);
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_socketPath)) {
        m_error = m_server->errorString();
        qWarning("Tamso: later starts cannot reach this one (%s)", qPrintable(m_error));
        m_server.reset();
        return;
    }
    connect(m_server.get(), &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                // Only whole lines of the one message count; a peer that sends more than a few
                // lines' worth without ending them is cut off.
                QByteArray pending = socket->property("pending").toByteArray() + socket->readAll();
                qsizetype end;
                while ((end = pending.indexOf('\n')) >= 0) {
                    if (pending.first(end + 1) == activationMessage)
                        emit activationRequested();
                    pending.remove(0, end + 1);
                }
                if (pending.size() > 64) {
                    socket->abort();
                    return;
                }
                socket->setProperty("pending", pending);
            });
        }
    });
}

} // namespace tamso
