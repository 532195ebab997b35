/*
 * Keeps a stack of transaction frames per thread, and process-wide the completions still waiting
 * and the latest animation end. Setters write to the innermost frame, and noteAnimationEnd()
 * pushes that frame's end time out. Closing a frame passes its end time to the enclosing one and
 * either runs its completion or queues it until runDueCompletions() is called with a late enough
 * time.
 */
#include "platform/scene/Transaction.h"

#include "platform/scene/SceneClock.h"

#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <vector>

namespace scene {

namespace {

struct Frame {
    double duration = 0;
    TimingMode timing = TimingMode::linear;
    std::function<void()> completion;
    double endTime = 0;
    // Set by currentFrame() alone; flush() uses it to leave frames opened by begin() untouched.
    bool implicit = false;
    bool disablesAnimations = false;
};

thread_local std::vector<Frame> frames;

struct PendingCompletion {
    double time;
    std::function<void()> completion;
};

std::mutex pendingMutex;
std::vector<PendingCompletion> pending;

std::recursive_mutex transactionLock;

// Minus infinity lies before any clock time, so no animation seems under way at the start.
std::atomic<double> latestAnimationEnd{-INFINITY};

Frame &currentFrame()
{
    if (frames.empty()) {
        Frame frame;
        frame.endTime = SceneClock::time();
        frame.implicit = true;
        frames.push_back(std::move(frame));
        // A thread without an event dispatcher gets no timer, so its implicit frame stays open
        // until flush() or commit() is called.
        if (QThread::currentThread()->eventDispatcher())
            QTimer::singleShot(0, [] { Transaction::flush(); });
    }
    return frames.back();
}

void close()
{
    Frame frame = std::move(frames.back());
    frames.pop_back();
    // The enclosing completion must also wait for nested animations: ends of 2 and 5 make it wait
    // until 5.
    if (!frames.empty())
        frames.back().endTime = std::max(frames.back().endTime, frame.endTime);
    if (!frame.completion)
        return;
    if (frame.endTime <= SceneClock::time()) {
        frame.completion();
        return;
    }
    std::lock_guard lock(pendingMutex);
    pending.push_back({frame.endTime, std::move(frame.completion)});
}

} // namespace

void Transaction::begin()
{
    Frame frame;
    frame.endTime = SceneClock::time();
    if (!frames.empty()) {
        frame.duration = frames.back().duration;
        frame.timing = frames.back().timing;
        frame.disablesAnimations = frames.back().disablesAnimations;
    }
    frames.push_back(std::move(frame));
}

void Transaction::commit()
{
    if (!frames.empty())
        close();
}

void Transaction::flush()
{
    if (frames.size() == 1 && frames.front().implicit)
        close();
}

double Transaction::animationDuration()
{
    return frames.empty() || frames.back().disablesAnimations ? 0 : frames.back().duration;
}

bool Transaction::disablesAnimations()
{
    return !frames.empty() && frames.back().disablesAnimations;
}

void Transaction::setDisablesAnimations(bool disables)
{
    currentFrame().disablesAnimations = disables;
}

void Transaction::setAnimationDuration(double seconds)
{
    currentFrame().duration = std::max(0.0, seconds);
}

TimingMode Transaction::timingMode()
{
    return frames.empty() ? TimingMode::linear : frames.back().timing;
}

void Transaction::setTimingMode(TimingMode mode)
{
    currentFrame().timing = mode;
}

void Transaction::setCompletionBlock(std::function<void()> completion)
{
    currentFrame().completion = std::move(completion);
}

void Transaction::lock()
{
    transactionLock.lock();
}

void Transaction::unlock()
{
    transactionLock.unlock();
}

void Transaction::noteAnimationEnd(double endTime)
{
    // An atomic maximum: a failed exchange reloads seen, and the loop ends once the stored end is
    // no earlier than endTime.
    double seen = latestAnimationEnd.load();
    while (seen < endTime && !latestAnimationEnd.compare_exchange_weak(seen, endTime)) {
    }
    if (!frames.empty())
        frames.back().endTime = std::max(frames.back().endTime, endTime);
}

void Transaction::runDueCompletions(double now)
{
    // Due items are moved out under the lock and run after its release, because a completion may
    // commit a transaction and lock pendingMutex again, which is not recursive.
    std::vector<PendingCompletion> due;
    {
        std::lock_guard lock(pendingMutex);
        auto firstLater = std::stable_partition(pending.begin(), pending.end(),
                                                [now](const PendingCompletion &p) { return p.time <= now; });
        std::move(pending.begin(), firstLater, std::back_inserter(due));
        pending.erase(pending.begin(), firstLater);
    }
    // Runs completions by end time; equal times keep the order in which they were queued.
    std::stable_sort(due.begin(), due.end(),
                     [](const PendingCompletion &a, const PendingCompletion &b) { return a.time < b.time; });
    for (auto &item : due)
        item.completion();
}

double Transaction::animationsEnd()
{
    return latestAnimationEnd.load();
}

bool Transaction::hasPendingCompletions()
{
    std::lock_guard lock(pendingMutex);
    return !pending.empty();
}

} // namespace scene
