#pragma once

#include <atomic>
#include <memory>

namespace scene {

// The time, in seconds, by which actions and animations run. One clock serves the whole process: the
// view installs a real-time clock, tests and the offscreen renderer install a manual one and step it.
class SceneClock {
public:
    virtual ~SceneClock() = default;
    virtual double now() const = 0;

    // The installed clock's time.
    static double time();
    // Installs clock; nullptr restores the process's real-time clock. Installed clocks live as long
    // as the process.
    static void install(std::shared_ptr<SceneClock> clock);
    // The clock installed now.
    static std::shared_ptr<SceneClock> installed();
};

// Seconds of the steady clock since the clock was made.
class RealTimeSceneClock final : public SceneClock {
public:
    RealTimeSceneClock();
    double now() const override;

private:
    double origin_;
};

// A clock that only moves when told to.
class ManualSceneClock final : public SceneClock {
public:
    explicit ManualSceneClock(double start = 0) : now_(start) {}
    double now() const override { return now_.load(); }
    void set(double seconds) { now_.store(seconds); }
    void advance(double seconds) { now_.store(now_.load() + seconds); }

private:
    std::atomic<double> now_;
};

} // namespace scene
