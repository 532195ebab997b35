/*
 * Runs image effects, each a fragment shader drawn over a whole target. A caller takes the program
 * from begin(), sets its uniforms and binds its inputs with bindTexture(), then calls draw(),
 * which relies on the program and vertex array begin() left bound. No state is put back
 * afterwards: depth testing and blending stay off, and the framebuffer and viewport stay as last
 * set.
 */
#include "platform/scene/render/FullscreenPass.h"

#include "platform/scene/render/ShaderProgramCache.h"
#include "platform/scene/render/ShaderSources.h"

#include <QOpenGLShaderProgram>

namespace scene::render {

QOpenGLShaderProgram &FullscreenPass::begin(GLuint framebuffer, QSize size, const char *fragmentSource) const
{
    gl_.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    gl_.glViewport(0, 0, size.width(), size.height());
    gl_.glDisable(GL_DEPTH_TEST);
    gl_.glDisable(GL_BLEND);
    // The core profile refuses to draw with no vertex array bound, even when the vertices have no
    // attributes.
    gl_.glBindVertexArray(emptyVertexArray_);
    QOpenGLShaderProgram &program = programs_.program(shaders::fullscreenVertex, fragmentSource);
    program.bind();
    return program;
}

void FullscreenPass::draw() const
{
    gl_.glDrawArrays(GL_TRIANGLES, 0, 3);
}

void FullscreenPass::bindTexture(int unit, GLuint texture) const
{
    gl_.glActiveTexture(GL_TEXTURE0 + GLenum(unit));
    gl_.glBindTexture(GL_TEXTURE_2D, texture);
}

GLuint FullscreenPass::makeTexture(QSize size, GLint format) const
{
    GLuint texture = 0;
    gl_.glGenTextures(1, &texture);
    gl_.glBindTexture(GL_TEXTURE_2D, texture);
    // The layout and type only describe the (absent) initial data.
    gl_.glTexImage2D(GL_TEXTURE_2D, 0, format, size.width(), size.height(), 0, GL_RGBA, GL_FLOAT, nullptr);
    // The default minifying filter reads mip levels; with level 0 alone the texture would then be
    // incomplete and sample as black.
    gl_.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl_.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl_.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl_.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return texture;
}

GLuint FullscreenPass::makeFramebuffer(GLuint texture) const
{
    GLuint framebuffer = 0;
    gl_.glGenFramebuffers(1, &framebuffer);
    gl_.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    gl_.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    return framebuffer;
}

} // namespace scene::render
