#pragma once

#include "platform/scene/Constraint.h"

#include <memory>

namespace scene {

class Node;

// Turns the node so that its local front axis (-z unless given) points at the target node, keeping
// world +y up.
class LookAtConstraint final : public Constraint {
public:
    explicit LookAtConstraint(std::weak_ptr<Node> target, const glm::vec3 &localFront = {0, 0, -1})
        : target_(std::move(target)), localFront_(localFront)
    {
    }

    std::shared_ptr<Node> target() const { return target_.lock(); }
    const glm::vec3 &localFront() const { return localFront_; }
    glm::quat worldOrientation(const glm::vec3 &worldPosition, const glm::quat &unconstrained) const override;

private:
    std::weak_ptr<Node> target_;
    glm::vec3 localFront_;
};

} // namespace scene
