#pragma once

#include "platform/scene/render/Gl.h"

#include <QFuture>
#include <QSize>

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>

namespace scene::render {

class GpuStorageAllocator;

// A single-sample colour texture with its framebuffer.
struct RenderTarget {
    GLuint framebuffer = 0;
    GLuint texture = 0;
    QSize size;
    GLenum format = 0;
};

// What a frame draws into: the scene's size and sample count, whether the scene writes the surfaces'
// reflectance, and which single-sampled copies its passes read.
struct FrameTargetSet {
    QSize size;
    int samples = 1;
    bool reflectance = false;
    bool resolvedColor = false;
    bool resolvedDepth = false;
};

// The frame's buffers: the floating-point colour and depth textures, multisampled or not, the scene is
// drawn into (with, when asked, the surfaces' reflectance as a second colour attachment), the
// single-sample colour, depth and reflectance textures it resolves into for passes that need them, and
// the intermediate targets
// that post passes ask for by name at the size and format they need. The scene buffers are remade
// when the size or sample count changes; an intermediate target when its size or format changes,
// and it is freed after a frame that did not ask for it. Lives in one context, which must be current
// in every call.
class FrameTargets {
public:
    // Of the scene's colour and its resolved copy: linear light, and in alpha how much of the pixel the
    // scene covers (0 where nothing was drawn), which the background image is drawn under.
    static constexpr GLenum sceneColorFormat = GL_RGBA16F;
    static constexpr GLenum sceneDepthFormat = GL_DEPTH_COMPONENT24;

    // With an allocator, the multisampled scene colour and depth are made on its threads beside the rest
    // of the frame's work (see prepareScene).
    explicit FrameTargets(Gl &gl, GpuStorageAllocator *allocator = nullptr) : gl_(gl), allocator_(allocator) {}
    ~FrameTargets();
    FrameTargets(const FrameTargets &) = delete;
    FrameTargets &operator=(const FrameTargets &) = delete;

    // Starts making on the allocator's threads the buffers of the set that will be made (new, or at
    // another size or sample count), so that the driver zero-fills them while this thread runs the
    // frame's earlier passes, or ahead of the frame; the binds and the resolve take them. A later call for
    // the same size and sample count adds to what was prepared; one for another drops it.
    void prepare(const FrameTargetSet &set);
    // Whether every buffer prepare() started is made: binding them then waits for nothing.
    bool prepared() const;
    // Binds the framebuffer to draw the scene into, with the viewport over all of it. With
    // reflectance, its draw buffer 1 is the reflectance, cleared to zero; without, there is none.
    void bindScene(QSize size, int samples, bool reflectance = false);
    // Binds the framebuffer of resolvedColor(), made on first use, with the viewport over it: the
    // resolve draws the scene's colour into it. Its depth buffer holds what the resolve writes there
    // (single-sampled, unlike the scene's).
    void bindResolvedColor();
    // Resolves the samples of the reflectance into resolvedReflectance(), and of the depth into
    // resolvedDepth() when asked; the depth texture is made by the first resolve that needs it.
    void resolve(bool depth);

    QSize size() const { return size_; }
    // The textures the scene is drawn into: 2D multisample textures when sceneSamples() is above 1,
    // plain 2D textures otherwise.
    GLuint sceneColor() const { return color_; }
    GLuint sceneDepth() const { return depth_; }
    int sceneSamples() const { return sceneSamples_; }
    // 0 until bindResolvedColor().
    GLuint resolvedColor() const { return resolvedColor_; }
    // 0 until a resolve asked for depth.
    GLuint resolvedDepth() const { return resolvedDepth_; }
    // 0 unless the scene was bound with reflectance.
    GLuint resolvedReflectance() const { return resolvedReflectance_; }

    // The intermediate target of that name, bound for drawing with the viewport over it.
    const RenderTarget &bindIntermediate(const std::string &name, QSize size, GLenum format);
    // The texture of the intermediate target of that name, 0 when there is none.
    GLuint intermediateTexture(const std::string &name) const;
    // Frees the intermediate targets no pass asked for since the last call.
    void endFrame();
    // Scene buffers and intermediate targets made since these targets were made.
    std::uint64_t madeCount() const { return madeCount_; }

private:
    struct Intermediate {
        RenderTarget target;
        bool used = false;
    };
    // The buffers prepare() started, for one size and sample count.
    struct Prepared {
        QSize size;
        int samples = 0;
        std::optional<QFuture<GLuint>> color{};
        std::optional<QFuture<GLuint>> depth{};
        std::optional<QFuture<GLuint>> reflectance{};
        std::optional<QFuture<GLuint>> resolvedReflectance{};
        std::optional<QFuture<GLuint>> resolvedColor{};
        std::optional<QFuture<GLuint>> resolvedColorDepth{};
        std::optional<QFuture<GLuint>> resolvedDepth{};
    };
    using PreparedBuffer = std::optional<QFuture<GLuint>> Prepared::*;
    static constexpr std::array<PreparedBuffer, 7> preparedBuffers = {
        &Prepared::color,         &Prepared::depth,
        &Prepared::reflectance,   &Prepared::resolvedReflectance,
        &Prepared::resolvedColor, &Prepared::resolvedColorDepth,
        &Prepared::resolvedDepth};

    // That buffer at the scene's size and sample count: the texture prepare() made for them when it did,
    // else one made now (multisampled, or plain and sampled as makeTexture's).
    GLuint takeOrMake(PreparedBuffer buffer, GLenum format, bool multisampled);
    void releasePrepared();
    void releaseScene();
    void releaseReflectance();
    void release(RenderTarget &target);
    // A plain texture of that size, filtered linearly and clamped at its edges.
    GLuint makeTexture(QSize size, GLenum format);
    void setSampling(GLuint texture);
    GLuint makeFramebuffer(GLuint texture);

    Gl &gl_;
    GpuStorageAllocator *allocator_;
    std::optional<Prepared> prepared_;
    QSize size_;
    int samples_ = 0;      // asked for
    int sceneSamples_ = 1; // given
    GLuint framebuffer_ = 0;
    GLuint color_ = 0; // textures
    GLuint depth_ = 0;
    GLuint resolvedFramebuffer_ = 0;
    GLuint resolvedColor_ = 0;
    GLuint resolvedColorDepth_ = 0;
    GLuint resolvedDepthFramebuffer_ = 0;
    GLuint resolvedDepth_ = 0;
    GLuint reflectance_ = 0; // sampled as the scene
    GLuint resolvedReflectanceFramebuffer_ = 0;
    GLuint resolvedReflectance_ = 0;
    std::map<std::string, Intermediate> intermediates_;
    std::uint64_t madeCount_ = 0;
};

} // namespace scene::render
