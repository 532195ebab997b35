#pragma once

#include "platform/map/Coordinate.h"

#include <QPointF>

// The spherical Mercator projection of slippy-map tiles: the world is a square of 256 * 2^zoom
// pixels, x growing east from the antimeridian, y growing south from the northern edge.
namespace geo::web_mercator {

constexpr double tileSize = 256;
// The latitude at which the projected world becomes square.
constexpr double maxLatitude = 85.0511287798066;

double worldSize(double zoom);
QPointF project(const Coordinate &coordinate, double zoom);
// Longitude normalised, latitude clamped to the projected world.
Coordinate unproject(const QPointF &world, double zoom);

} // namespace geo::web_mercator
