#include "scene/SceneDrop.h"

#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QMimeData>
#include <QUrl>

namespace scene_drop {
namespace {

const QString pngType = QStringLiteral("image/png");

// The dropped file: the first URL, when it names an existing local file that is not a folder.
std::optional<QString> localFile(const QMimeData &data)
{
    if (!data.hasUrls() || data.urls().isEmpty())
        return std::nullopt;
    const QUrl url = data.urls().constFirst();
    if (!url.isLocalFile())
        return std::nullopt;
    const QFileInfo info(url.toLocalFile());
    if (!info.isFile())
        return std::nullopt;
    return info.absoluteFilePath();
}

bool hasImageData(const QMimeData &data)
{
    return data.hasImage() || data.hasFormat(pngType);
}

QImage imageData(const QMimeData &data)
{
    if (data.hasImage()) {
        const QImage image = qvariant_cast<QImage>(data.imageData());
        if (!image.isNull())
            return image;
    }
    return QImage::fromData(data.data(pngType), "PNG");
}

} // namespace

bool accepts(const QMimeData &data)
{
    return hasImageData(data) || localFile(data).has_value();
}

std::optional<SpatialEventBridge> command(const QMimeData &data, const QPointF &point)
{
    if (hasImageData(data)) {
        QImage image = imageData(data);
        if (image.isNull())
            return std::nullopt;
        return SpatialEventBridge(SpatialEventBridge::ApplyImage{point, std::move(image)});
    }
    const std::optional<QString> file = localFile(data);
    if (!file)
        return std::nullopt;
    // A file an image reader recognises by its content is a picture to paint with.
    if (!QImageReader::imageFormat(*file).isEmpty()) {
        QImage image(*file);
        if (image.isNull())
            return std::nullopt;
        return SpatialEventBridge(SpatialEventBridge::ApplyImage{point, std::move(image)});
    }
    return SpatialEventBridge(SpatialEventBridge::AddFurniture{QUrl::fromLocalFile(*file), point});
}

} // namespace scene_drop
