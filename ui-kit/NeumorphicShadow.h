#pragma once

#include "ui-kit/ColorScheme.h"

#include <QImage>
#include <QPointF>

class QPainter;

// The raised look of the neumorphic style: in the light scheme a dark shadow below right and a light
// one above left; in the dark scheme nothing. Every style draws the same shadows.
struct NeumorphicShadow {
    enum class Style { bold, medium, light };
    Style style = Style::light;

    // Draws content with its shadows, content's top-left corner at topLeft.
    void paint(QPainter &painter, const QImage &content, QPointF topLeft, ColorScheme scheme) const;

    // How far the shadows reach beyond the content.
    static double reach();
};
