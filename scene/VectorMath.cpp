#include "scene/VectorMath.h"

#include "scene/Quaternion.h"

#include <algorithm>
#include <cmath>

namespace vector_math {

glm::vec3 normalized(const glm::vec3 &v)
{
    const float length = glm::length(v);
    return length == 0 ? v : v / length;
}

float angle(const glm::vec3 &a, const glm::vec3 &b)
{
    // Clamped: rounding can put the cosine of (nearly) parallel vectors just outside [-1, 1].
    return std::acos(std::clamp(glm::dot(a, b) / (glm::length(a) * glm::length(b)), -1.0f, 1.0f));
}

glm::vec3 worldDirection(const scene::Node &node, const glm::vec3 &axis)
{
    return quaternion::rotate(node.worldOrientation(), axis);
}

} // namespace vector_math
