#pragma once

#include <QString>

#include <optional>

class OrvCore;

// The application's REST client as the scene reaches it (the scene library cannot name Network:
// the application library links this one).
class SpatialNetwork {
public:
    virtual ~SpatialNetwork() = default;

    // The service configuration and request routine the client supplies.
    virtual OrvCore &requestRoutine() = 0;
    // The signed-in user's bearer token; none when it cannot be read.
    virtual std::optional<QString> bearerToken() = 0;
};
