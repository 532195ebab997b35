#include "ui-kit/ImageGraphicsEffect.h"

#include <QPixmap>

QImage ImageGraphicsEffect::sourceImage(QPointF &offset)
{
    QPoint at;
    const QPixmap source = sourcePixmap(Qt::LogicalCoordinates, &at, QGraphicsEffect::NoPad);
    offset = at;
    if (source.isNull())
        return {};
    QImage image = source.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(source.devicePixelRatio());
    return image;
}
