#include "platform/scene/render/ToneMapPass.h"

#include "platform/scene/render/AmbientOcclusionPass.h"
#include "platform/scene/render/ExposureAdaptationPass.h"
#include "platform/scene/render/ShaderSources.h"
#include "platform/scene/render/Uniforms.h"

#include <QOpenGLShaderProgram>

#include <algorithm>
#include <cmath>

namespace scene::render {

ToneMapPass::Inputs ToneMapPass::Inputs::of(const FrameContext &frame)
{
    return {frame.occlusion != 0, frame.bloom != 0, frame.adaptedExposure != 0, frame.view.camera.wantsHDR};
}

std::string ToneMapPass::Inputs::defines() const
{
    std::string result = ExposureAdaptationPass::defines(adaptedExposure) + AmbientOcclusionPass::defines(occlusion);
    if (bloom)
        result += "#define BLOOM\n";
    if (toneCurve)
        result += "#define TONE_CURVE\n";
    return result;
}

void ToneMapPass::run(FrameContext &frame)
{
    Gl &gl = resources_.gl;
    const Camera &camera = frame.view.camera;
    gl.glBindFramebuffer(GL_FRAMEBUFFER, frame.targetFramebuffer);
    gl.glViewport(0, 0, frame.size.width(), frame.size.height());
    QOpenGLShaderProgram &program = resources_.beginFullscreen(shaders::toneMapFragment(), frame.color,
                                                               frame.imageSamples, Inputs::of(frame).defines());
    Uniforms uniforms(gl, program);
    uniforms.set("u_exposure", float(std::exp2(camera.exposureOffset.presented())));
    uniforms.set("u_saturation", float(camera.saturation));
    ExposureAdaptationPass::bindAdaptedExposure(gl, uniforms, frame.adaptedExposure, 3);
    if (frame.bloom) {
        uniforms.set("u_bloom", 2);
        uniforms.set("u_bloomIntensity", float(std::max(camera.bloomIntensity, 0.0)));
        resources_.bindTexture(2, frame.bloom);
    }
    if (frame.occlusion) {
        uniforms.set("u_occlusion", 1);
        resources_.bindTexture(1, frame.occlusion);
    }
    gl.glDrawArrays(GL_TRIANGLES, 0, 3);
    gl.glBindVertexArray(0);
    program.release();
}

} // namespace scene::render
