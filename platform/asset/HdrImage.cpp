/*
 * Converts linear floating-point pixels to 8-bit sRGB, applying the exposure before the clip and
 * the curve.
 */
#include "platform/asset/HdrImage.h"

#include <algorithm>
#include <cmath>

namespace asset {

namespace {
int encodeSrgb(float linear)
{
    const float v = std::clamp(linear, 0.0f, 1.0f);
    // Linear 0.25 at exposure 2 arrives as 0.5, becomes about 0.735 and is stored as 188; values
    // above 1 end at 255.
    const float srgb = v <= 0.0031308f ? 12.92f * v : 1.055f * std::pow(v, 1.0f / 2.4f) - 0.055f;
    return int(std::lround(srgb * 255.0f));
}
} // namespace

QImage HdrImage::toImage(float exposure) const
{
    if (isNull())
        return {};
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const float *p = pixel(x, y);
            line[x] = qRgb(encodeSrgb(p[0] * exposure), encodeSrgb(p[1] * exposure), encodeSrgb(p[2] * exposure));
        }
    }
    return image;
}

} // namespace asset
