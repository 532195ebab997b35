#pragma once

#include "platform/scene/Geometry.h"
#include "platform/scene/render/Gl.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace scene::render {

// A geometry's mesh in GPU buffers: one vertex array, one index range per element, and the ranges of
// each element's coarser levels once they are made.
struct GpuMesh {
    struct Range {
        std::size_t offset; // bytes into the index buffer
        GLsizei count;
    };
    struct Level {
        Range range;
        float deviation; // from the full surface, in the geometry's space
    };
    // The coarsest range of the element that lies within tolerance of its full surface (in the
    // geometry's space).
    const Range &range(std::size_t element, float tolerance) const;

    GLuint vertexArray = 0;
    GLuint vertexBuffer = 0;
    GLuint indexBuffer = 0;
    GLuint tangentBuffer = 0; // tangents added once a normal map needs them
    bool hasTangents = false;
    std::vector<Range> elements;
    std::vector<std::vector<Level>> levels; // per element, finest first
    std::size_t triangleCount = 0;
    bool hasVertexColors = false;
};

// Uploads each geometry's mesh once, from its arrays and packed surface frames as they lie (the frames
// released afterwards), adds its levels of detail to the index buffer when they are ready (released
// afterwards too) and its tangents when a normal map first needs them where the frames had none, and
// frees it when the geometry is gone. Lives in one context, which must be current in every call.
class MeshCache {
public:
    explicit MeshCache(Gl &gl) : gl_(gl) {}
    ~MeshCache();
    MeshCache(const MeshCache &) = delete;
    MeshCache &operator=(const MeshCache &) = delete;

    const GpuMesh &mesh(const Geometry::Ptr &geometry);
    // Gives the geometry's uploaded mesh its tangents when it has none (made now).
    void addTangents(const Geometry::Ptr &geometry);
    // Meshes uploaded since the cache was made.
    std::uint64_t uploadCount() const { return uploadCount_; }
    // CPU time those uploads took.
    double uploadMilliseconds() const { return uploadMilliseconds_; }
    // Frees the buffers of geometries that no longer exist.
    void collectGarbage();

private:
    struct Entry {
        std::weak_ptr<Geometry> owner;
        GpuMesh mesh;
        bool levelsPending = false;
    };
    // The geometry's entry, its mesh uploaded first when it has none.
    Entry &uploaded(const Geometry::Ptr &geometry);
    GpuMesh upload(const Geometry &geometry);
    void uploadLevels(const Geometry &geometry, const Geometry::DetailLevels &levels, GpuMesh &mesh);
    // Fills the bound vertex array's index buffer with the elements and their levels (when given).
    void writeIndices(const MeshData &data, const Geometry::DetailLevels *levels, GpuMesh &mesh);
    void release(GpuMesh &mesh);

    Gl &gl_;
    std::unordered_map<const Geometry *, Entry> entries_;
    std::uint64_t uploadCount_ = 0;
    double uploadMilliseconds_ = 0;
};

} // namespace scene::render
