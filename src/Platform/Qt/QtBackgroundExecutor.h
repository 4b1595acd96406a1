#pragma once

#include "Platform/BackgroundExecutor.h"

#include <QObject>
#include <QThreadPool>

namespace tamso {

// Background work on a pool of low-priority threads; continuations come back through the
// main thread's event loop. Create and destroy it on the main thread.
class QtBackgroundExecutor final : public BackgroundExecutor {
public:
    QtBackgroundExecutor();
    // Drops work that has not started and waits for work that has; continuations not yet
    // delivered are dropped.
    ~QtBackgroundExecutor() override;

    using BackgroundExecutor::run;
    void run(std::function<std::function<void()>()> work) override;

private:
    QThreadPool m_pool;
    // Receives the continuations on the main thread; deleting it discards the undelivered ones.
    QObject m_receiver;
};

} // namespace tamso
