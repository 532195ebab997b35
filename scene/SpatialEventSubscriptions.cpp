#include "scene/SpatialEventSubscriptions.h"

#include "platform/runtime/MainThread.h"

#include <memory>

namespace spatial_events {

Subscription sink(Subject<SpatialEventBridge> &event, EventCaseSet cases, Handler handler)
{
    return event.subscribe([cases, handler = std::move(handler)](const SpatialEventBridge &value) {
        if (cases.contains(value.kind()))
            handler(value);
    });
}

Subscription throttledSink(Subject<SpatialEventBridge> &event, const Throttling &throttling, Handler handler,
                           Scheduler &scheduler)
{
    using EventThrottle = Throttle<SpatialEventBridge>;
    // Only the subscription owns the throttle, and the throttle is only touched on the main thread,
    // so it also ends there.
    auto throttle = std::make_shared<EventThrottle>(throttling.interval, throttling.edge, std::move(handler),
                                                    scheduler);
    std::weak_ptr<EventThrottle> weakThrottle = throttle;
    auto served = std::make_shared<Subscription>(
        sink(event, throttling.cases, [weakThrottle](const SpatialEventBridge &value) {
            auto push = [weakThrottle, value] {
                if (const auto live = weakThrottle.lock())
                    live->push(value);
            };
            mainthread::run(push);
        }));
    return Subscription([served, throttle] { served->cancel(); });
}

} // namespace spatial_events
