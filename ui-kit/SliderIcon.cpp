/*
 * Insets the square by its padding and paints the symbol at the shorter side's size, or nothing
 * when no room is left.
 */
#include "ui-kit/SliderIcon.h"

#include "ui-kit/Symbols.h"

#include <QRectF>

void SliderIcon::paint(QPainter &painter, const QRectF &square) const
{
    if (symbol.isEmpty())
        return;
    const QRectF inner = square.adjusted(pad, pad, -pad, -pad);
    const double size = std::min(inner.width(), inner.height());
    if (size > 0)
        symbols::paint(painter, inner, symbol, size, FontWeight::regular, color);
}
