/*
 * Translates pointer gestures into moves of the view's point of view and changes of the lens.
 * Clicks run a hit test and, if the surface fits, end in teleport; drags are passed to the view's
 * camera controller as a begin, continue and end sequence. Pinches and wheel steps work out a new
 * field of view and leave range checks and animation to setFieldOfViewAnimated.
 */
#include "scene/FirstPersonCamera.h"

#include "scene/PelmoxHDRCamera.h"
#include "scene/RigHitTests.h"

#include "platform/scene/Transaction.h"
#include "platform/scene/render/SceneView.h"

#include "platform/runtime/ConsoleLog.h"

namespace {

constexpr double highlightDuration = 2.0;
constexpr float lookSensitivity = -0.5f;

glm::vec2 point(const QPointF &p)
{
    return {float(p.x()), float(p.y())};
}
glm::vec2 viewport(const scene::render::SceneView &view)
{
    return {float(view.width()), float(view.height())};
}

} // namespace

FirstPersonCamera::FirstPersonCamera(Subject<SpatialEventBridge> &event) : PelmoxCamera(event)
{
    setCamera(PelmoxHDRCamera::make());
}

void FirstPersonCamera::handleTap(const ClickGesture &click, scene::render::SceneView *view)
{
    // Sent ahead of the checks, so a click that hits nothing still counts as navigation.
    send(SpatialEventBridge::NavigationOccurred{});
    consoleLine(QStringLiteral("Handling TAP"));
    if (!view) {
        consoleLine(QStringLiteral("NO VIEW"));
        return;
    }
    const auto hit = rig_hits::firstHit(*view, click.location);
    if (!hit)
        return;
    consoleLine(QStringLiteral("GOT NORMAL"));
    // Hits on other surfaces are left to the double-click, which in turn ignores floors.
    if (!rig_hits::isFloor(*hit))
        return;
    const glm::vec3 p = hit->worldCoordinates;
    teleport(*view, p + glm::vec3(0, eyeHeight, 0), p);
}

void FirstPersonCamera::handleDoubleTap(const ClickGesture &click, scene::render::SceneView *view)
{
    send(SpatialEventBridge::NavigationOccurred{});
    if (!view) {
        consoleLine(QStringLiteral("view is nil"));
        return;
    }
    const auto hit = rig_hits::firstHit(*view, click.location);
    if (!hit || rig_hits::isFloor(*hit))
        return;
    // Marks the surface that was hit; teleport sends a second highlight for the ground behind it.
    send(SpatialEventBridge::HighlightLocation{hit->worldCoordinates, highlightDuration, true});
    const rig_hits::Landing landing = rig_hits::landBehind(*view, *hit);
    teleport(*view, landing.eye, landing.ground);
}

void FirstPersonCamera::teleport(scene::render::SceneView &view, const glm::vec3 &eye, const glm::vec3 &ground)
{
    // Without a point of view neither the move nor the floor highlight happens.
    const scene::Node::Ptr pointOfView = view.defaultCameraController().pointOfView();
    if (!pointOfView)
        return;
    scene::Transaction::lock();
    scene::Transaction::begin();
    scene::Transaction::setAnimationDuration(teleportDuration_);
    pointOfView->setPosition(eye);
    send(SpatialEventBridge::HighlightLocation{ground, highlightDuration, false});
    scene::Transaction::commit();
    scene::Transaction::unlock();
}

void FirstPersonCamera::handlePan(const PanGesture &pan, scene::render::SceneView *view)
{
    if (!view)
        return;
    scene::CameraController &controller = view->defaultCameraController();
    switch (pan.state) {
    case GestureState::began:
        controller.beginInteraction(point(pan.location), viewport(*view));
        break;
    case GestureState::changed:
        controller.continueInteraction(point(pan.location), viewport(*view), lookSensitivity);
        break;
    // All three endings close the interaction, so a cancelled or failed drag does not leave the
    // controller in the middle of one.
    case GestureState::ended:
    case GestureState::cancelled:
    case GestureState::failed:
        controller.endInteraction(point(pan.location), viewport(*view), point(pan.velocity));
        break;
    case GestureState::possible:
        break;
    }
}

void FirstPersonCamera::handlePinch(MagnificationGesture &pinch, scene::render::SceneView *view)
{
    const scene::Node::Ptr pointOfView = view ? view->defaultCameraController().pointOfView() : nullptr;
    if (!pointOfView || !pointOfView->camera())
        return;
    const double fieldOfView = pointOfView->camera()->fieldOfView.value();
    // Spreading the fingers narrows the view: at 60 degrees a magnification of 1.1 gives 60 * 0.9
    // = 54, and 0.9 gives 66.
    setFieldOfViewAnimated(fieldOfView * (2 - pinch.magnification));
    pinch.magnification = 1.0;
}

void FirstPersonCamera::handleScroll(const ScrollDelta &delta)
{
    // Five points of wheel travel change the field of view by one degree, so a delta of 10 turns
    // 60 into 62.
    if (const scene::Camera::Ptr &lens = camera())
        setFieldOfViewAnimated(lens->fieldOfView.value() + delta.y / 5);
}
