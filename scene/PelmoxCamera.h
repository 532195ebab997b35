#pragma once

#include "scene/GestureValues.h"
#include "scene/PelmoxCameraType.h"
#include "scene/SpatialEventBridge.h"

#include "platform/scene/Camera.h"
#include "platform/scene/Node.h"

#include "foundation/Subject.h"

namespace scene::render {
class SceneView;
}

// A camera rig: a scene node that turns pointer gestures into moves of its camera and sends its
// commands on the hub's stream. Handlers run on the main thread; the view they get is the scene
// view the gesture happened in (null when it has none).
class PelmoxCamera : public scene::Node {
public:
    // The eye height above a floor a visitor is placed at, and how far behind a wall a walk lands.
    static constexpr float eyeHeight = 1.585f;
    static constexpr float stepBehindWall = 0.25f;
    // Closest an orbit camera comes to its pivot, and the smallest orthographic scale.
    static constexpr float minimumOrbitDistance = 0.1f;
    static constexpr double minimumOrthographicScale = 0.1;

    explicit PelmoxCamera(Subject<SpatialEventBridge> &event, std::string name = {});

    virtual PelmoxCameraType type() const = 0;
    // The rig's lens: the node's own camera for first person, the "tpcCamera" child's on the orbit rigs.
    virtual scene::Camera::Ptr lens() const = 0;

    virtual void handleTap(const ClickGesture &click, scene::render::SceneView *view) = 0;
    virtual void handleDoubleTap(const ClickGesture &click, scene::render::SceneView *view) = 0;
    virtual void handlePinch(MagnificationGesture &pinch, scene::render::SceneView *view) = 0;
    virtual void handleScroll(const ScrollDelta &delta) = 0;
    virtual void handlePan(const PanGesture &pan, scene::render::SceneView *view) = 0;

    // The rig handles drags and pinches itself.
    bool customGestures() const { return customGestures_; }
    void setCustomGestures(bool custom) { customGestures_ = custom; }
    // The hub's command stream the rig sends on.
    Subject<SpatialEventBridge> &event() const { return *event_; }

    // Logs "Set fov <value>" and, under the transaction lock in a 0.05 s transaction, sets the
    // field of view of a perspective rig when 20 < value < 120 (else drops it) or the orthographic
    // scale of the orthographic rig (kept above its minimum).
    void setFieldOfViewAnimated(double value);

protected:
    void send(SpatialEventBridge value) const { event_->send(value); }

private:
    Subject<SpatialEventBridge> *event_;
    bool customGestures_ = true;
};
