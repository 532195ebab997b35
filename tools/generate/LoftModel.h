#pragma once

#include <QString>

// The preview mode's sample showcase as a model package folder: a furnished two-storey loft of
// 18.4 x 11.2 m, 6.1 m high (oak floors, a brick wall, a steel stair to a mezzanine, a window wall
// facing -z), with its procedural textures, its material library, units.pmeta and tour.ptour (the
// tour of the sample showcase record). False when a file cannot be written.
bool writeLoftPackage(const QString &folder, const QString &showcaseRecord);
