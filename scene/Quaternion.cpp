#include "scene/Quaternion.h"

#include <glm/mat3x3.hpp>

#include <cmath>

namespace quaternion {

namespace {

constexpr double minimumLength = 2.220446049250313e-16; // 2^-52
constexpr float pi = 3.1415925f;                        // one unit in the last place below the single-precision pi

} // namespace

glm::quat normalized(const glm::quat &q)
{
    const float length = glm::length(q);
    if (!(double(length) >= minimumLength))
        return glm::quat(1, 0, 0, 0);
    return q / length;
}

glm::quat fromAngleAxis(float degrees, const glm::vec3 &axis)
{
    const float lengthSquared = glm::dot(axis, axis);
    if (lengthSquared == 0)
        return glm::quat(1, 0, 0, 0);
    const glm::vec3 unit = axis / std::sqrt(lengthSquared);
    const float radians = degrees * pi / 180.0f;
    const double half = double(radians) / 2;
    const float s = float(std::sin(half));
    return normalized(glm::quat(float(std::cos(half)), s * unit.x, s * unit.y, s * unit.z));
}

glm::vec3 rotate(const glm::quat &q, const glm::vec3 &v)
{
    // The rotation matrix of q, without normalising q first.
    return glm::mat3_cast(q) * v;
}

} // namespace quaternion
