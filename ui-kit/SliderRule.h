#pragma once

#include <QRectF>

// The geometry and drag rule the kit's sliders share. The alignment names the edge the fill grows
// from: the slider lies horizontally for exactly the leading or the trailing alignment (vertically
// centred) and vertically for every other alignment.
namespace slider {

bool isHorizontal(Qt::Alignment alignment);

// The value a drag at location sets on a slider of size: v, the location's share of the length
// times max, carried at single precision and clamped to [min, max] (not-a-number counts as min).
// Leading sliders set v; trailing and vertical ones set max - v, so their value grows towards the
// leading edge and the top and runs from 0 to max - min.
double valueAt(Qt::Alignment alignment, QPointF location, QSizeF size, double min, double max);

// The fill inside track for value / max, placed by the alignment: it takes the whole thickness
// and value / max of the length (not clamped: a larger fill runs past the track).
QRectF fillRect(Qt::Alignment alignment, const QRectF &track, double value, double max);

// A rectangle of size placed inside area by the alignment (centred on an axis it does not name).
QRectF aligned(Qt::Alignment alignment, QSizeF size, const QRectF &area);

} // namespace slider
