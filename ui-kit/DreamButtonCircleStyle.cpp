/*
 * Fills the circle inscribed in the button's rectangle with the label's colour and draws the label
 * over it. The hit shape is built from the same circle, so both must change together.
 */
#include "ui-kit/DreamButtonCircleStyle.h"

#include "ui-kit/Shapes.h"

#include <QPainter>

std::optional<QColor> DreamButtonCircleStyle::foreground(bool) const
{
    return std::nullopt;
}

QPainterPath DreamButtonCircleStyle::hitShape(const QRectF &rect) const
{
    return kit::inscribedCircle(rect);
}

std::optional<QMarginsF> DreamButtonCircleStyle::labelPadding() const
{
    // The default of 14 on each side adds 28 to both width and height.
    const double amount = padding.value_or(14);
    return QMarginsF(amount, amount, amount, amount);
}

void DreamButtonCircleStyle::paint(QPainter &painter, const ButtonPaintState &state, const LabelPainter &label) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(kit::inscribedCircle(state.rect), state.labelColor);
    painter.restore();
    label(painter, state.rect, std::nullopt);
}
