/*
 * Computes a pin's rectangle and paints the pin, both measured upwards from the tip with the same
 * width and height, so that a change to either constant moves the rectangle and the drawing
 * together.
 */
#include "platform/map/PinMarker.h"

#include <QPainter>
#include <QPainterPath>

namespace geo {

namespace {
constexpr double headRadius = PinMarker::width / 2;
}

QRectF PinMarker::bounds(const QPointF &tip)
{
    return {tip.x() - width / 2, tip.y() - height, width, height};
}

void PinMarker::paint(QPainter &painter, const QPointF &tip, bool selected)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The head's centre lies 40 - 13 = 27 above the tip, which puts the head's top edge at the top
    // of bounds().
    const QPointF head(tip.x(), tip.y() - height + headRadius);

    // Shadow on the ground, then the needle, then the head.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 60));
    painter.drawEllipse(tip, 5.0, 2.0);
    painter.setPen(QPen(QColor(90, 90, 90), 2.0, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(tip, head);

    const QColor red = selected ? QColor(200, 30, 35) : QColor(235, 55, 55);
    QRadialGradient shade(head - QPointF(headRadius / 3, headRadius / 3), headRadius * 1.4);
    shade.setColorAt(0, red.lighter(130));
    shade.setColorAt(1, red.darker(115));
    painter.setPen(QPen(red.darker(160), 1.0));
    painter.setBrush(shade);
    // With a radius of 12 the 1-wide outline reaches 12.5, still within headRadius, 13.
    painter.drawEllipse(head, headRadius - 1, headRadius - 1);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawEllipse(head, headRadius / 3, headRadius / 3);
    painter.restore();
}

} // namespace geo
