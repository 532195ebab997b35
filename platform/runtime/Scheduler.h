#pragma once

#include <QObject>

#include <chrono>
#include <functional>

// Delayed work on the main thread and the clock it runs by. The real one runs on QTimer; tests
// substitute a manual one.
class Scheduler {
public:
    using Duration = std::chrono::milliseconds;
    using TimePoint = std::chrono::steady_clock::time_point;

    virtual ~Scheduler() = default;

    virtual TimePoint now() const = 0;
    // Runs work after delay on context's thread; dropped when context is destroyed first.
    virtual void after(Duration delay, QObject *context, std::function<void()> work) = 0;

    static Scheduler &main();
};
