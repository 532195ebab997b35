/*
 * Draws the frame's bright light into a quarter-size target, then blurs it with a Gaussian split
 * into a horizontal and a vertical draw. Two named targets are enough, since the second blur
 * writes back over the bright pass's output once the first has read it. The steps must therefore
 * run in order, and frame.bloom is set only after the last.
 */
#include "platform/scene/render/BloomPass.h"

#include "platform/scene/render/ExposureAdaptationPass.h"
#include "platform/scene/render/FrameTargets.h"
#include "platform/scene/render/ShaderSources.h"
#include "platform/scene/render/Uniforms.h"

#include <QOpenGLShaderProgram>

#include <algorithm>
#include <cmath>

namespace scene::render {

namespace {

// The Gaussian that shaders::bloomBlurFragment() applies for a radius in texels.
struct BlurKernel {
    int reach = 0;
    glm::vec2 falloff{0};
    float normalisation = 1;
};

BlurKernel blurKernel(double radius)
{
    // The lower bound keeps the divisions below finite at radius 0, where the reach is 0 and the
    // kernel is the centre tap alone with weight 1.
    const double sigma = std::max(radius / 2.0, 0.5);
    BlurKernel kernel;
    kernel.reach = int(std::ceil(radius));
    // The weight one texel out, and its square. The weight at i + 1 is the weight at i times x
    // times y to the power i, so the two suffice to step along the Gaussian. For radius 4, sigma
    // is 2 and they are about 0.882 and 0.779.
    kernel.falloff = glm::vec2(std::exp(-1.0 / (2.0 * sigma * sigma)), std::exp(-1.0 / (sigma * sigma)));
    // The weights as the shader pairs them: the last tap alone when the reach is odd.
    double total = 1;
    // Each distance counts twice, once for either side of the centre; dividing by the total makes
    // the weights add up to 1, so the blur keeps the overall brightness.
    for (int i = 1; i <= kernel.reach; ++i)
        total += 2.0 * std::exp(-double(i * i) / (2.0 * sigma * sigma));
    kernel.normalisation = float(1.0 / total);
    return kernel;
}

} // namespace

bool BloomPass::isEnabled(const FrameContext &frame) const
{
    return frame.view.camera.bloomIntensity > 0;
}

void BloomPass::runStep(FrameContext &frame, int step)
{
    constexpr const char *bloomTarget = "bloom";
    constexpr const char *blurTarget = "bloom blur";
    Gl &gl = resources_.gl;
    const Camera &camera = frame.view.camera;
    const QSize size(std::max(1, frame.size.width() / 4), std::max(1, frame.size.height() / 4));
    if (step == 0) {
        frame.targets.bindIntermediate(bloomTarget, size, GL_RGBA16F);
        QOpenGLShaderProgram &brightPass = resources_.beginFullscreen(
            shaders::bloomBrightFragment(), frame.color, frame.imageSamples,
            ExposureAdaptationPass::defines(frame.adaptedExposure != 0));
        Uniforms brightUniforms(gl, brightPass);
        brightUniforms.set("u_threshold", float(camera.bloomThreshold));
        // The offset is in stops: +1 doubles the light before it meets the threshold, -1 halves
        // it.
        brightUniforms.set("u_exposure", float(std::exp2(camera.exposureOffset.presented())));
        brightUniforms.set("u_step", glm::vec2(float(frame.size.width()) / float(size.width()),
                                               float(frame.size.height()) / float(size.height())));
        ExposureAdaptationPass::bindAdaptedExposure(gl, brightUniforms, frame.adaptedExposure, 1);
        gl.glDrawArrays(GL_TRIANGLES, 0, 3);
        gl.glBindVertexArray(0);
        return;
    }
    // Blurred across, then down, back into the bright pass's target.
    const bool across = step == 1;
    // The source is always the target not being drawn to, as OpenGL leaves sampling the texture
    // under the framebuffer undefined.
    const GLuint source = frame.targets.intermediateTexture(across ? bloomTarget : blurTarget);
    const GLuint texture = frame.targets.bindIntermediate(across ? blurTarget : bloomTarget, size, GL_RGBA16F).texture;
    QOpenGLShaderProgram &blur = resources_.beginFullscreen(shaders::bloomBlurFragment());
    Uniforms blurUniforms(gl, blur);
    blurUniforms.set("u_source", 0);
    // The blur radius is in frame pixels; the bloom targets have a quarter of the frame's size.
    const BlurKernel kernel = blurKernel(std::clamp(camera.bloomBlurRadius / 4, 0.0, 16.0));
    blurUniforms.set("u_reach", kernel.reach);
    blurUniforms.set("u_falloff", kernel.falloff);
    blurUniforms.set("u_normalisation", kernel.normalisation);
    // One texel in texture coordinates, along the axis of this step only.
    blurUniforms.set("u_step",
                     across ? glm::vec2(1.0f / float(size.width()), 0) : glm::vec2(0, 1.0f / float(size.height())));
    resources_.bindTexture(0, source);
    gl.glDrawArrays(GL_TRIANGLES, 0, 3);
    gl.glBindVertexArray(0);
    blur.release();
    if (!across)
        frame.bloom = texture;
}

} // namespace scene::render
