#include "scene/ThirdPersonOrthographicCamera.h"

#include "scene/PelmoxHDRCamera.h"

#include "platform/scene/render/SceneView.h"

#include <algorithm>
#include <numbers>

namespace {

constexpr float cameraDistance = 80;

} // namespace

ThirdPersonOrthographicCamera::ThirdPersonOrthographicCamera(Subject<SpatialEventBridge> &event)
    : OrbitCamera(event, {-std::numbers::pi_v<float> / 2, 0}, false)
{
    cameraNode()->setPosition({0, 0, cameraDistance});
    auto lens = PelmoxHDRCamera::make();
    lens->usesOrthographicProjection = true;
    lens->orthographicScale = scene::AnimatableValue<double>(50);
    lens->automaticallyAdjustsZRange = false;
    lens->bloomIntensity = 0;
    lens->bloomThreshold = 0;
    lens->bloomBlurRadius = 0;
    cameraNode()->setCamera(lens);
    setAttribute("nodeType", "camera");
}

void ThirdPersonOrthographicCamera::frameSphere(float radius)
{
    lens()->orthographicScale.set(std::max(double(radius), minimumOrthographicScale));
    // The whole sphere in front of the camera.
    cameraNode()->setPosition({0, 0, std::max(cameraDistance, 2 * radius)});
}

void ThirdPersonOrthographicCamera::handlePinch(MagnificationGesture &pinch, scene::render::SceneView *view)
{
    const scene::Node::Ptr pointOfView = view ? view->defaultCameraController().pointOfView() : nullptr;
    if (!pointOfView || !pointOfView->camera())
        return;
    setFieldOfViewAnimated(pointOfView->camera()->orthographicScale.value() * (2 - pinch.magnification));
    pinch.magnification = 1.0;
}

void ThirdPersonOrthographicCamera::handleScroll(const ScrollDelta &delta)
{
    if (const scene::Camera::Ptr camera = lens())
        setFieldOfViewAnimated(camera->orthographicScale.value() + delta.y / 5);
}
