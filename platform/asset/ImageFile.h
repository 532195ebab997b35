#pragma once

#include "platform/asset/HdrImage.h"

#include <QFuture>
#include <QImage>

#include <filesystem>

namespace asset {

// Reads texture and sky images: Radiance HDR (RGBE) and TGA through stb_image, every other format
// (JPEG, PNG, ...) through Qt's image readers. Images larger than `maxPixels` are refused before any
// pixel memory is allocated.
class ImageFile {
public:
    static constexpr qint64 maxDimension = 16384;
    static constexpr qint64 maxPixels = qint64(16384) * 8192;

    // Any format as an 8-bit image; Radiance HDR is clipped to [0, 1]. Throws AssetError.
    static QImage read(const std::filesystem::path &file);
    // Any format in linear light; 8-bit formats are decoded from sRGB. Throws AssetError.
    static HdrImage readHdr(const std::filesystem::path &file);

    // The same, decoded on a worker thread; the future carries the AssetError of a failure.
    static QFuture<QImage> readAsync(const std::filesystem::path &file);
    static QFuture<HdrImage> readHdrAsync(const std::filesystem::path &file);
};

} // namespace asset
