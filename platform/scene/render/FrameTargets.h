#pragma once

#include "platform/scene/render/Gl.h"

#include <QSize>

namespace scene::render {

// The HDR frame: a multisampled half-float colour and depth framebuffer, and the single-sample
// texture it resolves into for tone mapping. Remade when the size or the sample count changes.
// Lives in one context, which must be current in every call.
class FrameTargets {
public:
    explicit FrameTargets(Gl &gl) : gl_(gl) {}
    ~FrameTargets() { release(); }
    FrameTargets(const FrameTargets &) = delete;
    FrameTargets &operator=(const FrameTargets &) = delete;

    // Binds the framebuffer to draw the scene into.
    void bind(QSize size, int samples);
    // Resolves the samples into resolvedTexture().
    void resolve();
    GLuint resolvedTexture() const { return resolvedColor_; }

private:
    void release();

    Gl &gl_;
    QSize size_;
    int samples_ = 0;
    GLuint framebuffer_ = 0;
    GLuint color_ = 0;
    GLuint depth_ = 0;
    GLuint resolvedFramebuffer_ = 0;
    GLuint resolvedColor_ = 0;
};

} // namespace scene::render
