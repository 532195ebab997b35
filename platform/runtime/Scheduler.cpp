/*
 * Implements delayed work with precise single-shot timers and a clock that changes to the system
 * time do not move, through one instance built on first use.
 */
#include "platform/runtime/Scheduler.h"

#include <QTimer>

namespace {

class TimerScheduler final : public Scheduler {
public:
    TimePoint now() const override { return std::chrono::steady_clock::now(); }
    void after(Duration delay, QObject *context, std::function<void()> work) override
    {
        QTimer::singleShot(delay, Qt::PreciseTimer, context, std::move(work));
    }
};

} // namespace

Scheduler &Scheduler::main()
{
    static TimerScheduler scheduler;
    return scheduler;
}
