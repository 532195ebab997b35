#pragma once

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <span>
#include <vector>

namespace scene {

// Directions as 2_10_10_10 signed normalized words, the way vertex arrays carry normals and tangents:
// 4 bytes each where floats take 12 or 16. A direction is normalised first; a tangent's w keeps only
// its sign, as -2 or 1, which both the older and the newer rule for signed normalized values read as
// -1 and 1. A direction of length 0 stays 0.
std::uint32_t packDirection(const glm::vec3 &direction);
std::uint32_t packDirection(const glm::vec4 &tangent);
std::vector<std::uint32_t> packDirections(std::span<const glm::vec3> directions);
std::vector<std::uint32_t> packDirections(std::span<const glm::vec4> tangents);

// The direction a word holds (w: the tangent's handedness, 1 or -1), not normalised again.
glm::vec4 unpackDirection(std::uint32_t word);

} // namespace scene
