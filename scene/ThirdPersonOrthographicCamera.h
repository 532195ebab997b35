#pragma once

#include "scene/OrbitCamera.h"

#include <memory>

// The orthographic orbit camera: the camera stays 80 out from the pivot, looking along the pivot's
// -z axis; pinches and the wheel change the orthographic scale (50 at first, then what a framed model
// needs), never below its minimum. A drag may pitch the pivot within (-90°, 0°), so the camera stays above the pivot.
class ThirdPersonOrthographicCamera : public OrbitCamera {
public:
    static std::shared_ptr<ThirdPersonOrthographicCamera> make(Subject<SpatialEventBridge> &event)
    {
        return assembled(new ThirdPersonOrthographicCamera(event));
    }

    PelmoxCameraType type() const override { return PelmoxCameraType::thirdPersonOrthographic; }

    void handlePinch(MagnificationGesture &pinch, scene::render::SceneView *view) override;
    void handleScroll(const ScrollDelta &delta) override;

protected:
    void frameSphere(float radius) override;

private:
    explicit ThirdPersonOrthographicCamera(Subject<SpatialEventBridge> &event);
};
