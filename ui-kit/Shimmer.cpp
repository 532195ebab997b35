#include "ui-kit/Shimmer.h"

#include "ui-kit/ImageEffects.h"

#include <QLinearGradient>
#include <QPainter>
#include <QWidget>

#include <algorithm>

Shimmer::Shimmer(double duration, bool bounce, QObject *parent) : ImageGraphicsEffect(parent), phase_(0)
{
    connect(&phase_, &AnimatedValue::valueChanged, this, &QGraphicsEffect::update);
    phase_.animate(0.8, Animation::linear(duration).repeatForever(bounce));
}

void Shimmer::apply(QWidget &widget, bool active, double duration, bool bounce)
{
    if (active)
        widget.setGraphicsEffect(new Shimmer(duration, bounce));
    else if (qobject_cast<Shimmer *>(widget.graphicsEffect()))
        widget.setGraphicsEffect(nullptr);
}

QImage Shimmer::gradientMask(QSizeF size, qreal devicePixelRatio, double phase)
{
    QImage mask = effects::layer(size, devicePixelRatio);
    const QPointF centre(size.width() / 2, size.height() / 2);
    const QPointF half(size.width() * 1.5, size.height() * 1.5);
    QLinearGradient gradient(centre - half, centre + half);
    const QColor edge = QColor::fromRgbF(0, 0, 0, 0.3f);
    gradient.setColorAt(std::clamp(phase, 0.0, 1.0), edge);
    gradient.setColorAt(std::clamp(phase + 0.1, 0.0, 1.0), Qt::black);
    gradient.setColorAt(std::clamp(phase + 0.2, 0.0, 1.0), edge);
    QPainter p(&mask);
    p.fillRect(QRectF(QPointF(0, 0), size), gradient);
    return mask;
}

void Shimmer::draw(QPainter *painter)
{
    QPointF offset;
    QImage content = sourceImage(offset);
    if (content.isNull())
        return;
    effects::mask(content, gradientMask(content.deviceIndependentSize(), content.devicePixelRatio(), phase()));
    painter->drawImage(offset, content);
}
