#pragma once

// Kept for the transform handles; nothing in the program uses it yet.

#include "platform/scene/Node.h"

#include <glm/vec3.hpp>

// Vector operations of the scene beyond glm's own. glm gives the rest: glm::distance, glm::length,
// glm::length2, glm::dot and the component-wise operators; glm::vec3(0), glm::vec3(1) and
// glm::vec3(INFINITY) are the zero, one and infinite vectors.
namespace vector_math {

inline const glm::vec3 unitX{1, 0, 0};
inline const glm::vec3 unitY{0, 1, 0};
inline const glm::vec3 unitZ{0, 0, 1};

// v divided by its length; a zero-length vector stays unchanged.
glm::vec3 normalized(const glm::vec3 &v);
// The angle between a and b in radians, acos(dot / (|a| |b|)).
float angle(const glm::vec3 &a, const glm::vec3 &b);
// axis (such as unitZ or -unitY) turned by the node's world orientation.
glm::vec3 worldDirection(const scene::Node &node, const glm::vec3 &axis);

} // namespace vector_math
