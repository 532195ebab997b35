#pragma once

// Kept for the soft style; nothing in the program uses it yet.

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QPointF>

class QPainter;

// Shadows inside a shape: a dark band along its top-left edge and a light one along its bottom-right edge, as if
// the shape were pressed into the surface with light from the top left.
struct SoftInnerShadow {
    QColor darkShadowColor = Qt::black;
    QColor lightShadowColor = Qt::white;
    double spread = 0; // of the shape's width; clamped to [0, 1]
    double radius = 0; // blur and shadow radius

    // The overlay for shape, drawn over a layer of size at devicePixelRatio; clear outside shape.
    QImage render(const QPainterPath &shape, const QSizeF &size, qreal devicePixelRatio) const;

    // The distance the holes move, on both axes: half the width times the clamped spread.
    double holeOffset(double width) const;
};

// Shadows outside content: a dark one to the bottom right, and a light one to the top left of content and its dark
// shadow together.
struct SoftOuterShadow {
    QColor lightShadowColor;
    QColor darkShadowColor;
    double offset = 0;
    double radius = 0;

    // Content with both shadows, grown by reach() on every side.
    QImage render(const QImage &content) const;
    // Draws content with its shadows, content's top-left corner at topLeft.
    void paint(QPainter &painter, const QImage &content, QPointF topLeft) const;
    double reach() const;
};
