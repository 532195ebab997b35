#pragma once

#include "platform/scene/MeshData.h"

#include <span>
#include <vector>

namespace scene {

// Per-vertex tangents for tangent-space normal maps: xyz along increasing u, w the handedness of
// the bitangent (along increasing v, up the image), one per position, written to tangents. Without
// texture coordinates (an empty span), and for vertices of degenerate triangles, a tangent is any
// direction perpendicular to the normal.
void generateTangents(std::span<const glm::vec3> positions, std::span<const glm::vec3> normals,
                      std::span<const glm::vec2> texcoords, const TriangleLists &triangles,
                      std::span<glm::vec4> tangents);
// The same for a mesh whose normals are given apart.
std::vector<glm::vec4> generateTangents(const MeshData &mesh, const std::vector<glm::vec3> &normals);

} // namespace scene
