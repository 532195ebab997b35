/*
 * Runs a looping phase and masks a widget's pixels with a gradient placed by it. A draw starts the
 * animation; each step then asks for a repaint, which draws again. The step counter, raised by
 * advance() and cleared by draw(), breaks this loop once draws cease.
 */
#include "ui-kit/Shimmer.h"

#include "ui-kit/ImageEffects.h"

#include <QPainter>
#include <QWidget>

#include <algorithm>

Shimmer::Shimmer(double duration, bool bounce, QObject *parent)
    : QGraphicsEffect(parent), duration_(duration), bounce_(bounce), phase_(0)
{
    connect(&phase_, &AnimatedValue::valueChanged, this, &Shimmer::advance);
}

void Shimmer::apply(QWidget &widget, bool active, double duration, bool bounce)
{
    // The widget owns its effect and deletes the old one when given another, so applying an active
    // shimmer again starts over at phase 0. When inactive, the cast spares effects of other
    // classes.
    if (active)
        widget.setGraphicsEffect(new Shimmer(duration, bounce));
    else if (qobject_cast<Shimmer *>(widget.graphicsEffect()))
        widget.setGraphicsEffect(nullptr);
}

QLinearGradient Shimmer::gradient(QSizeF size, double phase)
{
    const QPointF centre(size.width() / 2, size.height() / 2);
    // The axis spans three times the content, which covers only its middle third: for 100 by 40 it
    // runs from (-100, -40) to (200, 80). The band is thus wholly outside the content at phase 0
    // (stops 0 to 0.2) and at 0.8 (stops 0.8 to 1).
    const QPointF half(size.width() * 1.5, size.height() * 1.5);
    QLinearGradient gradient(centre - half, centre + half);
    const QColor edge = QColor::fromRgbF(0, 0, 0, 0.3f);
    gradient.setColorAt(std::clamp(phase, 0.0, 1.0), edge);
    gradient.setColorAt(std::clamp(phase + 0.1, 0.0, 1.0), Qt::black);
    gradient.setColorAt(std::clamp(phase + 0.2, 0.0, 1.0), edge);
    return gradient;
}

QImage Shimmer::gradientMask(QSizeF size, qreal devicePixelRatio, double phase)
{
    QImage mask = effects::layer(size, devicePixelRatio);
    QPainter p(&mask);
    p.fillRect(QRectF(QPointF(0, 0), size), gradient(size, phase));
    return mask;
}

void Shimmer::advance()
{
    if (!phase_.isAnimating())
        return;
    // Nothing drew the content for a few steps: it is not shown, so the band stops.
    if (++undrawnSteps_ > undrawnStepsToStop) {
        frame_ = QImage();
        phase_.setValue(0);
        return;
    }
    update();
}

void Shimmer::draw(QPainter *painter)
{
    undrawnSteps_ = 0;
    if (!phase_.isAnimating())
        phase_.animate(0.8, Animation::linear(duration_).repeatForever(bounce_));
    QPoint offset;
    const QPixmap source = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
    if (source.isNull())
        return;
    if (frame_.size() != source.size())
        frame_ = QImage(source.size(), QImage::Format_ARGB32_Premultiplied);
    frame_.setDevicePixelRatio(source.devicePixelRatio());
    const QRectF area(QPointF(0, 0), source.deviceIndependentSize());
    // Only the part the painter keeps is worth masking.
    const QRectF kept = painter->hasClipping()
                            ? area.intersected(painter->clipBoundingRect().translated(-QPointF(offset)))
                            : area;
    if (kept.isEmpty())
        return;
    QPainter p(&frame_);
    p.setClipRect(kept);
    // Source overwrites what the last draw left in the reused frame, transparency included,
    // instead of blending over it.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawPixmap(QPointF(0, 0), source);
    // DestinationIn keeps the content's colours and scales them by the gradient's alpha.
    p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    p.fillRect(area, gradient(area.size(), phase()));
    p.end();
    // The source rectangle of drawImage() is in image pixels: at ratio 2, a kept part starting at
    // 10 is read from 20.
    const qreal ratio = frame_.devicePixelRatio();
    painter->drawImage(kept.topLeft() + QPointF(offset), frame_, QRectF(kept.topLeft() * ratio, kept.size() * ratio));
}

#include "moc_Shimmer.cpp"
