#pragma once

#include "platform/scene/MeshData.h"

#include <vector>

namespace scene {

// Per-vertex tangents for tangent-space normal maps: xyz along increasing u, w the handedness of
// the bitangent (along increasing v, up the image). Needs normals and texture coordinates; vertices of
// degenerate triangles get a tangent perpendicular to their normal.
std::vector<glm::vec4> generateTangents(const MeshData &mesh, const std::vector<glm::vec3> &normals);

} // namespace scene
