/*
 * Converts drag positions to slider values and values to fill rectangles, without keeping state.
 * Both conversions take their axis from isHorizontal(), and the fill is placed by aligned().
 */
#include "ui-kit/SliderRule.h"

#include <cmath>

namespace slider {

namespace {

constexpr Qt::Alignment leading = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment trailing = Qt::AlignRight | Qt::AlignVCenter;

double share(double part, double whole)
{
    // A slider without length yields 0 instead of dividing by zero.
    return whole > 0 ? part / whole : 0;
}

} // namespace

bool isHorizontal(Qt::Alignment alignment)
{
    return alignment == leading || alignment == trailing;
}

double valueAt(Qt::Alignment alignment, QPointF location, QSizeF size, double min, double max)
{
    const bool horizontal = isHorizontal(alignment);
    const double ratio = horizontal ? share(location.x(), size.width()) : share(location.y(), size.height());
    double v = double(float(ratio * max));
    // Not-a-number fails every ordered comparison, so the negated test catches it where v < min
    // would let it through.
    if (!(v >= min))
        v = min;
    if (v > max)
        v = max;
    // Trailing, 200 wide, min 2 and max 10: a drag at x = 50 gives v = 2.5 and returns 7.5.
    return alignment == leading ? v : max - v;
}

QRectF fillRect(Qt::Alignment alignment, const QRectF &track, double value, double max)
{
    const double fraction = max != 0 && std::isfinite(value / max) ? value / max : 0;
    const QSizeF size = isHorizontal(alignment) ? QSizeF(track.width() * fraction, track.height())
                                                : QSizeF(track.width(), track.height() * fraction);
    // A bottom-aligned fill of 3 out of 4 in a 20 by 100 track is 75 high and starts 25 below the
    // track's top.
    return aligned(alignment, size, track);
}

QRectF aligned(Qt::Alignment alignment, QSizeF size, const QRectF &area)
{
    double x = area.left() + (area.width() - size.width()) / 2;
    double y = area.top() + (area.height() - size.height()) / 2;
    if (alignment & Qt::AlignLeft)
        x = area.left();
    else if (alignment & Qt::AlignRight)
        x = area.right() - size.width();
    if (alignment & Qt::AlignTop)
        y = area.top();
    else if (alignment & Qt::AlignBottom)
        y = area.bottom() - size.height();
    return {QPointF(x, y), size};
}

} // namespace slider
