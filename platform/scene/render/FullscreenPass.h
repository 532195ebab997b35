#pragma once

#include "platform/scene/render/Gl.h"

#include <QSize>

class QOpenGLShaderProgram;

namespace scene::render {

class ShaderProgramCache;

// What an image effect needs to draw: the functions, the program cache and a way to cover a target
// with one triangle. Lives in one context, which must be current in every call.
class FullscreenPass {
public:
    FullscreenPass(Gl &gl, ShaderProgramCache &programs, GLuint emptyVertexArray)
        : gl_(gl), programs_(programs), emptyVertexArray_(emptyVertexArray)
    {
    }

    Gl &gl() const { return gl_; }

    // Binds framebuffer and its viewport, then the program of fragmentSource (one of the renderer's
    // constant sources) with the full-screen vertex stage; no depth test, no blending.
    QOpenGLShaderProgram &begin(GLuint framebuffer, QSize size, const char *fragmentSource) const;
    // Covers the viewport once.
    void draw() const;
    // Binds texture to the 2D target of unit.
    void bindTexture(int unit, GLuint texture) const;

    // A linearly filtered, edge-clamped 2D texture without mip levels, and a framebuffer drawing
    // into it.
    GLuint makeTexture(QSize size, GLint format) const;
    GLuint makeFramebuffer(GLuint texture) const;

private:
    Gl &gl_;
    ShaderProgramCache &programs_;
    GLuint emptyVertexArray_;
};

} // namespace scene::render
