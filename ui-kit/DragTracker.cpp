/*
 * Turns left-button mouse events filtered from the watched widgets into drags and taps. A press
 * stores its global position, moves are measured from that point, and the release clears the
 * stored state and emits at most one of released and tapped. Moves and releases without a stored
 * press pass through to the widget.
 */
#include "ui-kit/DragTracker.h"

#include <QMouseEvent>
#include <QWidget>

#include <cmath>
#include <utility>

DragTracker::DragTracker(double minimumDistance, QObject *parent) : QObject(parent), minimumDistance_(minimumDistance)
{
}

void DragTracker::watch(QWidget &widget)
{
    widget.installEventFilter(this);
}

bool DragTracker::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        pressedAt_ = mouse->globalPosition();
        pressedOn_ = qobject_cast<QWidget *>(watched);
        dragging_ = false;
        return true;
    }
    case QEvent::MouseMove: {
        if (!pressedAt_)
            return false;
        const QPointF translation = static_cast<QMouseEvent *>(event)->globalPosition() - *pressedAt_;
        // The distance only gates the start. With a minimum of 10, a move to 12 and then back to 4
        // emits dragged both times.
        if (!dragging_ && std::hypot(translation.x(), translation.y()) < minimumDistance_)
            return true;
        dragging_ = true;
        Q_EMIT dragged(translation);
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton || !pressedAt_)
            return false;
        // Press state is cleared before either signal, so a connected slot already sees dragging()
        // as false.
        const QPointF translation = mouse->globalPosition() - *std::exchange(pressedAt_, std::nullopt);
        QWidget *pressedOn = std::exchange(pressedOn_, nullptr);
        if (std::exchange(dragging_, false))
            Q_EMIT released(translation, mouse->globalPosition());
        else if (std::hypot(translation.x(), translation.y()) <= tapSlop)
            Q_EMIT tapped(pressedOn);
        return true;
    }
    default:
        return false;
    }
}

#include "moc_DragTracker.cpp"
