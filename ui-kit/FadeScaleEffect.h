#pragma once

#include "ui-kit/AnimatedValue.h"
#include "ui-kit/ImageGraphicsEffect.h"

#include <optional>

// Draws a widget at an opacity and scaled about its centre, each moving to new targets with an
// animation; the widget keeps its place in the layout.
class FadeScaleEffect : public ImageGraphicsEffect {
    Q_OBJECT
public:
    FadeScaleEffect(double opacity, double scale, QObject *parent = nullptr);

    double opacity() const { return opacity_.value(); }
    double scale() const { return scale_.value(); }
    bool isAnimating() const { return opacity_.isAnimating() || scale_.isAnimating(); }

    // Moves to the target with the animation, or at once without one.
    void setOpacity(double target, const std::optional<Animation> &animation);
    void setScale(double target, const std::optional<Animation> &animation);

    // The effect a widget carries, made with the given start values when it has none.
    static FadeScaleEffect &of(QWidget &widget, double opacity, double scale);

Q_SIGNALS:
    // Both values reached their targets.
    void settled();

protected:
    void draw(QPainter *painter) override;

private:
    static void move(AnimatedValue &value, double target, const std::optional<Animation> &animation);

    AnimatedValue opacity_;
    AnimatedValue scale_;
};
