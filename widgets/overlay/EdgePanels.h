#pragma once

#include <QColor>
#include <QImage>
#include <QRectF>

class QPainter;

// The drawing shared by the edge glow, its mask and the loading indicator: a blurred field of
// colour under two panels scaled about the centre, leaving a thin band along the window's edges.
namespace edge_panels {

constexpr QSizeF innerScale{0.97, 0.983846};
constexpr QSizeF outerScale{0.995, 0.9963846};
constexpr double glowRadius = 30;

// rect scaled about its centre, width and height apart.
QRectF scaled(const QRectF &rect, const QSizeF &factors);

// A panel of continuous rounded corners filling bounds at the scale.
void paintPanel(QPainter &painter, const QRectF &bounds, const QSizeF &scale, double cornerRadius, const QColor &color);

// A rectangle of size filled with color and blurred with the glow radius, fading out at its edges,
// padded by margin() on every side so the blur has room. Cached by size, ratio and colour.
QImage glow(const QSizeF &size, qreal devicePixelRatio, const QColor &color);
double margin();

} // namespace edge_panels
