#include "App/SingleInstance.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QRegularExpression>
#include <QThread>

#include <unistd.h>

#include <algorithm>

namespace tamso {

namespace {

const QByteArray activationMessage = QByteArrayLiteral("activate\n");
const QByteArray answerMessage = QByteArrayLiteral("coming\n");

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
    stopListening();
}

void SingleInstance::stopListening()
{
    if (m_server) {
        m_server->close(); // removes the socket file: later starts wait for the lock at once
        m_server.reset();
    }
}

SingleInstance::Claim SingleInstance::claim(int waitMs, const std::function<bool()>& interrupted)
{
    m_quitting = interrupted;
    const QDeadlineTimer deadline(waitMs);
    for (;;) {
        if (m_lock.tryLock(0)) {
            listen();
            return Claim::first;
        }
        if (m_lock.error() != QLockFile::LockFailedError) {
            m_error = QStringLiteral("cannot make the lock file %1 beside the socket %2")
                          .arg(m_lock.fileName(), m_socketPath);
            return Claim::failed;
        }
        // Bytes accepted are no answer: only the running instance's reply counts, since one that
        // quits may still take a connection it never serves.
        if (askRunningInstance())
            return Claim::forwarded;
        if (interrupted && interrupted())
            return Claim::failed;
        if (deadline.hasExpired())
            break;
        QThread::msleep(50);
    }
    m_error = QStringLiteral("another Tamso holds %1 but does not answer on %2").arg(m_lock.fileName(), m_socketPath);
    return Claim::failed;
}

bool SingleInstance::askRunningInstance()
{
    QLocalSocket socket;
    socket.connectToServer(m_socketPath);
    if (!socket.waitForConnected(200))
        return false;
    socket.write(activationMessage);
    socket.flush();
    QByteArray reply;
    const QDeadlineTimer deadline(1500);
    while (!reply.contains('\n') && reply.size() <= answerMessage.size() && !deadline.hasExpired()) {
        if (!socket.bytesAvailable() && !socket.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime()))))
            break;
        reply += socket.read(64);
    }
    socket.abort();
    return reply.startsWith(answerMessage);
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
    // From the first step of quitting on, this instance is no longer the one to come forward.
    if (QCoreApplication::instance())
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &SingleInstance::stopListening,
                Qt::UniqueConnection);
    connect(m_server.get(), &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                // Only whole lines of the one message count; a peer that sends more than a few
                // lines' worth without ending them is cut off.
                QByteArray pending = socket->property("pending").toByteArray() + socket->readAll();
                qsizetype end;
                while ((end = pending.indexOf('\n')) >= 0) {
                    // A quit may be on its way before the loop has seen it: then no answer,
                    // and the later start waits for the lock instead.
                    if (m_quitting && m_quitting()) {
                        socket->abort();
                        return;
                    }
                    if (pending.first(end + 1) == activationMessage) {
                        // The answer goes out before the window comes forward: the asking start
                        // waits only so long, and showing the window may take longer.
                        socket->write(answerMessage);
                        socket->flush();
                        emit activationRequested();
                    }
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
