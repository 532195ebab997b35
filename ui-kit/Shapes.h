#pragma once

#include <QPainterPath>
#include <QRectF>

namespace kit {

// A rounded rectangle with continuous ("squircle") corners: each corner eases from the straight edge
// into a shortened circular arc, so curvature has no jump. The radius is clamped to half the shorter
// side; a radius of 0 gives the plain rectangle.
QPainterPath continuousRoundedRect(const QRectF &rect, double radius);

// A rounded rectangle with circular corners, the radius clamped to half the shorter side.
QPainterPath circularRoundedRect(const QRectF &rect, double radius);

// The largest circle centred in rect.
QPainterPath inscribedCircle(const QRectF &rect);

// A rectangle of the given size at the origin with each corner rounded on its own; every radius is
// clamped to half the shorter side.
QPainterPath roundedCorners(const QSizeF &size, double topLeft, double topRight, double bottomLeft, double bottomRight);

} // namespace kit
