#pragma once

#include "platform/scene/MeshData.h"

#include <cstdint>
#include <vector>

namespace scene {

// A mesh laid out for drawing: one interleaved vertex per position, with normals and tangents made
// where the mesh has none, and the elements' indices one after another.
struct InterleavedMesh {
    struct Vertex {
        glm::vec3 position;
        glm::vec3 normal;
        glm::vec4 tangent;
        glm::vec2 texcoord;
        glm::vec3 color; // white where the mesh has no colours
    };
    struct Range {
        std::size_t first; // index of the element's first index
        std::size_t count;
    };

    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;
    std::vector<Range> elements;

    static InterleavedMesh make(const MeshData &mesh);
};

} // namespace scene
