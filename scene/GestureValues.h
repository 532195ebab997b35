#pragma once

#include <QPointF>

// Pointer gestures as the camera rigs read them. Locations are view points with the origin at the
// bottom left and translations have y up (the gesture layer mirrors Qt's y axis once).
enum class GestureState { possible, began, changed, ended, cancelled, failed };

struct ClickGesture {
    QPointF location;
};

struct PanGesture {
    GestureState state = GestureState::possible;
    QPointF location;
    QPointF translation; // since the drag began
    QPointF velocity;    // points per second
};

// A pinch: the rig reads the magnification and sets it back to 1 once applied, so each step is
// relative to the previous one.
struct MagnificationGesture {
    GestureState state = GestureState::possible;
    QPointF location;
    double magnification = 1;
};

// Wheel deltas in points.
struct ScrollDelta {
    double x = 0;
    double y = 0;
};
