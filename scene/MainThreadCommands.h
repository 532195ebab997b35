#pragma once

#include <QObject>

#include <deque>
#include <functional>
#include <memory>
#include <mutex>

// Runs a module's scene changes on the main thread, in the order its commands arrive from any
// thread. Work still waiting when the queue is destroyed is dropped.
class MainThreadCommands {
public:
    MainThreadCommands();
    ~MainThreadCommands();
    MainThreadCommands(const MainThreadCommands &) = delete;
    MainThreadCommands &operator=(const MainThreadCommands &) = delete;

    // At once when called on the main thread with nothing waiting; otherwise queued behind the
    // work that is.
    void run(std::function<void()> work);
    // Always queued for a later turn of the main thread's event loop, also from the main thread.
    void post(std::function<void()> work);

private:
    struct State {
        std::mutex mutex;
        std::deque<std::function<void()>> waiting;
        bool drainScheduled = false;
    };
    static void drain(const std::shared_ptr<State> &state);

    std::shared_ptr<State> state_ = std::make_shared<State>();
    QObject context_; // lives on the main thread; queued drains die with it
};
