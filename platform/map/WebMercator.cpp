/*
 * Converts between coordinates and world pixels at a given, possibly fractional, zoom; project()
 * and unproject() are inverses within the projected world and share worldSize() as their scale.
 */
#include "platform/map/WebMercator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace geo::web_mercator {

namespace {
// Degrees per radian: dividing by it gives radians, multiplying gives degrees.
constexpr double degrees = 180.0 / std::numbers::pi;
}

double worldSize(double zoom)
{
    return tileSize * std::exp2(zoom);
}

QPointF project(const Coordinate &coordinate, double zoom)
{
    const double size = worldSize(zoom);
    const double latitude = std::clamp(coordinate.latitude, -maxLatitude, maxLatitude) / degrees;
    // Longitude is not wrapped here: 190° at zoom 0 gives x = 263.1, beyond the 256-pixel world.
    const double x = (coordinate.longitude + 180.0) / 360.0;
    // The equator gives 0.5 and maxLatitude 0; unclamped, the tangent would grow without bound
    // towards the poles.
    const double y = (1.0 - std::asinh(std::tan(latitude)) / std::numbers::pi) / 2.0;
    return {x * size, y * size};
}

Coordinate unproject(const QPointF &world, double zoom)
{
    const double size = worldSize(zoom);
    const double y = std::clamp(world.y() / size, 0.0, 1.0);
    const double latitude = std::atan(std::sinh(std::numbers::pi * (1.0 - 2.0 * y))) * degrees;
    return {std::clamp(latitude, -maxLatitude, maxLatitude), normalizedLongitude(world.x() / size * 360.0 - 180.0)};
}

} // namespace geo::web_mercator
