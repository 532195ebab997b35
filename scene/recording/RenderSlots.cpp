/*
 * Counts the renders in flight and queues the rest. Requests, new ones included, pass through the
 * queue, so none overtakes an earlier one.
 */
#include "scene/recording/RenderSlots.h"

#include "platform/runtime/MainThread.h"

RenderSlots::Slot &RenderSlots::Slot::operator=(Slot &&other) noexcept
{
    if (this != &other) {
        release();
        owner_ = std::exchange(other.owner_, nullptr);
    }
    return *this;
}

void RenderSlots::Slot::release()
{
    // Clearing owner_ first makes a second release, such as the destructor's after an explicit
    // one, do nothing.
    if (RenderSlots *owner = std::exchange(owner_, nullptr))
        owner->release();
}

RenderSlots &RenderSlots::shared()
{
    static RenderSlots instance;
    return instance;
}

void RenderSlots::request(std::function<void(Slot)> start)
{
    waiting_.push_back(std::move(start));
    startWaiting();
}

void RenderSlots::release()
{
    --inFlight_;
    if (!waiting_.empty())
        mainthread::post([this] { startWaiting(); });
}

void RenderSlots::startWaiting()
{
    while (inFlight_ < capacity && !waiting_.empty()) {
        std::function<void(Slot)> start = std::move(waiting_.front());
        waiting_.pop_front();
        // The request is off the queue and counted before start runs, so start may itself make a
        // request or drop its slot at once.
        ++inFlight_;
        start(Slot(this));
    }
}
