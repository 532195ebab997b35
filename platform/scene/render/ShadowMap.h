#pragma once

#include "platform/scene/render/Gl.h"

#include <QFuture>

#include <cstdint>
#include <optional>
#include <vector>

namespace scene::render {

class GpuStorageAllocator;

// The depth texture array of a cascaded shadow map, one layer per cascade. Lives in one context,
// which must be current in every call.
class ShadowMap {
public:
    // Total memory the shadow map may take.
    static constexpr long long memoryBudget = 64ll << 20;
    static constexpr int defaultSize = 2048;
    // 16-bit depth: a cascade spans tens of metres of the light's view, so one step is about a millimetre,
    // and half the bytes of float depth leave less to clear and to keep resident.
    static constexpr GLenum depthFormat = GL_DEPTH_COMPONENT16;
    static constexpr int bytesPerTexel = 2;

    // With an allocator, reserve() makes the texture's storage on its thread.
    explicit ShadowMap(Gl &gl, GpuStorageAllocator *allocator = nullptr) : gl_(gl), allocator_(allocator) {}
    ~ShadowMap();
    ShadowMap(const ShadowMap &) = delete;
    ShadowMap &operator=(const ShadowMap &) = delete;

    // The side the map gets for a requested side (0: the default) and cascade count: capped by the
    // driver's largest texture and by the memory budget.
    static int cappedSize(int requested, int cascades, int maxTextureSize);

    // Starts making the texture's storage for that size and layer count on the allocator's thread
    // when prepare() would make it anew, so that the driver zero-fills it before a frame draws the map.
    void reserve(int size, int layers);
    // Makes the texture fit (taking the storage reserved for it) and binds the framebuffer for drawing
    // into layer 0.
    void prepare(int size, int layers);
    void bindLayer(int layer);
    // The depths of a rectangle of the layer bound, rows from the bottom (waits for what was drawn
    // into it).
    std::vector<std::uint16_t> readDepths(int x, int y, int width, int height);
    GLuint texture() const { return texture_; }
    // Samples the texture by comparison with its nearest texel (the texture itself filters).
    GLuint nearestSampler() const { return nearestSampler_; }
    int size() const { return size_; }
    // Textures whose storage prepare() allocated on this thread, none being reserved for them.
    int madeCount() const { return madeCount_; }

private:
    struct Reserved {
        int size = 0;
        int layers = 0;
        QFuture<GLuint> texture;
    };
    // The texture reserved for size_ and layers_, made here when none was or its allocation failed.
    GLuint takeTexture();
    void releaseReserved();
    void release();

    Gl &gl_;
    GpuStorageAllocator *allocator_;
    std::optional<Reserved> reserved_;
    int madeCount_ = 0;
    int size_ = 0;
    int layers_ = 0;
    GLuint texture_ = 0;
    GLuint framebuffer_ = 0;
    GLuint nearestSampler_ = 0;
};

} // namespace scene::render
