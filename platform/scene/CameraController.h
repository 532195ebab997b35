#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <memory>

namespace scene {

class Node;

// Turns a point-of-view node from pointer drags, as the scene view's default camera control.
//
// Locations and velocities are view points with the origin at the bottom left (y up). A drag by
// (dx, dy) points over a viewport of w × h points turns the view by
//     yaw   += sensitivity * pi * dx / w      (about world +y)
//     pitch -= sensitivity * pi * dy / h      (elevation of the viewing direction)
// so a positive sensitivity drags the scene along with the pointer and a negative one turns the view
// towards it. The pitch stays within [minimumVerticalAngle, maximumVerticalAngle] (degrees) when the
// minimum is below the maximum, and within (-89.9, 89.9) otherwise. The result has no roll:
// orientation = Ry(yaw) * Rx(pitch).
//
// Fly mode turns the node where it stands. Orbit mode moves it around target on a sphere through its
// current position and keeps it looking at target; there the angles are those of the direction from
// target to the node.
//
// Inertia: when a drag ends with inertia enabled, the release velocity, turned into angular
// velocity w0 by the same formulas, keeps turning the view by w0 * tau * (1 - exp(-t / tau)) after t
// seconds of scene time (tau = inertiaTimeConstant), through update(); it stops after 6 tau or at
// the next beginInteraction.
class CameraController {
public:
    enum class InteractionMode { fly, orbit };

    static constexpr double inertiaTimeConstant = 0.3;

    std::shared_ptr<Node> pointOfView() const { return pointOfView_.lock(); }
    void setPointOfView(const std::shared_ptr<Node> &node);

    InteractionMode interactionMode = InteractionMode::fly;
    bool inertiaEnabled = false;
    float minimumVerticalAngle = 0;
    float maximumVerticalAngle = 0;
    glm::vec3 target{0};

    void beginInteraction(const glm::vec2 &location, const glm::vec2 &viewportSize);
    void continueInteraction(const glm::vec2 &location, const glm::vec2 &viewportSize, float sensitivity);
    void endInteraction(const glm::vec2 &location, const glm::vec2 &viewportSize, const glm::vec2 &velocity);

    // Levels the point of view: keeps where it looks and removes any roll.
    void clearRoll();
    // Applies inertia up to the scene clock's time.
    void update();
    bool isInertiaRunning() const { return inertia_.running; }

private:
    struct Angles {
        float yaw;
        float pitch;
    };
    Angles anglesOf(const Node &node) const;
    void turn(float deltaYaw, float deltaPitch);
    glm::vec2 angularDelta(const glm::vec2 &delta, const glm::vec2 &viewportSize) const;

    std::weak_ptr<Node> pointOfView_;
    glm::vec2 lastLocation_{0};
    float sensitivity_ = 1;
    struct Inertia {
        bool running = false;
        double start = 0;
        glm::vec2 velocity{0}; // radians per second: yaw, pitch
        glm::vec2 applied{0};
    } inertia_;
};

} // namespace scene
