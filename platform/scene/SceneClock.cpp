#include "platform/scene/SceneClock.h"

#include <chrono>
#include <mutex>

namespace scene {

namespace {

double steadySeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::mutex clockMutex;

std::shared_ptr<SceneClock> &installedClock()
{
    static std::shared_ptr<SceneClock> clock = std::make_shared<RealTimeSceneClock>();
    return clock;
}

} // namespace

double SceneClock::time()
{
    std::shared_ptr<SceneClock> clock;
    {
        std::lock_guard lock(clockMutex);
        clock = installedClock();
    }
    return clock->now();
}

void SceneClock::install(std::shared_ptr<SceneClock> clock)
{
    std::lock_guard lock(clockMutex);
    installedClock() = clock ? std::move(clock) : std::make_shared<RealTimeSceneClock>();
}

RealTimeSceneClock::RealTimeSceneClock() : origin_(steadySeconds()) {}

double RealTimeSceneClock::now() const
{
    return steadySeconds() - origin_;
}

} // namespace scene
