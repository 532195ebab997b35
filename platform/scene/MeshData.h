#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace scene {

// Lists of triangles, three corner indices each, over vertex arrays that lie elsewhere.
using TriangleLists = std::vector<std::span<const std::uint32_t>>;

// Area-weighted vertex normals of the triangles, one per position, written to normals.
void computeNormals(std::span<const glm::vec3> positions, const TriangleLists &triangles, std::span<glm::vec3> normals);

// How large a mesh's vertex arrays and index lists are, known before the mesh is made, so that storage
// for it can be made ahead.
struct MeshExtent {
    std::size_t vertices = 0;
    std::size_t indices = 0; // over all elements
    bool texcoords = false;
    bool colors = false;
    bool tangents = false; // drawn with tangents: a material has a normal map

    bool operator==(const MeshExtent &) const = default;
};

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
    TriangleLists triangleLists() const;
    // Throws std::invalid_argument when the arrays do not fit together or a position is not finite.
    void validate() const;
    // Area-weighted vertex normals from the triangles.
    std::vector<glm::vec3> computeNormals() const;
};

} // namespace scene
