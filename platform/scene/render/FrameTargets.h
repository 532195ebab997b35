#pragma once

#include "platform/scene/render/Gl.h"
#include "platform/scene/render/ResolvedFrame.h"

#include <QSize>

namespace scene::render {

// The HDR frame: a multisampled half-float colour and depth framebuffer, the single-sample colour
// and depth textures it resolves into for the passes after it, the ambient-occlusion texture and two
// half-size bloom textures; when asked, also the surfaces' reflectance (a second colour attachment).
// Remade when the size, the sample count or the need for reflectance changes. Lives in one context,
// which must be current in every call.
class FrameTargets {
public:
    explicit FrameTargets(Gl &gl) : gl_(gl) {}
    ~FrameTargets() { release(); }
    FrameTargets(const FrameTargets &) = delete;
    FrameTargets &operator=(const FrameTargets &) = delete;

    // Binds the framebuffer to draw the scene into; with reflectance, its draw buffer 1 is the
    // reflectance, cleared to zero.
    void bind(QSize size, int samples, bool reflectance = false);
    // Resolves the samples into resolvedColor(), resolvedDepth() and the reflectance.
    void resolve();
    // The resolved frame, for the passes that work on it.
    ResolvedFrame resolved() const;
    // Binds the framebuffer of the ambient-occlusion texture.
    void bindOcclusion();
    // Binds the framebuffer of bloom texture 0 or 1, at half size.
    void bindBloom(int index);

    GLuint resolvedColor() const { return resolvedColor_; }
    GLuint resolvedDepth() const { return resolvedDepth_; }
    GLuint occlusion() const { return occlusion_; }
    GLuint bloom(int index) const { return bloom_[index]; }
    QSize bloomSize() const;

private:
    void release();
    GLuint makeTexture(QSize size, GLint format, GLenum layout, GLenum type);
    GLuint makeFramebuffer(GLuint texture);
    void releaseReflectance();

    Gl &gl_;
    QSize size_;
    int samples_ = 0;
    GLuint framebuffer_ = 0;
    GLuint color_ = 0;
    GLuint depth_ = 0;
    GLuint resolvedFramebuffer_ = 0;
    GLuint resolvedColor_ = 0;
    GLuint resolvedDepth_ = 0;
    GLuint colorFramebuffer_ = 0;
    GLuint reflectance_ = 0; // multisampled
    GLuint resolvedReflectance_ = 0;
    GLuint reflectanceFramebuffer_ = 0;
    GLuint occlusionFramebuffer_ = 0;
    GLuint occlusion_ = 0;
    GLuint bloomFramebuffers_[2] = {};
    GLuint bloom_[2] = {};
};

} // namespace scene::render
