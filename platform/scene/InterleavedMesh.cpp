/*
 * Builds the vertex and index arrays for drawing from a mesh's separate arrays, filling in
 * whatever the mesh lacks.
 */
#include "platform/scene/InterleavedMesh.h"

#include "platform/scene/TangentGenerator.h"

namespace scene {

InterleavedMesh InterleavedMesh::make(const MeshData &mesh)
{
    const std::size_t count = mesh.positions.size();
    const std::vector<glm::vec3> normals = mesh.normals.size() == count ? mesh.normals : mesh.computeNormals();
    // An array whose size differs from the position count is treated as absent. Tangents are
    // generated from the normals chosen above, so the two agree.
    const std::vector<glm::vec4> tangents = mesh.tangents.size() == count ? mesh.tangents
                                                                          : generateTangents(mesh, normals);
    InterleavedMesh result;
    result.vertices.resize(count);
    for (std::size_t i = 0; i < count; ++i)
        result.vertices[i] = {mesh.positions[i], normals[i], tangents[i],
                              mesh.texcoords.size() == count ? mesh.texcoords[i] : glm::vec2(0),
                              mesh.colors.size() == count ? mesh.colors[i] : glm::vec3(1)};
    result.indices.reserve(mesh.triangleCount() * 3);
    for (const auto &element : mesh.elements) {
        // The range is noted before its indices go in: elements of 6 and 3 indices give {0, 6} and
        // {6, 3}.
        result.elements.push_back({result.indices.size(), element.size()});
        result.indices.insert(result.indices.end(), element.begin(), element.end());
    }
    return result;
}

} // namespace scene
