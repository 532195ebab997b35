#pragma once

#include "scene/EventCaseSet.h"
#include "scene/SpatialEventBridge.h"

#include "OrvCore/Subject.h"
#include "platform/runtime/Scheduler.h"

#include <functional>

// Subscriptions to the scene command stream that see only the cases they serve.
namespace spatial_events {

using Handler = std::function<void(const SpatialEventBridge &)>;

// handler gets every value of those cases synchronously, on the sender's thread.
Subscription sink(Subject<SpatialEventBridge> &event, EventCaseSet cases, Handler handler);

// handler gets the values of those cases on the main thread, at most one per interval, always the
// latest: the first at once, the newest of those arriving within the interval when it ends. Values
// of other cases never enter the throttle, so they cannot displace a served one. Subscribe and
// cancel on the main thread.
Subscription throttledSink(Subject<SpatialEventBridge> &event, EventCaseSet cases, Scheduler::Duration interval,
                           Handler handler, Scheduler &scheduler = Scheduler::main());

} // namespace spatial_events
