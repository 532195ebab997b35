/*
 * Watches a widget's mouse, native gesture and wheel events and calls the target with gestures.
 * press, move and release share one press state: a press starts as a possible click, becomes a pan
 * once it has moved far enough, and its release sends the pan's end or a tap. Pinches have their
 * own state, fed by the native zoom gesture or by Ctrl and wheel. The target's permission is asked
 * as a gesture starts and kept for the rest of that pan or native pinch.
 */
#include "scene/SceneGestureLayer.h"

#include "scene/GestureTarget.h"

#include <QApplication>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QWheelEvent>
#include <QWidget>

SceneGestureLayer::SceneGestureLayer(QWidget *view, GestureTarget &target, QObject *parent)
    : QObject(parent), view_(view), target_(target)
{
    view->installEventFilter(this);
}

bool SceneGestureLayer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != view_)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        press(static_cast<const QMouseEvent &>(*event));
        break;
    case QEvent::MouseMove:
        move(static_cast<const QMouseEvent &>(*event));
        break;
    case QEvent::MouseButtonRelease:
        release(static_cast<const QMouseEvent &>(*event));
        break;
    case QEvent::NativeGesture:
        nativeGesture(static_cast<const QNativeGestureEvent &>(*event));
        // Returning true stops the event here, so the view itself does not receive native gestures
        // or, below, wheel events.
        return true;
    case QEvent::Wheel:
        wheel(static_cast<const QWheelEvent &>(*event));
        return true;
    default:
        break;
    }
    // Presses, moves and releases go on to the view: its own camera control reads them.
    return false;
}

QPointF SceneGestureLayer::viewPoint(const QPointF &qtPoint) const
{
    // In a view 600 high, Qt's y of 100 becomes 500.
    return {qtPoint.x(), view_->height() - qtPoint.y()};
}

void SceneGestureLayer::press(const QMouseEvent &event)
{
    if (event.button() != Qt::LeftButton)
        return;
    pressed_ = true;
    panning_ = false;
    pressPoint_ = lastPoint_ = event.position();
    velocity_ = {};
    moveTimer_.start();
    // Qt reports the second press of a double click as MouseButtonDblClick in place of a normal
    // press, so this one method starts both.
    secondClick_ = event.type() == QEvent::MouseButtonDblClick;
    if (!secondClick_) {
        clickTapped_ = false;
        return;
    }
    if (target_.gestureMayBegin(GestureTarget::Kind::click)) {
        // A double click is a click too: its tap comes first, also when no release of a first click gave it.
        const ClickGesture click{viewPoint(event.position())};
        // After an ordinary first click clickTapped_ is true and only the double tap follows. It
        // is false when the first press turned into a pan or its tap was refused, and the tap is
        // then made up here.
        if (!clickTapped_)
            target_.tap(click);
        target_.doubleTap(click);
    }
    clickTapped_ = false;
}

void SceneGestureLayer::move(const QMouseEvent &event)
{
    if (!pressed_ || !(event.buttons() & Qt::LeftButton))
        return;
    const QPointF point = event.position();
    const qint64 elapsed = moveTimer_.restart();
    // A move of 10 points in 20 ms gives 500 points per second. Two moves within the same
    // millisecond keep the earlier velocity, which avoids dividing by zero.
    if (elapsed > 0)
        velocity_ = (point - lastPoint_) * (1000.0 / double(elapsed));
    lastPoint_ = point;
    if (!panning_) {
        if ((point - pressPoint_).manhattanLength() < QApplication::startDragDistance())
            return;
        panning_ = true;
        // A refused pan still counts as panning: deliverPan stays silent until the release, and
        // that release does not turn into a tap.
        panAllowed_ = target_.gestureMayBegin(GestureTarget::Kind::pan);
        deliverPan(GestureState::began, point);
        return;
    }
    deliverPan(GestureState::changed, point);
}

void SceneGestureLayer::release(const QMouseEvent &event)
{
    if (!pressed_ || event.button() != Qt::LeftButton)
        return;
    pressed_ = false;
    // The release does not update velocity_, so the ended pan carries the last move's. Without a
    // pan, a second click's release sends nothing, as its double tap went out at the press.
    if (panning_) {
        panning_ = false;
        deliverPan(GestureState::ended, event.position());
    } else if (!secondClick_ && target_.gestureMayBegin(GestureTarget::Kind::click)) {
        target_.tap({viewPoint(event.position())});
        clickTapped_ = true;
    }
    secondClick_ = false;
}

void SceneGestureLayer::deliverPan(GestureState state, const QPointF &qtPoint)
{
    if (!panAllowed_)
        return;
    const QPointF translation = qtPoint - pressPoint_;
    target_.pan({.state = state,
                 .location = viewPoint(qtPoint),
                 .translation = {translation.x(), -translation.y()},
                 .velocity = {velocity_.x(), -velocity_.y()}});
}

void SceneGestureLayer::nativeGesture(const QNativeGestureEvent &event)
{
    switch (event.gestureType()) {
    case Qt::BeginNativeGesture:
        // The begin event does not tell which gesture follows, so a pinch starts only with the
        // first zoom event.
        pinching_ = false;
        break;
    case Qt::ZoomNativeGesture:
        if (!pinching_) {
            pinching_ = true;
            pinchAllowed_ = target_.gestureMayBegin(GestureTarget::Kind::pinch);
            deliverPinch(GestureState::began, event.position(), 1 + event.value());
        } else {
            deliverPinch(GestureState::changed, event.position(), pinch_.magnification + event.value());
        }
        break;
    case Qt::EndNativeGesture:
        if (pinching_)
            deliverPinch(GestureState::ended, event.position(), pinch_.magnification);
        pinching_ = false;
        break;
    default:
        break;
    }
}

void SceneGestureLayer::deliverPinch(GestureState state, const QPointF &qtPoint, double magnification)
{
    pinch_ = {.state = state, .location = viewPoint(qtPoint), .magnification = magnification};
    if (!pinchAllowed_)
        return;
    target_.pinch(pinch_);
    // The target gets pinch_ by reference and may change it, so the magnification goes back to 1
    // after each delivery. Zoom values of 0.02 and then 0.03 therefore arrive as 1.02 and 1.03,
    // not as a running 1.05.
    pinch_.magnification = 1;
}

void SceneGestureLayer::wheel(const QWheelEvent &event)
{
    const QPointF notches = QPointF(event.angleDelta()) / notchAngle;
    if (event.modifiers() & Qt::ControlModifier) {
        // Ctrl and wheel shares pinch_ and pinchAllowed_ with the native gesture, so it is ignored
        // while one is under way. Otherwise each event asks permission anew and sends a single
        // changed, with no began or ended.
        if (notches.y() == 0 || pinching_)
            return;
        pinchAllowed_ = target_.gestureMayBegin(GestureTarget::Kind::pinch);
        deliverPinch(GestureState::changed, event.position(), 1 + pinchPerNotch * notches.y());
        return;
    }
    target_.scroll({.x = notches.x(), .y = notches.y()});
}
