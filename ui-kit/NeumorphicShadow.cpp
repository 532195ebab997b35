#include "ui-kit/NeumorphicShadow.h"

#include "ui-kit/ImageEffects.h"

#include <QPainter>

namespace {

constexpr double shadowRadius = 10;
constexpr double shadowOffset = 5;

// content with a shadow of colour at offset beneath it, grown by the shadow margin on every side.
QImage withShadow(const QImage &content, const QColor &color, double offset)
{
    const double margin = effects::shadowMargin(shadowRadius) + shadowOffset;
    QImage out = effects::layer(content.deviceIndependentSize() + QSizeF(2 * margin, 2 * margin),
                                content.devicePixelRatio());
    QPainter p(&out);
    const double shadowMargin = effects::shadowMargin(shadowRadius);
    p.drawImage(QPointF(margin + offset - shadowMargin, margin + offset - shadowMargin),
                effects::shadow(content, color, shadowRadius));
    p.drawImage(QPointF(margin, margin), content);
    return out;
}

} // namespace

double NeumorphicShadow::reach() { return 2 * (effects::shadowMargin(shadowRadius) + shadowOffset); }

void NeumorphicShadow::paint(QPainter &painter, const QImage &content, QPointF topLeft, ColorScheme scheme) const
{
    if (scheme == ColorScheme::dark) {
        painter.drawImage(topLeft, content);
        return;
    }
    // The white shadow is cast by the content together with its black shadow.
    const QImage inner = withShadow(content, QColor::fromRgbF(0, 0, 0, 0.2), shadowOffset);
    const QImage outer = withShadow(inner, QColor::fromRgbF(1, 1, 1, 0.7), -shadowOffset);
    const double margin = 2 * (effects::shadowMargin(shadowRadius) + shadowOffset);
    painter.drawImage(topLeft - QPointF(margin, margin), outer);
}
