#pragma once

#include "scene/EventCaseSet.h"
#include "scene/SpatialEventBridge.h"

#include "foundation/Subject.h"
#include "foundation/Throttle.h"
#include "platform/runtime/Scheduler.h"

#include <functional>

// Subscriptions to the scene command stream that see only the cases they serve.
namespace spatial_events {

using Handler = std::function<void(const SpatialEventBridge &)>;

// handler gets every value of those cases synchronously, on the sender's thread.
Subscription sink(Subject<SpatialEventBridge> &event, EventCaseSet cases, Handler handler);

// The cases a throttled subscription serves and how it throttles them.
struct Throttling {
    EventCaseSet cases;
    Scheduler::Duration interval;
    ThrottleEdge edge;
};

// handler gets the values of the throttling's cases on the main thread, at most one per interval,
// always the latest (see Throttle). Values of other cases never enter the throttle, so they cannot
// displace a served one. Subscribe and cancel on the main thread.
Subscription throttledSink(Subject<SpatialEventBridge> &event, const Throttling &throttling, Handler handler,
                           Scheduler &scheduler = Scheduler::main());

} // namespace spatial_events
