/*
 * Drives a pivot node and the camera hanging from it. A drag stores the pivot's starting angles,
 * may move the pivot to the surface under the pointer, and then sets angles computed from that
 * start until the gesture ends. A double-click does not move this rig but sends a SetCamera
 * command with a first-person position and the present orientation.
 */
#include "scene/OrbitCamera.h"

#include "scene/RigHitTests.h"

#include "platform/scene/Transaction.h"
#include "platform/scene/render/SceneView.h"

#include "platform/runtime/ConsoleLog.h"

#include <glm/geometric.hpp>

#include <numbers>

namespace {

constexpr double pivotMoveDuration = 0.6;
constexpr double dragHighlightDuration = 4.6;

} // namespace

OrbitCamera::OrbitCamera(Subject<SpatialEventBridge> &event, PitchWindow pitchWindow, bool logsPans)
    : PelmoxCamera(event), cameraNode_(scene::Node::make("tpcCamera")), orbitNode_(scene::Node::make("tpcOrbit")),
      pitchWindow_(pitchWindow), logsPans_(logsPans)
{
    orbitNode_->addChild(cameraNode_);
}

void OrbitCamera::frame(const glm::vec3 &min, const glm::vec3 &max)
{
    orbitNode_->setPosition((min + max) * 0.5f);
    // Half the box's diagonal is the radius of the sphere around it: a 6 by 8 by 0 box has a
    // diagonal of 10, so the radius is 5, or 5.75 with the margin.
    frameSphere(glm::length(max - min) * 0.5f * frameMargin);
}

void OrbitCamera::handleDoubleTap(const ClickGesture &click, scene::render::SceneView *view)
{
    if (!view) {
        consoleLine(QStringLiteral("view is nil"));
        return;
    }
    const auto hit = rig_hits::firstHit(*view, click.location);
    const glm::quat q = cameraNode_->worldOrientation();
    if (!hit)
        return;
    SpatialEventBridge::SetCamera command{PelmoxCameraType::firstPerson, std::nullopt, glm::vec4(q.x, q.y, q.z, q.w)};
    if (rig_hits::isFloor(*hit))
        command.location = hit->worldCoordinates + glm::vec3(0, eyeHeight, 0);
    else
        command.location = rig_hits::landBehind(*view, *hit).eye;
    send(command);
}

void OrbitCamera::handlePan(const PanGesture &pan, scene::render::SceneView *view)
{
    if (logsPans_)
        consoleLine(QStringLiteral("Handle Pan"));
    // Found by name among the rig's children, so drags do nothing until assembled has linked the
    // pivot.
    const scene::Node::Ptr pivot = childNode("tpcOrbit");
    if (!pivot)
        return;
    switch (pan.state) {
    case GestureState::began:
        if (view)
            beginOrbit(*pivot, pan, *view);
        break;
    case GestureState::changed:
        if (view)
            continueOrbit(*pivot, pan, *view);
        break;
    case GestureState::ended:
    case GestureState::cancelled:
    case GestureState::failed:
        originalEulers_.reset();
        break;
    case GestureState::possible:
        break;
    }
}

void OrbitCamera::beginOrbit(scene::Node &pivot, const PanGesture &pan, scene::render::SceneView &view)
{
    // Stored before the hit test, so a drag that starts over empty space still turns the rig
    // around its present pivot.
    originalEulers_ = pivot.eulerAngles();
    const auto hit = rig_hits::firstHit(view, pan.location);
    if (!hit)
        return;
    send(SpatialEventBridge::HighlightLocation{hit->worldCoordinates, dragHighlightDuration, false});
    scene::Transaction::begin();
    scene::Transaction::setAnimationDuration(pivotMoveDuration);
    pivot.setPosition(hit->worldCoordinates);
    scene::Transaction::commit();
}

void OrbitCamera::continueOrbit(scene::Node &pivot, const PanGesture &pan, const scene::render::SceneView &view)
{
    // Without a start recorded by beginOrbit there is nothing to measure the drag against.
    if (!originalEulers_)
        return;
    // The translation counts from the start of the drag, so it is added to the stored angles and
    // not to the current ones. A drag over the full height is half a turn: 200 points up in a view
    // 800 high adds 45 degrees of pitch.
    const float pitch = originalEulers_->x + float(pan.translation.y() / view.height()) * std::numbers::pi_v<float>;
    const float yaw = originalEulers_->y - float(pan.translation.x() / view.width()) * std::numbers::pi_v<float>;
    glm::vec3 euler = pivot.eulerAngles();
    // A pitch outside the window is dropped, not clamped, and the yaw below still follows the
    // drag.
    if (pitch > pitchWindow_.minimum + pitchBoundMargin && pitch < pitchWindow_.maximum - pitchBoundMargin) {
        euler.x = pitch;
        pivot.setEulerAngles(euler);
    }
    euler = pivot.eulerAngles();
    euler.y = yaw;
    pivot.setEulerAngles(euler);
}
