#pragma once

#include <QImage>

#include <cstddef>
#include <vector>

namespace asset {

// A floating-point RGB image in linear light, rows top to bottom.
struct HdrImage {
    int width = 0;
    int height = 0;
    std::vector<float> pixels; // r g b per pixel

    bool isNull() const { return width <= 0 || height <= 0; }
    const float *pixel(int x, int y) const
    {
        return &pixels[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 3];
    }
    float *pixel(int x, int y) { return &pixels[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 3]; }

    // An 8-bit sRGB image for display: linear values times `exposure`, clipped.
    QImage toImage(float exposure = 1.0f) const;
};

} // namespace asset
