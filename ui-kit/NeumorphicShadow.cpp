/*
 * Draws content with a black shadow to the lower right and a white one to the upper left, or
 * without shadows in the dark scheme. The two shadows are nested images, and reach() reserves room
 * for both.
 */
#include "ui-kit/NeumorphicShadow.h"

#include "ui-kit/ImageEffects.h"

#include <QPainter>

namespace {

constexpr double shadowRadius = 10;
constexpr double shadowOffset = 5;

} // namespace

double NeumorphicShadow::reach()
{
    return 2 * (effects::shadowMargin(shadowRadius) + shadowOffset);
}

void NeumorphicShadow::paint(QPainter &painter, const QImage &content, QPointF topLeft, ColorScheme scheme) const
{
    if (scheme == ColorScheme::dark) {
        painter.drawImage(topLeft, content);
        return;
    }
    // The white shadow is cast by the content together with its black shadow.
    const double step = effects::shadowMargin(shadowRadius) + shadowOffset;
    const QImage inner = effects::withShadow(content, QColor::fromRgbF(0, 0, 0, 0.2),
                                             QPointF(shadowOffset, shadowOffset), shadowRadius, step);
    const QImage outer = effects::withShadow(inner, QColor::fromRgbF(1, 1, 1, 0.7),
                                             QPointF(-shadowOffset, -shadowOffset), shadowRadius, step);
    // Each pass moves the content in by one step, so it sits two steps inside outer. With a shadow
    // margin of 20, that is 2 * (20 + 5) = 50.
    const double margin = 2 * (effects::shadowMargin(shadowRadius) + shadowOffset);
    painter.drawImage(topLeft - QPointF(margin, margin), outer);
}
