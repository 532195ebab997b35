/*
 * Turns pointer drags into yaw and pitch steps on a node that is held only weakly, so every step
 * does nothing once the node is gone. Drags and inertia both end in turn(), which reads the angles
 * back from the node each time instead of storing them, so a change made to the node elsewhere is
 * carried on from. endInteraction() only records the release velocity; update() has to be called
 * repeatedly to play it out against the scene clock.
 */
#include "platform/scene/CameraController.h"

#include "platform/scene/Node.h"
#include "platform/scene/SceneClock.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>

namespace scene {

namespace {

constexpr float unlimitedPitch = glm::radians(89.9f);

glm::quat levelOrientation(float yaw, float pitch)
{
    return glm::angleAxis(yaw, glm::vec3(0, 1, 0)) * glm::angleAxis(pitch, glm::vec3(1, 0, 0));
}

} // namespace

void CameraController::setPointOfView(const std::shared_ptr<Node> &node)
{
    pointOfView_ = node;
    inertia_.running = false;
}

CameraController::Angles CameraController::anglesOf(const Node &node) const
{
    if (interactionMode == InteractionMode::orbit) {
        const glm::vec3 offset = node.position() - target;
        const float r = glm::length(offset);
        // The node sits at target + orientation * (0, 0, r), whose y is -r * sin(pitch), hence the
        // minus sign: an offset of (0, 1, 1) gives a pitch of -45 degrees, looking down. A node
        // exactly on the target has no direction, so its orientation is used.
        if (r > 0)
            return {std::atan2(offset.x, offset.z), std::asin(std::clamp(-offset.y / r, -1.0f, 1.0f))};
    }
    const glm::vec3 forward = node.orientation() * glm::vec3(0, 0, -1);
    // Rounding can push forward.y just past 1, where asin would give NaN; the clamp prevents that.
    return {std::atan2(-forward.x, -forward.z), std::asin(std::clamp(forward.y, -1.0f, 1.0f))};
}

void CameraController::turn(float deltaYaw, float deltaPitch)
{
    const auto node = pointOfView();
    if (!node)
        return;
    const Angles current = anglesOf(*node);
    float low = -unlimitedPitch;
    float high = unlimitedPitch;
    if (minimumVerticalAngle < maximumVerticalAngle) {
        low = glm::radians(minimumVerticalAngle);
        high = glm::radians(maximumVerticalAngle);
    }
    const float yaw = current.yaw + deltaYaw;
    const float pitch = std::clamp(current.pitch + deltaPitch, low, high);
    const glm::quat orientation = levelOrientation(yaw, pitch);
    if (interactionMode == InteractionMode::orbit) {
        const float r = glm::length(node->position() - target);
        node->setPosition(target + orientation * glm::vec3(0, 0, r));
    }
    node->setOrientation(orientation);
}

glm::vec2 CameraController::angularDelta(const glm::vec2 &delta, const glm::vec2 &viewportSize) const
{
    if (viewportSize.x <= 0 || viewportSize.y <= 0)
        return glm::vec2(0);
    // With sensitivity 1, a drag of 100 points across a 400 point wide viewport turns by pi / 4.
    return {sensitivity_ * glm::pi<float>() * delta.x / viewportSize.x,
            -sensitivity_ * glm::pi<float>() * delta.y / viewportSize.y};
}

void CameraController::beginInteraction(const glm::vec2 &location, const glm::vec2 &)
{
    lastLocation_ = location;
    inertia_.running = false;
}

void CameraController::continueInteraction(const glm::vec2 &location, const glm::vec2 &viewportSize, float sensitivity)
{
    sensitivity_ = sensitivity;
    const glm::vec2 delta = angularDelta(location - lastLocation_, viewportSize);
    lastLocation_ = location;
    turn(delta.x, delta.y);
}

void CameraController::endInteraction(const glm::vec2 &location, const glm::vec2 &viewportSize,
                                      const glm::vec2 &velocity)
{
    lastLocation_ = location;
    if (!inertiaEnabled || velocity == glm::vec2(0))
        return;
    // The velocity is scaled by the sensitivity last passed to continueInteraction().
    inertia_ = {true, SceneClock::time(), angularDelta(velocity, viewportSize), glm::vec2(0)};
}

void CameraController::update()
{
    if (!inertia_.running)
        return;
    const double t = SceneClock::time() - inertia_.start;
    const bool ended = t >= 6 * inertiaTimeConstant;
    const auto fraction = float(inertiaTimeConstant
                                * (1 - std::exp(-std::min(t, 6 * inertiaTimeConstant) / inertiaTimeConstant)));
    const glm::vec2 total = inertia_.velocity * fraction;
    // Only the part not yet applied is turned, so the sum does not depend on how often this runs:
    // at 1 radian per second it reaches about 0.19 after 0.3 s and 0.299 at the end.
    const glm::vec2 step = total - inertia_.applied;
    inertia_.applied = total;
    inertia_.running = !ended;
    turn(step.x, step.y);
}

void CameraController::clearRoll()
{
    const auto node = pointOfView();
    if (!node)
        return;
    const glm::vec3 forward = node->orientation() * glm::vec3(0, 0, -1);
    // Looking almost straight up or down leaves x and z too small to give a yaw, so the node stays
    // as it is.
    if (std::abs(forward.y) > 0.9999f)
        return;
    node->setOrientation(levelOrientation(std::atan2(-forward.x, -forward.z), std::asin(forward.y)));
}

} // namespace scene
