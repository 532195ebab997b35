#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <vector>

namespace scene {

// An indexed triangle mesh as plain arrays. Every vertex array that is not empty has one entry per
// position; each element is a list of triangles (three indices each) drawn with one material.
struct MeshData {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec4> tangents;
    std::vector<glm::vec2> texcoords;
    std::vector<glm::vec3> colors; // linear RGB, multiplied into the diffuse colour
    std::vector<std::vector<std::uint32_t>> elements;

    std::size_t triangleCount() const;
    // Throws std::invalid_argument when the arrays do not fit together or a position is not finite.
    void validate() const;
    // Area-weighted vertex normals from the triangles.
    std::vector<glm::vec3> computeNormals() const;
};

} // namespace scene
