/*
 * Renders a widget's drawing through a painting callback into a larger premultiplied layer and
 * draws that layer. drawKept() gets the content from sourceImage() and compares it with the kept
 * copy, so the callbacks run only when the content or its pixel ratio differs, or after forget().
 */
#include "ui-kit/ImageGraphicsEffect.h"

#include "ui-kit/ImageEffects.h"

#include <QPainter>
#include <QPixmap>

#include <cmath>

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

void ImageGraphicsEffect::drawKept(QPainter *painter, const Reach &reach, const Paint &paint)
{
    QPointF offset;
    const QImage content = sourceImage(offset);
    if (content.isNull())
        return;
    // The ratio is compared separately because image equality looks at the pixels, not at their
    // logical size.
    if (!kept_ || kept_->content != content || kept_->content.devicePixelRatio() != content.devicePixelRatio()) {
        // A reach of 12.3 gives a margin of 13, so 100 by 40 content gets a 126 by 66 layer.
        const double margin = reach ? std::ceil(reach(content.deviceIndependentSize())) : 0;
        QImage result = effects::layer(content.deviceIndependentSize() + QSizeF(2 * margin, 2 * margin),
                                       content.devicePixelRatio());
        QPainter layer(&result);
        paint(layer, content, QPointF(margin, margin));
        layer.end();
        kept_ = Kept{content, std::move(result), margin};
    }
    painter->drawImage(offset - QPointF(kept_->margin, kept_->margin), kept_->result);
}

#include "moc_ImageGraphicsEffect.cpp"
