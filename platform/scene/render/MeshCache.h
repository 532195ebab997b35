#pragma once

#include "platform/scene/Geometry.h"
#include "platform/scene/render/Gl.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace scene::render {

// A geometry's mesh in GPU buffers: one vertex array, one index range per element.
struct GpuMesh {
    struct Range {
        std::size_t offset; // bytes into the index buffer
        GLsizei count;
    };
    GLuint vertexArray = 0;
    GLuint vertexBuffer = 0;
    GLuint indexBuffer = 0;
    std::vector<Range> elements;
    std::size_t triangleCount = 0;
    bool hasVertexColors = false;
};

// Uploads each geometry's mesh once, from its arrays and packed surface frames as they lie (the frames
// released afterwards), and frees it when the geometry is gone. Lives in one context, which must be
// current in every call.
class MeshCache {
public:
    explicit MeshCache(Gl &gl) : gl_(gl) {}
    ~MeshCache();
    MeshCache(const MeshCache &) = delete;
    MeshCache &operator=(const MeshCache &) = delete;

    const GpuMesh &mesh(const Geometry::Ptr &geometry);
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
    };
    GpuMesh upload(const Geometry &geometry);
    void release(GpuMesh &mesh);

    Gl &gl_;
    std::unordered_map<const Geometry *, Entry> entries_;
    std::uint64_t uploadCount_ = 0;
    double uploadMilliseconds_ = 0;
};

} // namespace scene::render
