/*
 * Paints the widget's image with an animated opacity and scale. Setters go through move(), which
 * animates or jumps; value changes request a repaint, and draw() reads the current values. The two
 * values run independently, yet settled is reported for them together.
 */
#include "ui-kit/FadeScaleEffect.h"

#include <QPainter>
#include <QWidget>

#include <algorithm>

FadeScaleEffect::FadeScaleEffect(double opacity, double scale, QObject *parent)
    : ImageGraphicsEffect(parent), opacity_(opacity), scale_(scale)
{
    connect(&opacity_, &AnimatedValue::valueChanged, this, &QGraphicsEffect::update);
    connect(&scale_, &AnimatedValue::valueChanged, this, &QGraphicsEffect::update);
    for (AnimatedValue *value : {&opacity_, &scale_})
        connect(value, &AnimatedValue::settled, this, [this] {
            // If opacity ends after 0.2 s and scale after 0.5 s, the first end is held back
            // because scale is still moving, and only the second emits.
            if (!isAnimating())
                Q_EMIT settled();
        });
}

FadeScaleEffect &FadeScaleEffect::of(QWidget &widget, double opacity, double scale)
{
    // An existing effect is returned as it is, with the given start values unused.
    if (auto *effect = qobject_cast<FadeScaleEffect *>(widget.graphicsEffect()))
        return *effect;
    auto *effect = new FadeScaleEffect(opacity, scale);
    // The widget takes ownership and deletes an effect of another type that it carried before.
    widget.setGraphicsEffect(effect);
    return *effect;
}

void FadeScaleEffect::move(AnimatedValue &value, double target, const std::optional<Animation> &animation)
{
    if (animation)
        value.animate(target, *animation);
    else
        value.setValue(target);
}

void FadeScaleEffect::setOpacity(double target, const std::optional<Animation> &animation)
{
    move(opacity_, target, animation);
}

void FadeScaleEffect::setScale(double target, const std::optional<Animation> &animation)
{
    move(scale_, target, animation);
}

void FadeScaleEffect::draw(QPainter *painter)
{
    const double opacity = std::clamp(opacity_.value(), 0.0, 1.0);
    const double scale = scale_.value();
    // Always through the widget's image, also at full opacity and size: drawing the source directly hands
    // the window's painter to the widget's children, and those that open painters of their own (nested
    // effects) then fail to draw.
    if (opacity == 0 || scale <= 0)
        return;
    QPointF offset;
    const QImage source = sourceImage(offset);
    const QRectF area(offset, source.deviceIndependentSize());
    painter->save();
    painter->setOpacity(painter->opacity() * opacity);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    // Scaling happens about the centre because the origin is moved there and back. For a width of
    // 100 at scale 0.5, the left edge lands at 25 and the right at 75.
    painter->translate(area.center());
    painter->scale(scale, scale);
    painter->translate(-area.center());
    painter->drawImage(area.topLeft(), source);
    painter->restore();
}

#include "moc_FadeScaleEffect.cpp"
