#pragma once

#include "scene/GestureValues.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointF>

class GestureTarget;
class QWidget;
class QMouseEvent;
class QNativeGestureEvent;
class QWheelEvent;

// Turns a view's pointer events into gestures, in the frame the rigs use: origin at the bottom
// left with y up (Qt's y is mirrored here, and only here). Mappings:
// - click: left press and release closer than the platform's drag distance, sent on release; a
//   double click sends one tap (its first click's, else one at the double click) and then one
//   double tap at the second press;
// - pan: a left press that moves the drag distance or more; began, changed per move, ended on
//   release, with the translation since the press and the velocity of the last move (points/s);
// - pinch: the native zoom gesture, magnification 1 + the value accumulated since the last
//   delivery, or Ctrl + wheel, magnification 1 + 0.1 per notch (1.1 up, 0.9 down: the rigs
//   scale by 2 - magnification, so both directions move by the same step);
// - scroll: a plain wheel, one notch (angle 120) = 1.0, x and y.
class SceneGestureLayer : public QObject {
public:
    static constexpr double notchAngle = 120;
    static constexpr double pinchPerNotch = 0.1;

    // Filters view's events for target; both must outlive the layer.
    SceneGestureLayer(QWidget *view, GestureTarget &target, QObject *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointF viewPoint(const QPointF &qtPoint) const;
    void press(const QMouseEvent &event);
    void move(const QMouseEvent &event);
    void release(const QMouseEvent &event);
    void nativeGesture(const QNativeGestureEvent &event);
    void wheel(const QWheelEvent &event);
    void deliverPan(GestureState state, const QPointF &qtPoint);
    void deliverPinch(GestureState state, const QPointF &qtPoint, double magnification);

    QWidget *view_;
    GestureTarget &target_;
    bool pressed_ = false;
    bool secondClick_ = false;
    bool clickTapped_ = false; // the last press was released as a tap
    bool panning_ = false;
    bool panAllowed_ = false;
    QPointF pressPoint_;
    QPointF lastPoint_;
    QPointF velocity_;
    QElapsedTimer moveTimer_;
    bool pinching_ = false;
    bool pinchAllowed_ = false;
    MagnificationGesture pinch_;
};
