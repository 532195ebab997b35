#pragma once

#include "platform/asset/Asset.h"
#include "platform/asset/ObjChunk.h"

#include <vector>

namespace asset {

// The attribute arrays of a whole OBJ file, which corners index.
struct VertexSource {
    const float *positions = nullptr; // x y z
    const float *texcoords = nullptr; // u v
    const float *normals = nullptr;   // x y z
    const float *colors = nullptr;    // r g b per position; null when the file has none
};

// Consecutive triangles of one mesh that share a material.
struct TriangleRun {
    const ObjCorner *corners; // three per triangle
    std::uint32_t triangles;
    std::uint32_t submesh;    // index into MeshPlan::materials
};

// What one mesh is made of: its runs in file order, and the material of each submesh.
struct MeshPlan {
    std::vector<TriangleRun> runs;
    std::vector<int> materials;
};

// Turns triangle corners into indexed meshes: every distinct (position, texture coordinate, normal)
// triple of a mesh becomes one vertex, and each submesh gets its index buffer. Meshes are built in
// parallel, and a large mesh is split by position ranges so that it is built in parallel too.
class MeshBuilder {
public:
    static std::vector<Mesh> build(const std::vector<MeshPlan> &plans, const VertexSource &source);
};

} // namespace asset
