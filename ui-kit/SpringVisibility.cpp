#include "ui-kit/SpringVisibility.h"

#include <QWidget>

namespace {

// Set on a widget once its state has been set.
constexpr const char *appliedProperty = "springVisibilityApplied";

} // namespace

SpringVisibility::SpringVisibility(QWidget &widget, bool visible, const Style &style)
    : FadeScaleEffect(visible ? 1 : 0, visible ? 1 : style.hiddenScale), widget_(&widget)
{
    connect(this, &FadeScaleEffect::settled, this, [this] {
        // Not from inside the effect's own signal: removing the effect deletes it.
        QMetaObject::invokeMethod(this, &SpringVisibility::rest, Qt::QueuedConnection);
    });
}

void SpringVisibility::apply(QWidget &widget, bool visible, const Style &style)
{
    widget.setEnabled(visible);
    QSizePolicy policy = widget.sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    widget.setSizePolicy(policy);
    if (!widget.property(appliedProperty).toBool()) {
        widget.setProperty(appliedProperty, true);
        widget.setVisible(visible);
        return;
    }
    auto *effect = qobject_cast<SpringVisibility *>(widget.graphicsEffect());
    if (!effect) {
        if (widget.isHidden() != visible)
            return;
        // At rest in the other state: the spring starts from there.
        effect = new SpringVisibility(widget, !visible, style);
        widget.setGraphicsEffect(effect);
    }
    widget.show();
    effect->setOpacity(visible ? 1 : 0, style.spring);
    effect->setScale(visible ? 1 : style.hiddenScale, style.spring);
}

void SpringVisibility::rest()
{
    if (!widget_ || widget_->graphicsEffect() != this || isAnimating())
        return;
    QWidget &widget = *widget_;
    if (opacity() < 0.5)
        widget.hide();
    widget.setGraphicsEffect(nullptr);
}

#include "moc_SpringVisibility.cpp"
