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
    QOpenGLShaderProgram *program = nullptr;
    GLuint source = frame.color;
    const auto pass = [&](const char *target, bool brightPass, glm::vec2 step) {
        const GLuint texture = frame.targets.bindIntermediate(target, size, GL_RGBA16F).texture;
        if (!program) {
            program = &resources_.beginFullscreen(shaders::bloomFragment);
            Uniforms uniforms(gl, *program);
            uniforms.set("u_source", 0);
            uniforms.set("u_threshold", float(camera.bloomThreshold));
            uniforms.set("u_exposure", float(std::exp2(camera.exposureOffset.presented())));
            ExposureAdaptationPass::bindAdaptedExposure(gl, uniforms, frame.adaptedExposure, 1);
            // The blur radius is in frame pixels; the bloom targets have a quarter of the frame's size.
            uniforms.set("u_radius", float(std::clamp(camera.bloomBlurRadius / 4, 0.0, 16.0)));
            gl.glActiveTexture(GL_TEXTURE0);
        }
        Uniforms uniforms(gl, *program);
        uniforms.set("u_brightPass", brightPass);
        uniforms.set("u_step", step);
        gl.glBindTexture(GL_TEXTURE_2D, source);
        gl.glDrawArrays(GL_TRIANGLES, 0, 3);
        source = texture;
    };
    pass("bloom", true, glm::vec2(1.0f / float(frame.size.width()), 1.0f / float(frame.size.height())));
    pass("bloom blur", false, glm::vec2(1.0f / float(size.width()), 0));
    pass("bloom", false, glm::vec2(0, 1.0f / float(size.height())));
    gl.glBindVertexArray(0);
    program->release();
    frame.bloom = source;
}

} // namespace scene::render
