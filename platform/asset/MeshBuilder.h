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

// Consecutive faces of one chunk and mesh that share a material. Face f is the fan of corners
// corners[faceStarts[f]] .. corners[faceStarts[f + 1] - 1].
struct FaceRun {
    const ObjCorner *corners;
    const std::uint32_t *faceStarts;
    std::uint32_t first; // faces [first, last)
    std::uint32_t last;
    std::uint32_t submesh; // index into MeshPlan::materials

    std::size_t triangleCount() const
    {
        return std::size_t(faceStarts[last] - faceStarts[first]) - 2 * std::size_t(last - first);
    }
};

// What one mesh is made of: its runs in file order, and the material of each submesh.
struct MeshPlan {
    std::vector<FaceRun> runs;
    std::vector<int> materials;
};

// Turns faces into indexed meshes: faces are triangulated as fans, every distinct (position, texture
// coordinate, normal) triple of a mesh becomes one vertex, found through a hash table, and each
// submesh gets its index buffer. Time and memory grow linearly with the corners; nothing is held per
// triangle but the index buffers themselves. Meshes are built in parallel, and a large mesh is split
// by position ranges so that it is built in parallel too.
class MeshBuilder {
public:
    static std::vector<Mesh> build(const std::vector<MeshPlan> &plans, const VertexSource &source);
};

} // namespace asset
