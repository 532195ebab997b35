#pragma once

#include "scene/PelmoxCamera.h"

#include <memory>

// The walking camera: the node itself carries the lens and is the view's point of view while
// current. A click on a floor teleports there at eye height, a double-click on a wall walks through
// it to the floor behind; drags look around through the view's camera controller; pinches and the
// wheel change the field of view.
class FirstPersonCamera : public PelmoxCamera {
public:
    explicit FirstPersonCamera(Subject<SpatialEventBridge> &event);
    static std::shared_ptr<FirstPersonCamera> make(Subject<SpatialEventBridge> &event)
    {
        return std::make_shared<FirstPersonCamera>(event);
    }

    // Duration of the moves of a click or double-click, seconds.
    double teleportDuration() const { return teleportDuration_; }
    void setTeleportDuration(double seconds) { teleportDuration_ = seconds; }

    PelmoxCameraType type() const override { return PelmoxCameraType::firstPerson; }
    scene::Camera::Ptr lens() const override { return camera(); }

    void handleTap(const ClickGesture &click, scene::render::SceneView *view) override;
    void handleDoubleTap(const ClickGesture &click, scene::render::SceneView *view) override;
    void handlePinch(MagnificationGesture &pinch, scene::render::SceneView *view) override;
    void handleScroll(const ScrollDelta &delta) override;
    void handlePan(const PanGesture &pan, scene::render::SceneView *view) override;

private:
    // Moves the view's point of view to eye in a locked transaction of teleportDuration and sends
    // a floor highlight at ground while the lock is held.
    void teleport(scene::render::SceneView &view, const glm::vec3 &eye, const glm::vec3 &ground);

    double teleportDuration_ = 0.8;
};
