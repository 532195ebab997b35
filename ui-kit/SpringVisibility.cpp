#include "ui-kit/SpringVisibility.h"

#include <QWidget>

namespace {

constexpr double hiddenScale = 0.68;

} // namespace

SpringVisibility::SpringVisibility(bool visible, QObject *parent)
    : FadeScaleEffect(visible ? 1 : 0, visible ? 1 : hiddenScale, parent)
{
}

void SpringVisibility::apply(QWidget &widget, bool visible)
{
    widget.setEnabled(visible);
    auto *effect = qobject_cast<SpringVisibility *>(widget.graphicsEffect());
    if (!effect) {
        widget.setGraphicsEffect(new SpringVisibility(visible));
        return;
    }
    const Animation spring = Animation::spring(0.36, 0.68);
    effect->setOpacity(visible ? 1 : 0, spring);
    effect->setScale(visible ? 1 : hiddenScale, spring);
}

#include "moc_SpringVisibility.cpp"
