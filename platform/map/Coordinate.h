#pragma once

namespace geo {

// A point on Earth in degrees (WGS 84).
struct Coordinate {
    double latitude = 0;
    double longitude = 0;

    bool operator==(const Coordinate &) const = default;
};

// The same meridian expressed in [-180, 180).
double normalizedLongitude(double longitude);

} // namespace geo
