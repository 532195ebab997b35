#include "platform/scene/SceneClock.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <vector>

namespace scene {

namespace {

double steadySeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The installed clock is read on every presented value, so reading takes no lock: clocks that were
// once installed stay alive, and the current one is published through an atomic pointer.
std::mutex installMutex;
std::vector<std::shared_ptr<SceneClock>> installedClocks; // each clock once
std::shared_ptr<SceneClock> currentOwner;
std::atomic<SceneClock *> current{nullptr};

SceneClock &currentClock()
{
    if (SceneClock *clock = current.load(std::memory_order_acquire))
        return *clock;
    SceneClock::install(nullptr);
    return *current.load(std::memory_order_acquire);
}

} // namespace

double SceneClock::time()
{
    return currentClock().now();
}

void SceneClock::install(std::shared_ptr<SceneClock> clock)
{
    static const auto realTime = std::make_shared<RealTimeSceneClock>();
    std::lock_guard lock(installMutex);
    if (!clock)
        clock = realTime;
    current.store(clock.get(), std::memory_order_release);
    if (std::find(installedClocks.begin(), installedClocks.end(), clock) == installedClocks.end())
        installedClocks.push_back(clock);
    currentOwner = std::move(clock);
}

std::shared_ptr<SceneClock> SceneClock::installed()
{
    currentClock();
    std::lock_guard lock(installMutex);
    return currentOwner;
}

RealTimeSceneClock::RealTimeSceneClock() : origin_(steadySeconds()) {}

double RealTimeSceneClock::now() const
{
    return steadySeconds() - origin_;
}

} // namespace scene
