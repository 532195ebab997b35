/*
 * Packs a dragged catalogue item into a new QMimeData that the caller owns, adding a swatch both
 * as encoded bytes and as an image.
 */
#include "features/editing/DragPayloads.h"

#include <QBuffer>
#include <QMimeData>
#include <QUrl>

namespace drag_payload {

std::unique_ptr<QMimeData> furniture(const QString &packageFile)
{
    auto data = std::make_unique<QMimeData>();
    data->setUrls({QUrl::fromLocalFile(packageFile)});
    return data;
}

std::unique_ptr<QMimeData> swatch(const QImage &image)
{
    auto data = std::make_unique<QMimeData>();
    if (image.isNull())
        return data;
    QByteArray png;
    QBuffer buffer(&png);
    // QImage::save needs a device that is open for writing; the buffer writes straight into png.
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    data->setData(QStringLiteral("image/png"), png);
    data->setImageData(image);
    return data;
}

} // namespace drag_payload
