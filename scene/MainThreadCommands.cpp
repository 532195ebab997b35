/*
 * Keeps a mutex-guarded queue that one scheduled drain empties on the main thread, an entry at a
 * time.
 */
#include "scene/MainThreadCommands.h"

#include "platform/runtime/MainThread.h"

#include <QCoreApplication>

MainThreadCommands::MainThreadCommands()
{
    // Work posted to a QObject runs on that object's thread, so the context has to move when the
    // queue is built elsewhere.
    if (const QCoreApplication *app = QCoreApplication::instance())
        context_.moveToThread(app->thread());
}

MainThreadCommands::~MainThreadCommands()
{
    std::lock_guard lock(state_->mutex);
    state_->waiting.clear();
}

void MainThreadCommands::run(std::function<void()> work)
{
    if (mainthread::isCurrent()) {
        std::unique_lock lock(state_->mutex);
        if (state_->waiting.empty()) {
            // Released before the call, because the work may itself call run or post and would
            // deadlock on the mutex.
            lock.unlock();
            work();
            return;
        }
    }
    post(std::move(work));
}

void MainThreadCommands::post(std::function<void()> work)
{
    std::lock_guard lock(state_->mutex);
    state_->waiting.push_back(std::move(work));
    if (state_->drainScheduled)
        return;
    state_->drainScheduled = true;
    mainthread::post(context_, [weak = std::weak_ptr<State>(state_)] {
        if (auto state = weak.lock())
            drain(state);
    });
}

void MainThreadCommands::drain(const std::shared_ptr<State> &state)
{
    // The caller's shared state outlives a queue destroyed by its own work; the destructor empties
    // the list and the loop ends.
    for (;;) {
        std::function<void()> work;
        {
            std::lock_guard lock(state->mutex);
            if (state->waiting.empty()) {
                state->drainScheduled = false;
                return;
            }
            work = std::move(state->waiting.front());
            state->waiting.pop_front();
        }
        work();
    }
}
