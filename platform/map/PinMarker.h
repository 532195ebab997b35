#pragma once

#include <QPointF>
#include <QRectF>

class QPainter;

namespace geo {

// The look of a standard pin: a red head on a short needle whose tip stands on the coordinate.
class PinMarker {
public:
    static constexpr double width = 26;
    static constexpr double height = 40;

    static QRectF bounds(const QPointF &tip);
    static void paint(QPainter &painter, const QPointF &tip, bool selected);
};

} // namespace geo
