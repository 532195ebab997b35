#pragma once

#include <QDateTime>

#include <optional>

// Where the sun stands, in degrees: altitude above the horizon and azimuth from north (0) through
// east (90). The azimuth is absent when the sun stands at the zenith, where it has no direction.
struct SolarPosition {
    double altitude = 0;
    std::optional<double> azimuth;
};

// The sun's position for an instant seen from a place (degrees, north and east positive), by the
// low-precision almanac formulas. Universal time counts whole minutes; seconds only move the day
// count. Never NaN.
SolarPosition solarPosition(const QDateTime &time, double latitude, double longitude);
