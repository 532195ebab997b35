#include "scene/ThirdPersonCamera.h"

#include "scene/PelmoxHDRCamera.h"

#include "platform/scene/render/SceneView.h"

#include "platform/runtime/ConsoleLog.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {


QString number(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

} // namespace

ThirdPersonCamera::ThirdPersonCamera(Subject<SpatialEventBridge> &event)
    : OrbitCamera(event, {-std::numbers::pi_v<float> / 2, std::numbers::pi_v<float> / 6}, true)
{
    cameraNode()->setPosition({0, 0, z_});
    orbitNode()->setEulerAngles({-std::numbers::pi_v<float> / 4, 0, 0});
    cameraNode()->setCamera(PelmoxHDRCamera::make());
}

void ThirdPersonCamera::placeCamera(float z)
{
    z_ = std::max(z, minimumOrbitDistance);
    cameraNode()->setPosition({0, 0, z_});
}

void ThirdPersonCamera::frameSphere(float radius)
{
    const double halfAngle = lens()->fieldOfView.value() * std::numbers::pi / 360;
    placeCamera(float(radius / std::sin(halfAngle)));
}

void ThirdPersonCamera::handlePinch(MagnificationGesture &pinch, scene::render::SceneView *view)
{
    const scene::Node::Ptr pointOfView = view ? view->defaultCameraController().pointOfView() : nullptr;
    if (!pointOfView || !pointOfView->camera())
        return;
    placeCamera(z_ * float(2 - pinch.magnification));
    consoleLine(number(z_));
    pinch.magnification = 1.0;
}

void ThirdPersonCamera::handleScroll(const ScrollDelta &delta)
{
    placeCamera(z_ + float(delta.y * 0.5));
    consoleLine(number(delta.y));
}
