/*
 * Builds primitive shapes and checks their meshes without drawing them. A table pairs a factory
 * call with the bounds and element count it must produce, and one parameterised test applies the
 * same checks to its rows, including that faces and vertex normals agree on which side is out. A
 * separate test measures how far a chamfered box reaches towards its corners.
 */
#include "SceneTesting.h"

#include "platform/scene/Primitives.h"

#include <functional>

using namespace scene;

namespace {

struct PrimitiveCase {
    const char *name;
    // Called inside the test body, so the geometry is built when the test runs and not while the
    // table is registered.
    std::function<Geometry::Ptr()> make;
    // A torus of 1.25 and 0.035, for instance, must reach 1.25 + 0.035 = 1.285 along x and z but
    // only 0.035 along y.
    glm::vec3 min, max;
    std::size_t elements;
};

class PrimitiveShapes : public ::testing::TestWithParam<PrimitiveCase> {};

} // namespace

TEST_P(PrimitiveShapes, BoundsElementsAndOutwardFaces)
{
    const auto &c = GetParam();
    const Geometry::Ptr geometry = c.make();
    EXPECT_TRUE(near3(geometry->boundingBox().min, c.min, 1e-3f));
    EXPECT_TRUE(near3(geometry->boundingBox().max, c.max, 1e-3f));
    EXPECT_EQ(geometry->elementCount(), c.elements);
    EXPECT_EQ(geometry->materials.size(), c.elements);

    // Every face winds counter-clockwise around its vertex normals.
    const MeshData &mesh = geometry->mesh();
    ASSERT_EQ(mesh.normals.size(), mesh.positions.size());
    ASSERT_EQ(mesh.texcoords.size(), mesh.positions.size());
    for (const auto &element : mesh.elements) {
        for (std::size_t i = 0; i < element.size(); i += 3) {
            const glm::vec3 &a = mesh.positions[element[i]];
            // The cross product points to the side from which the corners run counter-clockwise.
            const glm::vec3 face = glm::cross(mesh.positions[element[i + 1]] - a, mesh.positions[element[i + 2]] - a);
            // A face without area has no direction, and its dot product of 0 would fail the check
            // below.
            if (glm::length(face) < 1e-6f)
                continue; // collapsed at a pole
            const glm::vec3 normal = mesh.normals[element[i]] + mesh.normals[element[i + 1]]
                                     + mesh.normals[element[i + 2]];
            ASSERT_GT(glm::dot(face, normal), 0) << c.name << " triangle " << i / 3;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, PrimitiveShapes,
    ::testing::Values(
        PrimitiveCase{"sphere", [] { return Primitives::sphere(2); }, {-2, -2, -2}, {2, 2, 2}, 1},
        PrimitiveCase{"cylinder",
                      [] { return Primitives::cylinder(0.1f, 0.07f); },
                      {-0.1f, -0.035f, -0.1f},
                      {0.1f, 0.035f, 0.1f},
                      3},
        PrimitiveCase{
            "cone", [] { return Primitives::cone(0, 0.1f, 0.3f); }, {-0.1f, -0.15f, -0.1f}, {0.1f, 0.15f, 0.1f}, 2},
        PrimitiveCase{"torus",
                      [] { return Primitives::torus(1.25f, 0.035f); },
                      {-1.285f, -0.035f, -1.285f},
                      {1.285f, 0.035f, 1.285f},
                      1},
        PrimitiveCase{"box", [] { return Primitives::box(1, 2, 3); }, {-0.5f, -1, -1.5f}, {0.5f, 1, 1.5f}, 6},
        PrimitiveCase{
            "chamfered box", [] { return Primitives::box(1, 2, 3, 0.2f); }, {-0.5f, -1, -1.5f}, {0.5f, 1, 1.5f}, 6},
        PrimitiveCase{"plane", [] { return Primitives::plane(1.2f, 2.4f); }, {-0.6f, -1.2f, 0}, {0.6f, 1.2f, 0}, 1}),
    [](const auto &info) {
        // Test names may hold only letters, digits and underscores, so the space in "chamfered
        // box" has to go.
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

TEST(Primitives, ChamferRoundsTheEdges)
{
    // Half a side is 1, so a rounding radius of 0.5 is centred on (0.5, 0.5, 0.5) and the corner
    // reaches 0.866 + 0.5 = 1.366 from the middle, where a sharp one would reach 1.732.
    const Geometry::Ptr box = Primitives::box(2, 2, 2, 0.5f);
    const MeshData &mesh = box->mesh();
    // No vertex lies farther from the centre than the rounded corner.
    const float corner = glm::length(glm::vec3(0.5f)) + 0.5f;
    for (const auto &p : mesh.positions)
        EXPECT_LE(glm::length(p), corner + 1e-5f);
    // The limit above would also hold for a box cut too deep, so some vertex has to reach the
    // rounded corner.
    const auto farthest = std::max_element(
        mesh.positions.begin(), mesh.positions.end(),
        [](const glm::vec3 &a, const glm::vec3 &b) { return glm::length(a) < glm::length(b); });
    EXPECT_NEAR(glm::length(*farthest), corner, 1e-3f);
}
