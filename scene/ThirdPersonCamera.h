#pragma once

#include "scene/OrbitCamera.h"

#include <memory>

// The perspective orbit camera: the camera sits z units out from the pivot (80 at first, then as far as
// a framed model needs), 45° above its level. Pinches and the wheel change z, never below the minimum distance; a drag may
// pitch the pivot within (-90°, +30°).
class ThirdPersonCamera : public OrbitCamera {
public:
    static std::shared_ptr<ThirdPersonCamera> make(Subject<SpatialEventBridge> &event)
    {
        return assembled(new ThirdPersonCamera(event));
    }

    // The camera's distance from the pivot along the pivot's local z axis.
    float z() const { return z_; }

    PelmoxCameraType type() const override { return PelmoxCameraType::thirdPerson; }

    void handlePinch(MagnificationGesture &pinch, scene::render::SceneView *view) override;
    void handleScroll(const ScrollDelta &delta) override;

protected:
    void frameSphere(float radius) override;

private:
    explicit ThirdPersonCamera(Subject<SpatialEventBridge> &event);
    void placeCamera(float z);

    float z_ = 80;
};
