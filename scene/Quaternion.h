#pragma once

// Kept for the transform handles; nothing in the program uses it yet.

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

// Quaternion operations of the scene beyond glm's own. glm already gives the rest with the same
// conventions: the identity glm::quat(1, 0, 0, 0) (w first), glm::dot, glm::length, the Hamilton
// product a * b (b applied first) and glm::quat(eulerAngles) (about x, then y, then z, fixed axes).
namespace quaternion {

// q divided by its length; the identity when the length is below 2^-52.
glm::quat normalized(const glm::quat &q);
// The rotation by angle degrees about axis (normalised here); the identity for a zero axis.
glm::quat fromAngleAxis(float degrees, const glm::vec3 &axis);
// v rotated by q, taken as a unit quaternion (not normalised here).
glm::vec3 rotate(const glm::quat &q, const glm::vec3 &v);

} // namespace quaternion
