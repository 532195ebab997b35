#include "platform/scene/render/RenderResources.h"

#include "platform/scene/render/ShaderProgramCache.h"
#include "platform/scene/render/ShaderSources.h"

namespace scene::render {

QOpenGLShaderProgram &RenderResources::beginFullscreen(const char *fragmentSource) const
{
    gl.glDisable(GL_DEPTH_TEST);
    gl.glDisable(GL_BLEND);
    gl.glBindVertexArray(emptyVertexArray);
    QOpenGLShaderProgram &program = programs.program(shaders::fullscreenVertex, fragmentSource);
    program.bind();
    return program;
}

void RenderResources::bindTexture(int unit, GLuint texture) const
{
    gl.glActiveTexture(GL_TEXTURE0 + GLenum(unit));
    gl.glBindTexture(GL_TEXTURE_2D, texture);
}

} // namespace scene::render
