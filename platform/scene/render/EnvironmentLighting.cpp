#include "platform/scene/render/EnvironmentLighting.h"

#include "platform/scene/render/ShaderProgramCache.h"
#include "platform/scene/render/ShaderSources.h"

#include <algorithm>
#include <numbers>
#include <vector>

namespace scene::render {

namespace {

constexpr int irradianceSamples = 128;
constexpr int prefilterSamples = 64;

// The BRDF table as the first renderer of the process computed it (red and green per texel).
std::vector<float> &computedBrdfLut()
{
    static std::vector<float> table;
    return table;
}

} // namespace

EnvironmentLighting::EnvironmentLighting(Gl &gl, ShaderProgramCache &programs, GLuint emptyVertexArray)
    : gl_(gl), programs_(programs), emptyVertexArray_(emptyVertexArray)
{
    gl_.glGenFramebuffers(1, &framebuffer_);
}

EnvironmentLighting::~EnvironmentLighting()
{
    const GLuint textures[] = {irradiance_, prefiltered_, brdfLut_};
    gl_.glDeleteTextures(3, textures);
    gl_.glDeleteFramebuffers(1, &framebuffer_);
}

void EnvironmentLighting::update(GLuint environment)
{
    if (environment == source_)
        return;
    source_ = environment;
    if (!irradiance_) {
        irradiance_ = makeCubeMap(irradianceSize, 1);
        prefiltered_ = makeCubeMap(prefilteredSize, prefilteredLevels);
    }
    gl_.glBindTexture(GL_TEXTURE_2D, environment);
    gl_.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    gl_.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    renderCubeMap(irradiance_, irradianceSize, 1, environment, true);
    renderCubeMap(prefiltered_, prefilteredSize, prefilteredLevels, environment, false);
}

GLuint EnvironmentLighting::makeCubeMap(int size, int levels)
{
    GLuint cube = 0;
    gl_.glGenTextures(1, &cube);
    gl_.glBindTexture(GL_TEXTURE_CUBE_MAP, cube);
    for (int level = 0; level < levels; ++level)
        for (int face = 0; face < 6; ++face)
            gl_.glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + GLenum(face), level, GL_RGB16F, std::max(1, size >> level),
                             std::max(1, size >> level), 0, GL_RGB, GL_FLOAT, nullptr);
    gl_.glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAX_LEVEL, levels - 1);
    gl_.glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, levels > 1 ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    gl_.glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    for (GLenum wrap : {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T, GL_TEXTURE_WRAP_R})
        gl_.glTexParameteri(GL_TEXTURE_CUBE_MAP, wrap, GL_CLAMP_TO_EDGE);
    gl_.glEnable(GL_TEXTURE_CUBE_MAP_SEAMLESS);
    return cube;
}

void EnvironmentLighting::renderCubeMap(GLuint cube, int size, int levels, GLuint environment, bool irradiance)
{
    GLint width = 1, height = 1;
    gl_.glBindTexture(GL_TEXTURE_2D, environment);
    gl_.glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    gl_.glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);

    QOpenGLShaderProgram &program = programs_.program(shaders::cubeFaceVertex, shaders::prefilterFragment);
    program.bind();
    gl_.glActiveTexture(GL_TEXTURE0);
    gl_.glBindTexture(GL_TEXTURE_2D, environment);
    program.setUniformValue("u_environment", 0);
    program.setUniformValue("u_texelSolidAngle", float(4 * std::numbers::pi / (double(width) * height)));
    program.setUniformValue("u_irradiance", irradiance);
    program.setUniformValue("u_sampleCount", irradiance ? irradianceSamples : prefilterSamples);
    gl_.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    gl_.glBindVertexArray(emptyVertexArray_);
    gl_.glDisable(GL_DEPTH_TEST);
    gl_.glDisable(GL_BLEND);
    for (int level = 0; level < levels; ++level) {
        const int levelSize = std::max(1, size >> level);
        gl_.glViewport(0, 0, levelSize, levelSize);
        program.setUniformValue("u_roughness", levels > 1 ? float(level) / float(levels - 1) : 1.0f);
        for (int face = 0; face < 6; ++face) {
            gl_.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_CUBE_MAP_POSITIVE_X + GLenum(face),
                                       cube, level);
            program.setUniformValue("u_face", face);
            gl_.glDrawArrays(GL_TRIANGLES, 0, 3);
        }
    }
    gl_.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    program.release();
}

GLuint EnvironmentLighting::brdfLut()
{
    if (!brdfLut_)
        renderBrdfLut();
    return brdfLut_;
}

void EnvironmentLighting::renderBrdfLut()
{
    gl_.glGenTextures(1, &brdfLut_);
    gl_.glBindTexture(GL_TEXTURE_2D, brdfLut_);
    std::vector<float> &computed = computedBrdfLut();
    gl_.glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    gl_.glTexImage2D(GL_TEXTURE_2D, 0, GL_RG16F, brdfLutSize, brdfLutSize, 0, GL_RG, GL_FLOAT,
                     computed.empty() ? nullptr : computed.data());
    gl_.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl_.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl_.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl_.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    if (!computed.empty())
        return;

    QOpenGLShaderProgram &program = programs_.program(shaders::fullscreenVertex, shaders::brdfLutFragment);
    program.bind();
    gl_.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    gl_.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, brdfLut_, 0);
    gl_.glViewport(0, 0, brdfLutSize, brdfLutSize);
    gl_.glDisable(GL_DEPTH_TEST);
    gl_.glDisable(GL_BLEND);
    gl_.glBindVertexArray(emptyVertexArray_);
    gl_.glDrawArrays(GL_TRIANGLES, 0, 3);
    gl_.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    program.release();
    // Kept for the renderers made later in the process, which upload it instead.
    computed.resize(std::size_t(brdfLutSize) * brdfLutSize * 2);
    gl_.glBindTexture(GL_TEXTURE_2D, brdfLut_);
    gl_.glPixelStorei(GL_PACK_ALIGNMENT, 4);
    gl_.glGetTexImage(GL_TEXTURE_2D, 0, GL_RG, GL_FLOAT, computed.data());
}

} // namespace scene::render
