/*
 * Renders plate and label into an offscreen layer, saturates that layer by the press amount, and
 * hands it to the neumorphic shadow to be drawn at the button's place. The shared paint asks the
 * subclass for the two colours through labelColor and plateColor, so the coloured and neutral
 * looks differ only there and in foreground. The corner radius default is repeated in hitShape and
 * paint and has to stay equal in both.
 */
#include "ui-kit/DreamButtonRectangleStyle.h"

#include "ui-kit/ImageEffects.h"
#include "ui-kit/NeumorphicShadow.h"
#include "ui-kit/Shapes.h"

#include <QPainter>

QPainterPath DreamButtonRectangleStyle::hitShape(const QRectF &rect) const
{
    return kit::circularRoundedRect(rect, cornerRadius.value_or(15));
}

double DreamButtonRectangleStyle::reach(const QSizeF &) const
{
    // The shadow draws beyond the button by an amount that does not depend on its size, so the
    // size is ignored.
    return NeumorphicShadow::reach();
}

std::optional<Animation> DreamButtonRectangleStyle::pressAnimation() const
{
    return Animation::easeOut(0.05);
}

std::optional<QMarginsF> DreamButtonRectangleStyle::labelPadding() const
{
    const double amount = padding.value_or(10);
    return QMarginsF(amount, amount, amount, amount);
}

void DreamButtonRectangleStyle::paint(QPainter &painter, const ButtonPaintState &state, const LabelPainter &label) const
{
    const double amount = state.pressAmount;
    // The layer has its own origin, so everything inside it is laid out from (0, 0) and moved to
    // the button's position only in the last step.
    const QRectF local(QPointF(0, 0), state.rect.size());
    QImage layer = effects::layer(local.size(), state.devicePixelRatio);
    {
        QPainter p(&layer);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillPath(kit::circularRoundedRect(local, cornerRadius.value_or(15)), plateColor(state));
        // At half press the label is at scale 0.975 and tilted by -4 degrees.
        p.drawImage(QPointF(0, 0),
                    labelLayer(state, std::nullopt, 1 - 0.05 * amount, label, labelColor(state), -8 * amount));
    }
    // Runs after the inner painter has ended and both parts are drawn, so plate and label change
    // together; half press gives a factor of 1.2.
    effects::saturate(layer, 1 + 0.4 * amount);
    NeumorphicShadow{NeumorphicShadow::Style::light}.paint(painter, layer, state.rect.topLeft(), state.scheme);
}

std::unique_ptr<KitButtonStyle> DreamButtonRectangleStyleColored::clone() const
{
    return std::make_unique<DreamButtonRectangleStyleColored>(*this);
}

std::optional<QColor> DreamButtonRectangleStyleColored::foreground(bool) const
{
    return fontColor;
}

std::optional<QColor> DreamButtonRectangleStyleColored::labelColor(const ButtonPaintState &) const
{
    return fontColor;
}

QColor DreamButtonRectangleStyleColored::plateColor(const ButtonPaintState &state) const
{
    return foregroundColor.value_or(state.labelColor);
}

std::unique_ptr<KitButtonStyle> DreamButtonRectangleStyleNeutral::clone() const
{
    return std::make_unique<DreamButtonRectangleStyleNeutral>(*this);
}

std::optional<QColor> DreamButtonRectangleStyleNeutral::foreground(bool) const
{
    return std::nullopt;
}

std::optional<QColor> DreamButtonRectangleStyleNeutral::labelColor(const ButtonPaintState &state) const
{
    return state.scheme == ColorScheme::light ? QColor(Qt::black) : QColor(Qt::white);
}

QColor DreamButtonRectangleStyleNeutral::plateColor(const ButtonPaintState &) const
{
    return Qt::white;
}
