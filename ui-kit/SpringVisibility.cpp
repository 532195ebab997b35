#include "ui-kit/SpringVisibility.h"

#include <QPainter>
#include <QWidget>

#include <algorithm>

SpringVisibility::SpringVisibility(bool visible, QObject *parent)
    : ImageGraphicsEffect(parent), amount_(visible ? 1 : 0)
{
    connect(&amount_, &AnimatedValue::valueChanged, this, &QGraphicsEffect::update);
}

void SpringVisibility::apply(QWidget &widget, bool visible)
{
    widget.setEnabled(visible);
    auto *effect = qobject_cast<SpringVisibility *>(widget.graphicsEffect());
    if (!effect) {
        widget.setGraphicsEffect(new SpringVisibility(visible));
        return;
    }
    effect->amount_.animate(visible ? 1 : 0, Animation::spring(0.36, 0.68));
}

void SpringVisibility::draw(QPainter *painter)
{
    const double amount = amount_.value();
    if (amount == 1) {
        drawSource(painter);
        return;
    }
    QPointF offset;
    const QImage source = sourceImage(offset);
    const QRectF area(offset, source.deviceIndependentSize());
    const double scale = 0.68 + 0.32 * amount;
    painter->save();
    painter->setOpacity(painter->opacity() * std::clamp(amount, 0.0, 1.0));
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->translate(area.center());
    painter->scale(scale, scale);
    painter->translate(-area.center());
    painter->drawImage(area.topLeft(), source);
    painter->restore();
}
