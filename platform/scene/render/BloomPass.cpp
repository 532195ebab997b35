#include "platform/scene/render/BloomPass.h"

#include "platform/scene/render/ExposureAdaptationPass.h"
#include "platform/scene/render/FrameTargets.h"
#include "platform/scene/render/ShaderSources.h"
#include "platform/scene/render/Uniforms.h"

#include <QOpenGLShaderProgram>

#include <algorithm>
#include <cmath>

namespace scene::render {

bool BloomPass::isEnabled(const FrameContext &frame) const
{
    return frame.view.camera.bloomIntensity > 0;
}

void BloomPass::run(FrameContext &frame)
{
    Gl &gl = resources_.gl;
    const Camera &camera = frame.view.camera;
    const QSize size(std::max(1, frame.size.width() / 4), std::max(1, frame.size.height() / 4));
    const RenderTarget &bright = frame.targets.bindIntermediate("bloom", size, GL_RGBA16F);
    QOpenGLShaderProgram &brightPass =
        resources_.beginFullscreen(shaders::bloomBrightFragment, frame.color, frame.imageSamples);
    Uniforms brightUniforms(gl, brightPass);
    brightUniforms.set("u_threshold", float(camera.bloomThreshold));
    brightUniforms.set("u_exposure", float(std::exp2(camera.exposureOffset.presented())));
    brightUniforms.set("u_step", glm::vec2(float(frame.size.width()) / float(size.width()),
                                           float(frame.size.height()) / float(size.height())));
    ExposureAdaptationPass::bindAdaptedExposure(gl, brightUniforms, frame.adaptedExposure, 1);
    gl.glDrawArrays(GL_TRIANGLES, 0, 3);

    QOpenGLShaderProgram &blur = resources_.beginFullscreen(shaders::bloomBlurFragment);
    Uniforms blurUniforms(gl, blur);
    blurUniforms.set("u_source", 0);
    // The blur radius is in frame pixels; the bloom targets have a quarter of the frame's size.
    blurUniforms.set("u_radius", float(std::clamp(camera.bloomBlurRadius / 4, 0.0, 16.0)));
    GLuint source = bright.texture;
    const auto blurPass = [&](const char *target, glm::vec2 step) {
        const GLuint texture = frame.targets.bindIntermediate(target, size, GL_RGBA16F).texture;
        blurUniforms.set("u_step", step);
        resources_.bindTexture(0, source);
        gl.glDrawArrays(GL_TRIANGLES, 0, 3);
        source = texture;
    };
    blurPass("bloom blur", glm::vec2(1.0f / float(size.width()), 0));
    blurPass("bloom", glm::vec2(0, 1.0f / float(size.height())));
    gl.glBindVertexArray(0);
    blur.release();
    frame.bloom = source;
}

} // namespace scene::render
