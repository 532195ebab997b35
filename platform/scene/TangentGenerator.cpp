/*
 * Derives a tangent frame for each vertex from how texture coordinates run across its triangles. A
 * first pass sums the tangents and bitangents of the triangles at each vertex; a second makes each
 * sum perpendicular to the normal and packs it with a sign.
 */
#include "platform/scene/TangentGenerator.h"

#include <glm/geometric.hpp>

#include <cmath>

namespace scene {

// out needs room for one entry per position, and every index in triangles must be below that
// count; neither is checked.
void generateTangents(std::span<const glm::vec3> positions, std::span<const glm::vec3> normals,
                      std::span<const glm::vec2> texcoords, const TriangleLists &triangles, std::span<glm::vec4> out)
{
    const std::size_t count = positions.size();
    std::vector<glm::vec3> tangents(count, glm::vec3(0));
    std::vector<glm::vec3> bitangents(count, glm::vec3(0));
    if (texcoords.size() == count) {
        for (const auto &list : triangles) {
            for (std::size_t i = 0; i + 2 < list.size(); i += 3) {
                const std::uint32_t a = list[i], b = list[i + 1], c = list[i + 2];
                const glm::vec3 e1 = positions[b] - positions[a];
                const glm::vec3 e2 = positions[c] - positions[a];
                const glm::vec2 d1 = texcoords[b] - texcoords[a];
                const glm::vec2 d2 = texcoords[c] - texcoords[a];
                // Twice the signed area of the triangle in texture space. Near zero, the division
                // below would blow up, so the triangle adds nothing.
                const float det = d1.x * d2.y - d2.x * d1.y;
                if (std::abs(det) < 1e-12f)
                    continue;
                const glm::vec3 t = (e1 * d2.y - e2 * d1.y) / det;
                const glm::vec3 bt = (e2 * d1.x - e1 * d2.x) / det;
                for (std::uint32_t v : {a, b, c}) {
                    tangents[v] += t;
                    bitangents[v] += bt;
                }
            }
        }
    }
    for (std::size_t v = 0; v < count; ++v) {
        const glm::vec3 n = v < normals.size() ? normals[v] : glm::vec3(0, 1, 0);
        glm::vec3 t = tangents[v] - n * glm::dot(n, tangents[v]);
        if (glm::dot(t, t) < 1e-20f) {
            // Picks an axis not nearly parallel to n, since their cross product would vanish: n =
            // (1, 0, 0) takes the y axis.
            const glm::vec3 axis = std::abs(n.x) < 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
            t = glm::cross(axis, n);
        }
        t = glm::normalize(t);
        // A vertex with no summed bitangent gets +1.
        const float handedness = glm::dot(glm::cross(n, t), bitangents[v]) < 0 ? -1.0f : 1.0f;
        out[v] = glm::vec4(t, handedness);
    }
}

std::vector<glm::vec4> generateTangents(const MeshData &mesh, const std::vector<glm::vec3> &normals)
{
    std::vector<glm::vec4> result(mesh.positions.size());
    generateTangents(mesh.positions, normals, mesh.texcoords, mesh.triangleLists(), result);
    return result;
}

} // namespace scene
