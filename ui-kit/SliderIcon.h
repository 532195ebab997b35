#pragma once

#include <QColor>
#include <QString>

class QPainter;
class QRectF;

// The icon a kit slider lays over its track: a kit symbol tinted one colour, scaled to fit a
// square less its padding.
struct SliderIcon {
    QString symbol; // empty: no icon
    double pad = 0;
    QColor color;

    // Draws the icon into square (nothing without a symbol).
    void paint(QPainter &painter, const QRectF &square) const;
};
