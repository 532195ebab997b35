#pragma once

#include <QByteArray>
#include <QImage>

namespace imaging {

// Encodes pictures for upload and export.
class ImageEncoder {
public:
    // JPEG at quality 0...1 (clamped). Transparent areas become white, since JPEG has no alpha.
    // Empty when the image is null or cannot be encoded.
    static QByteArray jpeg(const QImage &image, double quality);
    // The image without alpha: transparent areas flattened onto white, as JPEG encoding does.
    static QImage opaque(const QImage &image);
};

} // namespace imaging
