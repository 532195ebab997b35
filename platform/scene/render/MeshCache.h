#pragma once

#include "platform/scene/Geometry.h"
#include "platform/scene/render/Gl.h"
#include "platform/scene/render/GpuStorageAllocator.h"

#include <QFuture>

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace scene::render {

// A geometry's mesh in GPU buffers: one vertex array, one index range per element, and the ranges of
// each element's coarser levels once they are made.
struct GpuMesh {
    struct Range {
        GLuint buffer = 0;      // the index buffer it lies in
        std::size_t offset = 0; // bytes into it
        GLsizei count = 0;
    };
    struct Level {
        Range range;
        float deviation; // from the full surface, in the geometry's space
    };
    // The coarsest range of the element that lies within tolerance of its full surface (in the
    // geometry's space).
    const Range &range(std::size_t element, float tolerance) const;

    GLuint vertexArray = 0;
    GLuint vertexBuffer = 0;  // copied arrays: all of them, one after another
    GLuint indexBuffer = 0;   // copied indices: every element's and level's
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
// frees it when the geometry is gone. Lives in one context, which must be current in every call but
// prepare().
//
// Where the driver draws from host memory (a software rasteriser), the buffers can wrap the mesh's
// arrays, its surface frames and its levels instead: nothing is allocated or copied, and the cache
// keeps what its buffers wrap until it frees them. Each element and level is then a buffer of its
// own (GpuMesh::Range::buffer).
//
// Otherwise, with an allocator, a mesh's buffers can be prepared ahead: their storage is allocated
// on the allocator's thread (where a software driver's first touch of it costs the drawing thread
// nothing) and the upload, at the first draw, only writes into it and makes the vertex array, which
// contexts do not share. Storage can be reserved for a mesh of a known extent before the mesh exists; the
// first geometry of that extent prepared takes it.
class MeshCache {
public:
    explicit MeshCache(Gl &gl, GpuStorageAllocator *allocator = nullptr, bool wrapsArrays = false)
        : gl_(gl), allocator_(allocator), wrapsArrays_(wrapsArrays)
    {
    }
    // Whether the current context's buffers can wrap arrays in host memory and its driver draws from
    // there: a software rasteriser with GL_AMD_pinned_memory.
    static bool canWrapArrays();
    bool wrapsArrays() const { return wrapsArrays_; }
    ~MeshCache();
    MeshCache(const MeshCache &) = delete;
    MeshCache &operator=(const MeshCache &) = delete;

    // Starts allocating the buffers of a geometry not uploaded yet, or gives it the storage reserved
    // for its extent; nothing without an allocator or when wrapping arrays.
    void prepare(const Geometry::Ptr &geometry);
    // Starts allocating buffers for a mesh of that extent; nothing without an allocator or when
    // wrapping arrays.
    void reserve(const MeshExtent &extent);
    // Frees the reserved storage no geometry took.
    void releaseReservations();
    const GpuMesh &mesh(const Geometry::Ptr &geometry);
    // Gives the geometry's uploaded mesh its tangents when it has none (made now).
    void addTangents(const Geometry::Ptr &geometry);
    // Meshes uploaded since the cache was made.
    std::uint64_t uploadCount() const { return uploadCount_; }
    // CPU time those uploads took.
    double uploadMilliseconds() const { return uploadMilliseconds_; }
    // Uploaded meshes of live geometries whose levels of detail are still being made.
    int awaitingLevelsCount() const;
    // Frees the buffers of geometries that no longer exist.
    void collectGarbage();

private:
    // A buffer being allocated on the allocator's thread, of that many bytes.
    struct PendingBuffer {
        QFuture<GLuint> buffer;
        std::size_t bytes = 0;
    };
    // A buffer an upload writes into, with the size of its storage when known; without a buffer one
    // is made, and storage of another size is allocated again, on this thread.
    struct Storage {
        GLuint buffer = 0;
        std::optional<std::size_t> bytes;
    };
    struct Allocation {
        PendingBuffer vertices, indices;
    };
    struct Entry {
        std::weak_ptr<Geometry> owner;
        GpuMesh mesh;
        std::vector<GLuint> wrappers; // buffers wrapping arrays, which wrapped keeps until they go
        std::vector<std::shared_ptr<const void>> wrapped;
        bool levelsPending = false;
        std::optional<Allocation> prepared; // until uploaded
        bool isUploaded() const { return mesh.vertexArray != 0; }
    };
    Allocation allocate(const MeshExtent &extent);
    // The geometry's entry, its mesh uploaded first when it has none.
    Entry &uploaded(const Geometry::Ptr &geometry);
    // The geometry's entry, made empty when it has none or it belongs to a geometry that is gone.
    Entry &entry(const Geometry::Ptr &geometry);
    void upload(const Geometry &geometry, Entry &entry, Storage vertices, Storage indices);
    void uploadLevels(const Geometry &geometry, const std::shared_ptr<const Geometry::DetailLevels> &levels,
                      Entry &entry);
    // A buffer of the entry's whose storage is those bytes where they lie (copied into it when the
    // driver cannot wrap them).
    GLuint wrap(Entry &entry, const void *data, std::size_t bytes);
    // Fills the bound vertex array's index buffer with the elements and their levels (when given),
    // into its storage when that has the size needed.
    void writeIndices(const MeshData &data, const Geometry::DetailLevels *levels, GpuMesh &mesh, Storage storage);
    // Binds the storage to target when it has that size, else deletes it and allocates a new buffer.
    GLuint bindStorage(GLenum target, Storage storage, std::size_t bytes);
    // The prepared buffer, waited for; none when its allocation failed.
    static Storage take(PendingBuffer &pending);
    void release(Entry &entry);
    // Deletes the buffers once allocated.
    void abandon(Allocation &allocation);
    // Deletes the buffers allocated for entries that are gone, waiting for those under way when wait.
    void deleteAbandoned(bool wait);

    Gl &gl_;
    GpuStorageAllocator *allocator_;
    bool wrapsArrays_;
    std::unordered_map<const Geometry *, Entry> entries_;
    std::vector<std::pair<MeshExtent, Allocation>> reserved_;
    std::vector<QFuture<GLuint>> abandoned_;
    std::uint64_t uploadCount_ = 0;
    double uploadMilliseconds_ = 0;
};

} // namespace scene::render
