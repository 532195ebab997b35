/*
 * Encodes a floating-point image as RGBE bytes in memory, then writes them to disk in one go.
 * writeRadiance converts each row with rgbe and stores its four channels one after another.
 */
#include "RadianceWriter.h"

#include <QSaveFile>

#include <algorithm>
#include <cmath>

namespace {

void rgbe(const float *rgb, unsigned char *out)
{
    const float largest = std::max({rgb[0], rgb[1], rgb[2]});
    if (largest < 1e-32f) {
        std::fill_n(out, 4, 0);
        return;
    }
    int exponent = 0;
    // Brings the largest channel to between 128 and 256: (1, 0.5, 0.25) gives scale 128, the bytes
    // 128, 64, 32 and the exponent byte 129.
    const float scale = std::frexp(largest, &exponent) * 256.0f / largest;
    for (int k = 0; k < 3; ++k)
        out[k] = static_cast<unsigned char>(std::clamp(rgb[k] * scale, 0.0f, 255.0f));
    out[3] = static_cast<unsigned char>(exponent + 128);
}

} // namespace

bool writeRadiance(const asset::HdrImage &image, const QString &path)
{
    QByteArray bytes = "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n";
    bytes += "-Y " + QByteArray::number(image.height) + " +X " + QByteArray::number(image.width) + "\n";
    std::vector<unsigned char> row(std::size_t(image.width) * 4);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x)
            rgbe(image.pixel(x, y), &row[std::size_t(x) * 4]);
        // Each channel of the scanline in turn, as literal runs of up to 128 bytes.
        bytes += char(2);
        bytes += char(2);
        // The width follows, high byte first; this scanline form covers widths of 8 to 32767.
        bytes += char(image.width >> 8);
        bytes += char(image.width & 0xff);
        for (int channel = 0; channel < 4; ++channel)
            for (int x = 0; x < image.width; x += 128) {
                // A count up to 128 announces that many literal bytes: width 300 gives runs of
                // 128, 128 and 44.
                const int count = std::min(128, image.width - x);
                bytes += char(count);
                for (int i = 0; i < count; ++i)
                    bytes += char(row[std::size_t(x + i) * 4 + std::size_t(channel)]);
            }
    }
    // QSaveFile replaces the target only on commit, so a failed write leaves an earlier file as it
    // was.
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}
