#include "platform/scene/render/RenderResources.h"

#include "platform/scene/render/ShaderProgramCache.h"
#include "platform/scene/render/ShaderSources.h"
#include "platform/scene/render/Uniforms.h"

#include <QOpenGLShaderProgram>

namespace scene::render {

QOpenGLShaderProgram &RenderResources::beginFullscreen(const char *fragmentSource, const std::string &defines) const
{
    gl.glDisable(GL_DEPTH_TEST);
    gl.glDisable(GL_BLEND);
    gl.glBindVertexArray(emptyVertexArray);
    QOpenGLShaderProgram &program = programs.program(shaders::fullscreenVertex(), fragmentSource, defines);
    program.bind();
    return program;
}

QOpenGLShaderProgram &RenderResources::beginFullscreen(const shaders::SceneImageSource &fragmentSource, GLuint image,
                                                       int samples, const std::string &defines) const
{
    const bool multisampled = samples > 1;
    QOpenGLShaderProgram &program = beginFullscreen(samples == 4   ? fragmentSource.fourSamples
                                                    : multisampled ? fragmentSource.multisampled
                                                                   : fragmentSource.singleSampled,
                                                    defines);
    Uniforms uniforms(gl, program);
    uniforms.set("u_scene", 0);
    if (multisampled)
        uniforms.set("u_sceneSamples", samples);
    gl.glActiveTexture(GL_TEXTURE0);
    gl.glBindTexture(multisampled ? GL_TEXTURE_2D_MULTISAMPLE : GL_TEXTURE_2D, image);
    return program;
}

void RenderResources::bindTexture(int unit, GLuint texture) const
{
    gl.glActiveTexture(GL_TEXTURE0 + GLenum(unit));
    gl.glBindTexture(GL_TEXTURE_2D, texture);
}

} // namespace scene::render
