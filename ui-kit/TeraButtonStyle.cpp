/*
 * Paints two button looks. TeraButtonStyle composes background and label in an offscreen layer,
 * clips it and draws it either directly or through the glow, while TeraButtonCellStyle paints
 * straight onto the caller's painter, the wash first and the label over it. The colours of the
 * first switch at once with the pressed flag; its shrink and the other's wash follow pressAmount.
 */
#include "ui-kit/TeraButtonStyle.h"

#include "ui-kit/ImageEffects.h"
#include "ui-kit/Shapes.h"

#include <QPainter>

#include <algorithm>

std::optional<QColor> TeraButtonStyle::foreground(bool pressed) const
{
    return pressed ? pressedAccent.value_or(accent) : accent;
}

QPainterPath TeraButtonStyle::hitShape(const QRectF &rect) const
{
    // Only circle narrows the clickable area here; a cornerRadius clips the drawing but leaves the
    // base class's shape.
    return circle ? kit::inscribedCircle(rect) : KitButtonStyle::hitShape(rect);
}

double TeraButtonStyle::reach(const QSizeF &size) const
{
    // The same test decides in paint() whether the glow is drawn, so the two must change together.
    return shaglow && backgroundColor ? shaglow->reach(size) : 0;
}

std::optional<Animation> TeraButtonStyle::pressAnimation() const
{
    return Animation::spring(0.1, 0.4);
}

void TeraButtonStyle::paint(QPainter &painter, const ButtonPaintState &state, const LabelPainter &label) const
{
    const QRectF local(QPointF(0, 0), state.rect.size());
    // Half pressed, the label scale is 1 - 0.05 * 0.5 = 0.975.
    QImage layer = labelLayer(state, state.pressed ? pressedBackground : backgroundColor, 1 - 0.05 * state.pressAmount,
                              label, foreground(state.pressed));
    if (circle)
        effects::clip(layer, kit::inscribedCircle(local));
    if (cornerRadius)
        effects::clip(layer, kit::circularRoundedRect(local, *cornerRadius));
    if (shaglow && backgroundColor)
        shaglow->paint(painter, layer, state.rect.topLeft(), state.scheme);
    else
        painter.drawImage(state.rect.topLeft(), layer);
}

QColor TeraButtonCellStyle::wash(ColorScheme scheme, double pressAmount)
{
    // A spring can overshoot its ends, and the colour's alpha has to stay within 0 to 1. At 0.5
    // the light wash is black at 0.01, the dark one white at 0.025.
    const double amount = std::clamp(pressAmount, 0.0, 1.0);
    return scheme == ColorScheme::light ? QColor::fromRgbF(0, 0, 0, float(0.02 * amount))
                                        : QColor::fromRgbF(1, 1, 1, float(0.05 * amount));
}

std::optional<QColor> TeraButtonCellStyle::foreground(bool) const
{
    return std::nullopt;
}

QPainterPath TeraButtonCellStyle::hitShape(const QRectF &rect) const
{
    return kit::circularRoundedRect(rect, cornerRadius);
}

std::optional<Animation> TeraButtonCellStyle::pressAnimation() const
{
    return Animation::spring(0.1, 0.8);
}

void TeraButtonCellStyle::paint(QPainter &painter, const ButtonPaintState &state, const LabelPainter &label) const
{
    // Released, the wash is clear: nothing to fill.
    if (const QColor color = wash(state.scheme, state.pressAmount); color.alpha() > 0) {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(kit::circularRoundedRect(state.rect, cornerRadius), color);
        painter.restore();
    }
    label(painter, state.rect, std::nullopt);
}
