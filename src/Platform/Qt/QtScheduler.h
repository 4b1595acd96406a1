#pragma once

#include "Platform/Scheduler.h"

namespace tamso {

// The scheduler on Qt's main-thread event loop.
class QtScheduler final : public Scheduler {
public:
    std::unique_ptr<RepeatingTimer> scheduleRepeating(double intervalSeconds, std::function<void()> tick) override;
    void after(double seconds, std::function<void()> work) override;
    void post(std::function<void()> work) override;
    double now() const override;
    QDateTime currentDateTime() const override;
};

} // namespace tamso
