/*
 * Computes the world rotation that turns a node's front axis towards a target, or keeps the given
 * one when the target is gone or at the same position.
 */
#include "platform/scene/LookAtConstraint.h"

#include "platform/scene/Node.h"

#include <glm/ext/quaternion_transform.hpp>
#include <glm/gtx/quaternion.hpp>

namespace scene {

glm::quat LookAtConstraint::worldOrientation(const glm::vec3 &worldPosition, const glm::quat &unconstrained) const
{
    const auto node = target_.lock();
    if (!node)
        return unconstrained;
    const glm::vec3 toTarget = glm::vec3(node->presentationWorldTransform()[3]) - worldPosition;
    const float distance = glm::length(toTarget);
    if (distance <= 0)
        return unconstrained;
    const glm::vec3 direction = toTarget / distance;
    // Looking straight up or down, +y is parallel to the direction and gives no sideways axis, so
    // -z or +z stands in.
    const glm::vec3 up = glm::abs(direction.y) > 0.9999f ? glm::vec3(0, 0, -glm::sign(direction.y))
                                                         : glm::vec3(0, 1, 0);
    // The right factor acts first: it turns the front axis onto -z, the axis that quatLookAtRH
    // aims.
    return glm::quatLookAtRH(direction, up) * glm::rotation(glm::normalize(localFront_), glm::vec3(0, 0, -1));
}

} // namespace scene
