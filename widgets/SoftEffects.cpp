/*
 * Gives whole widgets a soft look by installing graphics effects that redraw the widget's rendered
 * content. A widget holds one graphics effect at a time and owns it, so each of these functions
 * replaces what another installed. The shadow and gradient effects pair a paint function with one
 * that tells how far the drawing extends beyond the widget, and the two must agree. pop() instead
 * keeps its effect and animates it from call to call.
 */
#include "widgets/SoftEffects.h"

#include "ui-kit/FadeScaleEffect.h"
#include "ui-kit/ImageEffects.h"
#include "ui-kit/StyleEffect.h"
#include "widgets/SoftShadow.h"

#include <QLinearGradient>
#include <QPainter>
#include <QWidget>

namespace soft {

namespace {

constexpr double popScale = 1.4;
constexpr double dropShadowRadius = 8;
constexpr QPointF dropShadowOffset(0, 2);

// The pop transition's effect, told apart from other fade-and-scale effects.
class PopEffect : public FadeScaleEffect {
public:
    using FadeScaleEffect::FadeScaleEffect;
};

} // namespace

Animation springAnimation()
{
    return Animation::spring(0.2, 0.8);
}

void applyOuterShadow(QWidget &widget, const SoftOuterShadow &shadow)
{
    // The shadow is captured by value, because the effect outlives this call.
    widget.setGraphicsEffect(new StyleEffect(
        [shadow](QPainter &p, const QImage &content, QPointF at, ColorScheme) { shadow.paint(p, content, at); },
        [shadow](QSizeF) { return shadow.reach(); }));
}

void applyDropShadow(QWidget &widget)
{
    widget.setGraphicsEffect(new StyleEffect(
        [](QPainter &p, const QImage &content, QPointF at, ColorScheme) {
            QColor grey(Qt::gray);
            grey.setAlphaF(0.4f);
            // Room for the blur plus the 2 points of downward offset, added on all sides. The
            // reach function below repeats the sum; if it were smaller, the shadow could be cut
            // off.
            const double margin = effects::shadowMargin(dropShadowRadius) + dropShadowOffset.y();
            p.drawImage(at - QPointF(margin, margin),
                        effects::withShadow(content, grey, dropShadowOffset, dropShadowRadius, margin));
        },
        [](QSizeF) { return effects::shadowMargin(dropShadowRadius) + dropShadowOffset.y(); }));
}

void applyGradientForeground(QWidget &widget, QList<QColor> colors)
{
    widget.setGraphicsEffect(new StyleEffect(
        [colors](QPainter &p, const QImage &content, QPointF at, ColorScheme) {
            const QSizeF size = content.deviceIndependentSize();
            QLinearGradient gradient(QPointF(0, 0), QPointF(size.width(), size.height()));
            // Spreads the colours evenly: three land at 0, 0.5 and 1. A single colour is put at 0,
            // which avoids dividing by zero.
            for (qsizetype i = 0; i < colors.size(); ++i)
                gradient.setColorAt(colors.size() == 1 ? 0 : double(i) / double(colors.size() - 1), colors[i]);
            QImage filled = effects::layer(size, content.devicePixelRatio());
            {
                // The inner scope ends this painter before the image is masked.
                QPainter g(&filled);
                g.fillRect(QRectF(QPointF(0, 0), size), gradient);
            }
            effects::mask(filled, content);
            p.drawImage(at, filled);
        },
        [](QSizeF) { return 0.0; }));
}

void pop(QWidget &widget, bool shown)
{
    widget.setEnabled(shown);
    // The cast gives null both for a widget without an effect and for one with another kind, which
    // is then replaced.
    auto *effect = dynamic_cast<PopEffect *>(widget.graphicsEffect());
    if (!effect) {
        // Starts at the enlarged scale either way. A first show goes on to spring down to 1; a
        // first hide stops here, fully transparent, ready for a later show.
        effect = new PopEffect(shown ? 1 : 0, popScale);
        widget.setGraphicsEffect(effect);
        if (!shown)
            return;
    }
    const Animation spring = springAnimation();
    // Coming in only scales; leaving also fades.
    if (shown)
        effect->setOpacity(1, std::nullopt);
    else
        effect->setOpacity(0, spring);
    effect->setScale(shown ? 1 : popScale, spring);
}

} // namespace soft
