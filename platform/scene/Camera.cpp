/*
 * Builds the projection matrix from the presented lens values, with a positive near plane and a
 * non-empty depth range.
 */
#include "platform/scene/Camera.h"

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/trigonometric.hpp>

#include <algorithm>

namespace scene {

double Camera::effectiveZNear() const
{
    constexpr double smallestNear = 0.001;
    return std::max(zNear, smallestNear);
}

glm::mat4 Camera::projection(double aspect) const
{
    const auto nearPlane = float(effectiveZNear());
    // The far plane lies at least twice as far as the near one: zNear 1 with zFar 0.5 gives 1 and
    // 2.
    const auto farPlane = float(std::max(zFar, effectiveZNear() * 2));
    if (usesOrthographicProjection) {
        const auto s = float(orthographicScale.presented());
        const auto a = float(aspect);
        return glm::ortho(-s * a, s * a, -s, s, nearPlane, farPlane);
    }
    return glm::perspective(glm::radians(float(fieldOfView.presented())), float(aspect), nearPlane, farPlane);
}

} // namespace scene
