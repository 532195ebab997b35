/*
 * Turns an HDR image into a QImage of four floats per pixel, copying three from each texel and
 * setting the fourth to 1.
 */
#include "platform/scene/render/FloatImage.h"

namespace scene::render {

QImage floatImage(const asset::HdrImage &hdr)
{
    QImage image(hdr.width, hdr.height, QImage::Format_RGBX32FPx4);
    for (int y = 0; y < hdr.height; ++y) {
        // Rows are found through scanLine because their stride is up to QImage.
        auto *row = reinterpret_cast<float *>(image.scanLine(y));
        for (int x = 0; x < hdr.width; ++x) {
            const float *texel = hdr.pixel(x, y);
            row[4 * x] = texel[0];
            row[4 * x + 1] = texel[1];
            row[4 * x + 2] = texel[2];
            row[4 * x + 3] = 1;
        }
    }
    return image;
}

} // namespace scene::render
