/*
 * Scales rectangles about their centre, fills rounded panels with them and builds blurred colour
 * fields in two cached stages. margin() ties the blur to its users: glow() pads its image by it,
 * and whoever draws that image has to shift it back by as much.
 */
#include "widgets/overlay/EdgePanels.h"

#include "ui-kit/EffectCache.h"
#include "ui-kit/ImageEffects.h"
#include "ui-kit/Shapes.h"

#include <QPainter>

namespace edge_panels {

QRectF scaled(const QRectF &rect, const QSizeF &factors)
{
    // A 200 by 100 rectangle at the origin scaled by 0.5 both ways becomes 100 by 50 at (50, 25).
    const QSizeF size(rect.width() * factors.width(), rect.height() * factors.height());
    return QRectF(rect.center() - QPointF(size.width() / 2, size.height() / 2), size);
}

void paintPanel(QPainter &painter, const QRectF &bounds, const QSizeF &scale, double cornerRadius, const QColor &color)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(kit::continuousRoundedRect(scaled(bounds, scale), cornerRadius), color);
    painter.restore();
}

double margin()
{
    return effects::shadowMargin(glowRadius);
}

QImage glow(const QSizeF &size, qreal devicePixelRatio, const QColor &color)
{
    static EffectCache cache(8);
    // The blurred coverage is made once per size; a new colour only refills it.
    const QImage coverage = cache.image(
        QStringLiteral("edge %1x%2@%3").arg(size.width()).arg(size.height()).arg(devicePixelRatio), [&] {
            QImage field = effects::layer(size, devicePixelRatio);
            field.fill(Qt::white);
            QImage out = effects::padded(field, margin());
            effects::gaussianBlur(out, glowRadius);
            return out;
        });
    // Both stages share one cache; the colour at the end of this key keeps the finished glow apart
    // from the colourless coverage.
    return cache.image(QStringLiteral("edge %1x%2@%3 %4")
                           .arg(size.width())
                           .arg(size.height())
                           .arg(devicePixelRatio)
                           .arg(color.rgba(), 0, 16),
                       [&] { return effects::silhouette(coverage, color); });
}

} // namespace edge_panels
