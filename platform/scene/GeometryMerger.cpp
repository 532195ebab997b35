/*
 * Appends the vertices, elements and materials of one geometry after another to shared arrays and
 * hands the whole out as a single new geometry. add() bakes the transform into positions, normals
 * and tangents and shifts the indices by the number of vertices already gathered. Texture
 * coordinates and colours may lag behind the positions, so add() fills the gap before appending
 * and take() fills what is left at the end.
 */
#include "platform/scene/GeometryMerger.h"

#include "platform/scene/PackedDirections.h"

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>

namespace scene {

namespace {

// Pads array with fill (zeros unless given) up to count entries.
template <typename T>
void pad(std::vector<T> &array, std::size_t count, T fill = T(0))
{
    array.resize(count, fill);
}

const glm::vec3 white(1);

} // namespace

void GeometryMerger::add(const Geometry &geometry, const glm::mat4 &transform)
{
    const glm::mat3 linear(transform);
    const float determinant = glm::determinant(linear);
    // A matrix with determinant 0 has no inverse for the normals; returning before the first
    // append keeps the vertex arrays and materials in step.
    if (determinant == 0)
        return;
    // The inverse transpose keeps normals perpendicular to a surface that is scaled unevenly:
    // scaling x by 2 turns the direction (1, 1, 0) into (0.5, 1, 0) before normalizing.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(linear));
    const MeshData &mesh = geometry.mesh();
    const std::size_t base = merged_.positions.size();

    const std::shared_ptr<const Geometry::SurfaceFrames> frames = geometry.surfaceFrames();
    for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
        merged_.positions.emplace_back(transform * glm::vec4(mesh.positions[i], 1));
        const glm::vec3 normal = mesh.normals.empty() ? glm::vec3(unpackDirection(frames->normals[i]))
                                                      : mesh.normals[i];
        merged_.normals.push_back(glm::normalize(normalMatrix * normal));
    }
    for (const std::uint32_t packed : geometry.tangents()) {
        const glm::vec4 t = unpackDirection(packed);
        const glm::vec3 turned = linear * glm::vec3(t);
        merged_.tangents.emplace_back(glm::length(turned) > 0 ? glm::normalize(turned) : turned, t.w);
    }
    if (!mesh.texcoords.empty()) {
        // Earlier meshes without texture coordinates left this array short: with 8 vertices
        // gathered and none stored, 8 zeros go in first so that the new entries line up with their
        // positions.
        pad(merged_.texcoords, base);
        merged_.texcoords.insert(merged_.texcoords.end(), mesh.texcoords.begin(), mesh.texcoords.end());
    }
    if (!mesh.colors.empty()) {
        pad(merged_.colors, base, white);
        merged_.colors.insert(merged_.colors.end(), mesh.colors.begin(), mesh.colors.end());
    }

    // A mirroring transform turns the winding over: swap two corners to keep faces facing out.
    const bool mirrored = determinant < 0;
    const auto offset = std::uint32_t(base);
    // With 100 vertices gathered, the triangle 0, 1, 2 becomes 100, 101, 102, or 100, 102, 101
    // when mirrored.
    for (std::size_t e = 0; e < mesh.elements.size(); ++e) {
        const auto &source = mesh.elements[e];
        std::vector<std::uint32_t> indices;
        indices.reserve(source.size());
        for (std::size_t i = 0; i + 2 < source.size(); i += 3)
            indices.insert(indices.end(), {offset + source[i], offset + source[mirrored ? i + 2 : i + 1],
                                           offset + source[mirrored ? i + 1 : i + 2]});
        merged_.elements.push_back(std::move(indices));
        const Material::Ptr material = geometry.materialForElement(e);
        materials_.push_back(material ? material : Material::make());
    }
}

Geometry::Ptr GeometryMerger::take()
{
    const std::size_t count = merged_.positions.size();
    if (!merged_.texcoords.empty())
        pad(merged_.texcoords, count);
    if (!merged_.colors.empty())
        pad(merged_.colors, count, white);
    return Geometry::make(std::exchange(merged_, {}), std::exchange(materials_, {}));
}

} // namespace scene
