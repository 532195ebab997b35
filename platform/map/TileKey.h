#pragma once

#include <QHashFunctions>

namespace geo {

// One 256-pixel Web Mercator tile: zoom level and column/row, x and y already wrapped into the world.
struct TileKey {
    int z = 0;
    int x = 0;
    int y = 0;

    bool operator==(const TileKey &) const = default;
};

inline size_t qHash(const TileKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.z, key.x, key.y);
}

} // namespace geo
