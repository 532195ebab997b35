/*
 * Turns directions into 32-bit words and back. Both single-value overloads scale x, y and z to
 * unit length and place them at bits 0, 10 and 20; the tangent overload also fills the top two
 * bits. The array overloads share one template that applies the matching single-value overload to
 * slices in parallel, and unpacking reads the same layout.
 */
#include "platform/scene/PackedDirections.h"

#include "platform/asset/LargeArray.h"
#include "platform/asset/ParallelFor.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace scene {

namespace {

// A component in [-1, 1] as a signed normalized integer of the given bits, in the low bits.
std::uint32_t snorm(float value, int bits)
{
    // For 10 bits this is 511, so 0.5 scales to 255.5 and rounds to 256, while -1 gives -511. The
    // final mask stops a negative number's upper bits from spilling into neighbouring fields.
    const int largest = (1 << (bits - 1)) - 1;
    const float scaled = std::clamp(value, -1.0f, 1.0f) * float(largest);
    const auto quantised = int(scaled + std::copysign(0.5f, scaled)); // rounded half away from zero
    return std::uint32_t(quantised) & ((1u << bits) - 1);
}

float unsnorm(std::uint32_t word, int shift)
{
    // The left shift puts the field's sign bit at bit 31. The floor at -1 below covers -512, a
    // pattern snorm never yields.
    const auto value = std::int32_t(word << (22 - shift)) >> 22; // the 10 bits, sign extended
    return std::max(float(value) / 511.0f, -1.0f);
}

std::uint32_t packUnit(const glm::vec3 &v)
{
    const float length = std::sqrt(glm::dot(v, v));
    const glm::vec3 unit = length > 0 ? v / length : v;
    return snorm(unit.x, 10) | snorm(unit.y, 10) << 10 | snorm(unit.z, 10) << 20;
}

// Long arrays are packed in slices on the worker pool.
constexpr std::size_t sliceLength = 1 << 16;

template <typename Direction>
std::vector<std::uint32_t> packAll(std::span<const Direction> directions)
{
    std::vector<std::uint32_t> packed;
    asset::resizeLarge(packed, directions.size());
    const std::size_t slices = (directions.size() + sliceLength - 1) / sliceLength;
    const auto slice = [&](std::size_t s) {
        const std::size_t end = std::min(directions.size(), (s + 1) * sliceLength);
        for (std::size_t i = s * sliceLength; i < end; ++i)
            packed[i] = packDirection(directions[i]);
    };
    // Slices write disjoint ranges of an array already at full size, so they need no lock.
    asset::parallelFor(slices, slice);
    return packed;
}

} // namespace

std::uint32_t packDirection(const glm::vec3 &direction)
{
    return packUnit(direction);
}

std::uint32_t packDirection(const glm::vec4 &tangent)
{
    return packUnit(glm::vec3(tangent)) | (tangent.w < 0 ? 2u : 1u) << 30;
}

std::vector<std::uint32_t> packDirections(std::span<const glm::vec3> directions)
{
    return packAll(directions);
}

std::vector<std::uint32_t> packDirections(std::span<const glm::vec4> tangents)
{
    return packAll(tangents);
}

glm::vec4 unpackDirection(std::uint32_t word)
{
    return {unsnorm(word, 0), unsnorm(word, 10), unsnorm(word, 20), (word >> 30) == 2 ? -1.0f : 1.0f};
}

} // namespace scene
