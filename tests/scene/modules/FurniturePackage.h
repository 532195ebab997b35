#pragma once

#include <QString>

// A furniture package as the catalogue hands it out: a ZIP holding chair.obj at its top level with
// chair.mtl, a wood texture and units.pmeta (centimeters). The chair is 45 cm wide and deep, 90 cm
// tall, its feet at y = 0; each box face is split into detail x detail quads (12 detail^2 triangles
// per box, six boxes).
namespace furniture_package {

// Writes the package's files into folder.
void writeChairFolder(const QString &folder, int detail = 1);
// Writes the package as a ZIP at file; false when that fails.
bool writeChairPackage(const QString &file, int detail = 1);

// The chair's size in meters.
inline constexpr float chairHeight = 0.9f;

} // namespace furniture_package
