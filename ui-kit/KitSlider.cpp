/*
 * Turns left-button presses and moves into a value through slider::valueAt(). A press starts the
 * drag, dragging_ lets moves and the release through, and draggingChanged() tells a subclass when
 * that flag flips.
 */
#include "ui-kit/KitSlider.h"

#include "ui-kit/SliderRule.h"

#include <QMouseEvent>

KitSlider::KitSlider(Qt::Alignment alignment, double min, double max, QWidget *parent)
    : QWidget(parent), alignment_(alignment), min_(min), max_(max)
{
}

void KitSlider::setPercentage(double value)
{
    // Ignoring an equal value also ends the loop when two sliders set each other.
    if (value == percentage_)
        return;
    percentage_ = value;
    update();
    Q_EMIT percentageChanged(value);
}

void KitSlider::setIcon(const SliderIcon &icon)
{
    icon_ = icon;
    update();
}

void KitSlider::draggingChanged(bool) {}

void KitSlider::drag(QPointF location)
{
    if (!dragging_) {
        dragging_ = true;
        draggingChanged(true);
    }
    // Asked after draggingChanged(), so an area that depends on the drag state is current.
    const QRectF area = dragArea();
    setPercentage(slider::valueAt(alignment_, location - area.topLeft(), area.size(), min_, max_));
    Q_EMIT changed(percentage_);
}

void KitSlider::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        drag(event->position());
}

void KitSlider::mouseMoveEvent(QMouseEvent *event)
{
    if (dragging_)
        drag(event->position());
}

void KitSlider::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !dragging_)
        return;
    dragging_ = false;
    draggingChanged(false);
    Q_EMIT changed(percentage_);
}

#include "moc_KitSlider.cpp"
