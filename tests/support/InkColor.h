#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>

#include <cstdlib>

// The colour a widget without a background of its own draws in (a label's text): drawn over nothing, its most
// opaque pixel, which has the pen's colour whatever its coverage. Invalid when it draws nothing.
inline QColor inkColor(QWidget &widget)
{
    QImage drawn(widget.size() * widget.devicePixelRatio(), QImage::Format_ARGB32_Premultiplied);
    drawn.setDevicePixelRatio(widget.devicePixelRatio());
    drawn.fill(Qt::transparent);
    widget.render(&drawn, {}, {}, QWidget::DrawChildren);
    const QImage image = drawn.convertToFormat(QImage::Format_ARGB32);
    QColor ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (const QColor pixel = image.pixelColor(x, y); pixel.alpha() > (ink.isValid() ? ink.alpha() : 0))
                ink = pixel;
    if (ink.isValid())
        ink.setAlpha(255);
    return ink;
}

// Whether two colours are the same but for rounding in blending.
inline bool nearColor(const QColor &a, const QColor &b, int tolerance = 3)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
           && std::abs(a.blue() - b.blue()) <= tolerance;
}
