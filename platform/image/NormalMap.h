#pragma once

#include <QImage>

namespace imaging {

// Derives a normal map from an image's brightness: red and green carry the horizontal and vertical
// slopes of the Rec. 709 luma of the four neighbours, blue and alpha are full. Works on the raw 8-bit
// values (no colour management); alpha is flattened onto white first, neighbours beyond the border
// repeat the edge. Rows are computed in parallel on workers of its own, so callers may run on any pool.
class NormalMap {
public:
    // R = (L(x-1) - L(x+1) + 1) / 2 and G = (L(y+1) - L(y-1) + 1) / 2, y counted downwards; an
    // ARGB32 image of the same size, null for a null image.
    static QImage fromImage(const QImage &image);
};

} // namespace imaging
