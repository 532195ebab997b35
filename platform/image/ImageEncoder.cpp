/*
 * Encodes a picture in memory, first flattening it onto white where it has alpha.
 */
#include "platform/image/ImageEncoder.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace imaging {

QByteArray ImageEncoder::jpeg(const QImage &image, double quality)
{
    if (image.isNull())
        return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    // Rounded rather than cut off: 0.29 * 100 is just under 29 in floating point and would become
    // 28.
    writer.setQuality(int(std::lround(std::clamp(quality, 0.0, 1.0) * 100)));
    if (!writer.write(opaque(image)))
        return {};
    return bytes;
}

QImage ImageEncoder::opaque(const QImage &image)
{
    if (!image.hasAlphaChannel())
        return image;
    QImage flat(image.size(), QImage::Format_RGB32);
    // With equal ratios the picture drawn at the origin covers flat pixel for pixel.
    flat.setDevicePixelRatio(image.devicePixelRatio());
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(QPoint(), image);
    return flat;
}

} // namespace imaging
