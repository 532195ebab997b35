#pragma once

#include "platform/map/Coordinate.h"

namespace geo {

// Extent of a region in degrees.
struct Span {
    double latitudeDelta = 0;
    double longitudeDelta = 0;

    bool operator==(const Span &) const = default;
};

// A visible area: its centre and the degrees it covers in each direction.
struct Region {
    Coordinate center;
    Span span;

    bool operator==(const Region &) const = default;
    // A region with no extent (such as the all-zero one) bounds nothing.
    bool isEmpty() const { return !(span.latitudeDelta > 0 && span.longitudeDelta > 0); }
};

} // namespace geo
