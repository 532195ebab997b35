/*
 * Checks that a direction packed into a 32-bit word unpacks to its unit vector within one step per
 * component, and that packing a whole array gives the same words as packing its entries singly.
 * The single form is first checked against a table and then serves as the reference for the array
 * form.
 */
#include "SceneTesting.h"

#include "platform/scene/PackedDirections.h"

#include <glm/geometric.hpp>

using namespace scene;

namespace {

struct PackedCase {
    const char *name;
    glm::vec4 given; // w: a tangent's handedness
    // What unpacking must give: {0, 3, 4} has length 5, hence 0.6 and 0.8, and a handedness of
    // -0.5 comes back as -1.
    glm::vec4 read;
};

// The words a vertex array reads: 10-bit steps of 1/511, unit length, handedness kept by its sign.
const PackedCase packedCases[] = {
    {"axis", {0, 0, 1, 1}, {0, 0, 1, 1}},
    {"negative axis, left-handed", {-1, 0, 0, -1}, {-1, 0, 0, -1}},
    {"normalised first", {0, 3, 4, 1}, {0, 0.6f, 0.8f, 1}},
    {"diagonal", {1, -1, 1, -0.5f}, {0.57735f, -0.57735f, 0.57735f, -1}},
    {"zero stays zero", {0, 0, 0, 1}, {0, 0, 0, 1}},
};

} // namespace

TEST(PackedDirections, TangentsRoundTripWithinOneStep)
{
    for (const PackedCase &c : packedCases) {
        const glm::vec4 read = unpackDirection(packDirection(c.given));
        EXPECT_TRUE(near3(glm::vec3(read), glm::vec3(c.read), 1.0f / 511)) << c.name;
        // Compared without tolerance, as the handedness comes back as exactly 1 or -1.
        EXPECT_EQ(read.w, c.read.w) << c.name;
    }
}

TEST(PackedDirections, ArraysPackEveryEntryAsOneDoes)
{
    // Longer than one slice of the pool's work, with an uneven end.
    std::vector<glm::vec3> normals(200'003);
    std::vector<glm::vec4> tangents(normals.size());
    for (std::size_t i = 0; i < normals.size(); ++i) {
        const float a = float(i) * 0.001f;
        // z runs from -3 to 3, so the normals differ in length and the array form has to normalise
        // them as the single form does.
        normals[i] = {std::cos(a), std::sin(a), float(i % 7) - 3};
        tangents[i] = {std::sin(a), 0.5f, std::cos(a), i % 2 ? 1.0f : -1.0f};
    }
    const std::vector<std::uint32_t> packedNormals = packDirections(normals);
    const std::vector<std::uint32_t> packedTangents = packDirections(tangents);
    ASSERT_EQ(packedNormals.size(), normals.size());
    ASSERT_EQ(packedTangents.size(), tangents.size());
    for (std::size_t i = 0; i < normals.size(); ++i) {
        ASSERT_EQ(packedNormals[i], packDirection(normals[i])) << i;
        ASSERT_EQ(packedTangents[i], packDirection(tangents[i])) << i;
    }
    EXPECT_TRUE(near3(glm::vec3(unpackDirection(packedNormals.back())), glm::normalize(normals.back()), 1.0f / 511));
    EXPECT_TRUE(packDirections(std::span<const glm::vec3>()).empty());
}
