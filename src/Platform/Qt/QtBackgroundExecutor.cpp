#include "Platform/Qt/QtBackgroundExecutor.h"

#include <QThread>

namespace tamso {

QtBackgroundExecutor::QtBackgroundExecutor()
{
    m_pool.setThreadPriority(QThread::LowPriority);
}

QtBackgroundExecutor::~QtBackgroundExecutor()
{
    m_pool.clear();
    m_pool.waitForDone();
    // m_receiver goes next, and with it every continuation still queued for it.
}

void QtBackgroundExecutor::run(std::function<std::function<void()>()> work)
{
    // The pool is joined before m_receiver dies, so a running task may always post to it.
    QObject* receiver = &m_receiver;
    m_pool.start([receiver, work = std::move(work)] {
        std::function<void()> continuation = work();
        if (!continuation)
            return;
        QMetaObject::invokeMethod(
            receiver, [continuation = std::move(continuation)] { continuation(); }, Qt::QueuedConnection);
    });
}

} // namespace tamso
