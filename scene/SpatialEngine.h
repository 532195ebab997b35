#pragma once

#include "foundation/NotificationItem.h"

class SpatialNetwork;

// The application's engine as the scene hub reaches it through its weak link (the scene library
// cannot name Engine: the application library links this one).
class SpatialEngine {
public:
    virtual ~SpatialEngine() = default;

    // The engine's REST client; null when it has none.
    virtual SpatialNetwork *spatialNetwork() const = 0;
    // Shows the banner; callable from any thread.
    virtual void notify(NotificationItem item) = 0;
};
