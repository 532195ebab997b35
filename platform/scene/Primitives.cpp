/*
 * Builds meshes for basic shapes and wraps them as geometry with one new material per element.
 * Most surfaces come from a shared grid builder, to which each shape passes a function giving
 * position and normal for s and t; flat round caps come from a disc builder. The grid's winding
 * faces outwards only when the direction of s crossed with that of t points along the normal.
 * Shapes whose t runs downwards therefore swap two indices of each triangle afterwards, while the
 * torus needs no swap.
 */
#include "platform/scene/Primitives.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>

namespace scene {

namespace {

constexpr float pi = glm::pi<float>();

// Makes a separate material for each element, so changing one side of a shape leaves the others as
// they are.
std::vector<Material::Ptr> newMaterials(std::size_t count)
{
    std::vector<Material::Ptr> materials;
    for (std::size_t i = 0; i < count; ++i)
        materials.push_back(Material::make());
    return materials;
}

Geometry::Ptr finish(MeshData mesh)
{
    // The count is read before the mesh is moved from; afterwards its element list could be empty.
    const std::size_t elements = mesh.elements.size();
    return Geometry::make(std::move(mesh), newMaterials(elements));
}

// Appends a grid of (columns + 1) × (rows + 1) vertices made by vertex(s, t), s and t in [0, 1], as
// one element of counter-clockwise triangles as seen from where the normals point.
template <typename Vertex>
void addGrid(MeshData &mesh, int columns, int rows, Vertex vertex)
{
    // Indices count through the whole mesh, so an element added after others starts from the
    // vertices already there.
    const auto base = std::uint32_t(mesh.positions.size());
    for (int j = 0; j <= rows; ++j) {
        // The last column is a vertex of its own even where a closed shape returns to its start:
        // the position is the same, but s is 1 instead of 0, so the texture does not run backwards
        // across the seam.
        for (int i = 0; i <= columns; ++i) {
            const float s = float(i) / float(columns);
            const float t = float(j) / float(rows);
            glm::vec3 position, normal;
            vertex(s, t, position, normal);
            mesh.positions.push_back(position);
            mesh.normals.push_back(normal);
            mesh.texcoords.emplace_back(s, 1 - t);
        }
    }
    std::vector<std::uint32_t> indices;
    const auto stride = std::uint32_t(columns + 1);
    for (int j = 0; j < rows; ++j) {
        for (int i = 0; i < columns; ++i) {
            // Corners of one cell, with b one step along s and c one row along t. With 2 columns
            // the stride is 3, so the first cell has a, b, c, d = 0, 1, 3, 4 and gives triangles 0
            // 1 4 and 0 4 3.
            const std::uint32_t a = base + std::uint32_t(j) * stride + std::uint32_t(i);
            const std::uint32_t b = a + 1, c = a + stride, d = c + 1;
            indices.insert(indices.end(), {a, b, d, a, d, c});
        }
    }
    mesh.elements.push_back(std::move(indices));
}

// A disc at height y facing up (+y) or down.
void addDisc(MeshData &mesh, float radius, float y, bool up, int segments)
{
    const auto center = std::uint32_t(mesh.positions.size());
    const glm::vec3 normal(0, up ? 1 : -1, 0);
    mesh.positions.emplace_back(0, y, 0);
    mesh.normals.push_back(normal);
    mesh.texcoords.emplace_back(0.5f, 0.5f);
    for (int i = 0; i <= segments; ++i) {
        // Uses the same angle convention as the cone's side, starting at +z and turning towards
        // +x, so the rims meet when the segment counts agree. The vertices are still separate
        // because the disc needs a flat normal.
        const float a = 2 * pi * float(i) / float(segments);
        mesh.positions.emplace_back(radius * std::sin(a), y, radius * std::cos(a));
        mesh.normals.push_back(normal);
        mesh.texcoords.emplace_back(0.5f + 0.5f * std::sin(a), 0.5f - 0.5f * std::cos(a));
    }
    std::vector<std::uint32_t> indices;
    for (int i = 0; i < segments; ++i) {
        const std::uint32_t a = center + 1 + std::uint32_t(i), b = a + 1;
        // Centre, a, b is counter-clockwise seen from +y, as +z crossed with +x gives +y; a disc
        // facing down needs the reverse.
        if (up)
            indices.insert(indices.end(), {center, a, b});
        else
            indices.insert(indices.end(), {center, b, a});
    }
    mesh.elements.push_back(std::move(indices));
}

// Grid coordinates across [-half, half] that are dense within the chamfer band at both ends.
std::vector<float> chamferStops(float half, float chamfer, int bandSegments)
{
    std::vector<float> stops;
    if (chamfer <= 0) {
        stops = {-half, half};
        return stops;
    }
    // With half 1, chamfer 0.2 and 4 segments this gives -1, -0.95, -0.9, -0.85, -0.8, and the
    // loop below mirrors it from 0.8 to 1. The wide gap between -0.8 and 0.8 is the flat part.
    for (int i = 0; i <= bandSegments; ++i)
        stops.push_back(-half + chamfer * float(i) / float(bandSegments));
    for (int i = bandSegments; i >= 0; --i)
        stops.push_back(half - chamfer * float(i) / float(bandSegments));
    // When the chamfer equals half, both bands end at 0; merging the two stops avoids a column of
    // cells without width.
    stops.erase(std::unique(stops.begin(), stops.end()), stops.end());
    return stops;
}

} // namespace

MeshData Primitives::sphereMesh(float radius, int segmentCount)
{
    const int columns = std::max(3, segmentCount);
    // Latitude spans half the angle of longitude, so half the segments keep cells about square at
    // the equator. A count of 48 gives 48 columns and 24 rows, hence 49 × 25 = 1225 vertices; very
    // small counts are raised to 3 and 2.
    const int rows = std::max(2, segmentCount / 2);
    MeshData mesh;
    addGrid(mesh, columns, rows, [radius](float s, float t, glm::vec3 &position, glm::vec3 &normal) {
        const float longitude = 2 * pi * s;
        const float latitude = pi * t;
        normal = {std::sin(latitude) * std::sin(longitude), std::cos(latitude),
                  std::sin(latitude) * std::cos(longitude)};
        // On a sphere around the origin the unit normal is also the direction to the point, so
        // scaling it by the radius gives the position.
        position = normal * radius;
    });
    // The grid runs from the north pole down, so its triangles face inwards; turn them outwards.
    for (std::size_t i = 0; i < mesh.elements[0].size(); i += 3)
        std::swap(mesh.elements[0][i + 1], mesh.elements[0][i + 2]);
    return mesh;
}

Geometry::Ptr Primitives::sphere(float radius, int segmentCount)
{
    return finish(sphereMesh(radius, segmentCount));
}

Geometry::Ptr Primitives::cylinder(float radius, float height, int segmentCount)
{
    // Equal radii make the cone's slope 0, which leaves the side normals horizontal.
    return cone(radius, radius, height, segmentCount);
}

Geometry::Ptr Primitives::cone(float topRadius, float bottomRadius, float height, int segmentCount)
{
    const int segments = std::max(3, segmentCount);
    const float half = height / 2;
    // The upward part of the side's normal before normalising. With radii 0 and 1 and height 2 it
    // is 0.5: the side runs 1 outwards for 2 down, and (1, 0.5) is perpendicular to (1, -2).
    const float slope = (bottomRadius - topRadius) / height;
    MeshData mesh;
    addGrid(mesh, segments, 1, [&](float s, float t, glm::vec3 &position, glm::vec3 &normal) {
        const float a = 2 * pi * s;
        const float r = topRadius + (bottomRadius - topRadius) * t;
        position = {r * std::sin(a), half - height * t, r * std::cos(a)};
        normal = glm::normalize(glm::vec3(std::sin(a), slope, std::cos(a)));
    });
    // Rows run from top to bottom; flip so the side faces outwards.
    for (std::size_t i = 0; i < mesh.elements[0].size(); i += 3)
        std::swap(mesh.elements[0][i + 1], mesh.elements[0][i + 2]);
    // A radius of 0 closes the side to a point and adds no element, so the bottom disc of a
    // pointed cone is element 1, not 2.
    if (topRadius > 0)
        addDisc(mesh, topRadius, half, true, segments);
    if (bottomRadius > 0)
        addDisc(mesh, bottomRadius, -half, false, segments);
    return finish(std::move(mesh));
}

Geometry::Ptr Primitives::torus(float ringRadius, float pipeRadius, int ringSegments, int pipeSegments)
{
    MeshData mesh;
    addGrid(mesh, std::max(3, ringSegments), std::max(3, pipeSegments),
            [&](float s, float t, glm::vec3 &position, glm::vec3 &normal) {
                const float ring = 2 * pi * s;
                const float pipe = 2 * pi * t;
                const glm::vec3 outward(std::sin(ring), 0, std::cos(ring));
                // The pipe's circle lies in the plane of outward and +y. With radii 2 and 0.5, s =
                // 0 gives z = 2.5 at t = 0 on the outer rim and z = 1.5 at t = 0.5 on the inner
                // one.
                normal = outward * std::cos(pipe) + glm::vec3(0, std::sin(pipe), 0);
                position = outward * ringRadius + normal * pipeRadius;
            });
    return finish(std::move(mesh));
}

Geometry::Ptr Primitives::box(float width, float height, float length, float chamferRadius, int chamferSegments)
{
    const glm::vec3 half(width / 2, height / 2, length / 2);
    // Limited to the smallest half extent so that the inner box below never turns inside out. Half
    // extents 1, 1, 0.5 with a requested 0.8 give a chamfer of 0.5 and an inner box flat in z.
    const float chamfer = std::clamp(chamferRadius, 0.0f, std::min({half.x, half.y, half.z}));
    const glm::vec3 inner = half - chamfer;
    struct Face {
        glm::vec3 normal, u, v;
    };
    // In each row u crossed with v gives the normal, and v points to the top of the face. The row
    // order is also the element order, and so decides which material a face gets.
    const Face faces[] = {
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
        {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}}, {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
    };
    MeshData mesh;
    for (const Face &face : faces) {
        // u is a unit axis with either sign, so the dot product with its absolute value picks the
        // matching half extent.
        const float halfU = glm::dot(glm::abs(face.u), half);
        const float halfV = glm::dot(glm::abs(face.v), half);
        const float halfN = glm::dot(glm::abs(face.normal), half);
        const std::vector<float> us = chamferStops(halfU, chamfer, chamferSegments);
        const std::vector<float> vs = chamferStops(halfV, chamfer, chamferSegments);
        addGrid(mesh, int(us.size()) - 1, int(vs.size()) - 1,
                [&](float s, float t, glm::vec3 &position, glm::vec3 &normal) {
                    // The grid passes s as a fraction of the column count; rounding recovers the
                    // exact stop index despite float error. The rows are read backwards because t
                    // = 0 is the top, where v is largest.
                    const auto i = std::size_t(std::lround(s * float(us.size() - 1)));
                    const auto j = std::size_t(std::lround((1 - t) * float(vs.size() - 1)));
                    const glm::vec3 p = face.normal * halfN + face.u * us[i] + face.v * vs[j];
                    if (chamfer <= 0) {
                        position = p;
                        normal = face.normal;
                        return;
                    }
                    // Rounded edges: the point of the inner box nearest p, pushed out by the chamfer.
                    const glm::vec3 q = glm::clamp(p, -inner, inner);
                    // On the flat part d points straight along the face normal, and within the
                    // bands it tilts. For half extents 1 and chamfer 0.2, the corner (1, 1, 1) has
                    // q = (0.8, 0.8, 0.8) and ends near 0.915 on each axis. Neighbouring faces
                    // start from the same p along a shared edge, so they meet without a gap.
                    const glm::vec3 d = p - q;
                    normal = glm::length(d) > 0 ? glm::normalize(d) : face.normal;
                    position = q + normal * chamfer;
                });
        // The grid's rows run down the face (t = 0 at the top); flip so the face looks outwards.
        auto &indices = mesh.elements.back();
        for (std::size_t i = 0; i < indices.size(); i += 3)
            std::swap(indices[i + 1], indices[i + 2]);
    }
    return finish(std::move(mesh));
}

Geometry::Ptr Primitives::plane(float width, float height)
{
    MeshData mesh;
    addGrid(mesh, 1, 1, [&](float s, float t, glm::vec3 &position, glm::vec3 &normal) {
        // t = 0 is the top edge: for width 2 and height 1 the first vertex is (-1, 0.5, 0), with
        // texture coordinates (0, 1).
        position = {(s - 0.5f) * width, (0.5f - t) * height, 0};
        normal = {0, 0, 1};
    });
    auto &indices = mesh.elements.back();
    // t runs downwards here too, so without the swap the triangles would face -z, against their
    // normals.
    for (std::size_t i = 0; i < indices.size(); i += 3)
        std::swap(indices[i + 1], indices[i + 2]);
    return finish(std::move(mesh));
}

} // namespace scene
