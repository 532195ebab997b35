#pragma once

#include <glm/gtc/quaternion.hpp>

namespace scene {

// A rule applied to a node's presented orientation when it is drawn.
class Constraint {
public:
    virtual ~Constraint() = default;
    // The world orientation the constrained node shows, given its world position and the world
    // orientation it would have without the constraint.
    virtual glm::quat worldOrientation(const glm::vec3 &worldPosition, const glm::quat &unconstrained) const = 0;
};

} // namespace scene
