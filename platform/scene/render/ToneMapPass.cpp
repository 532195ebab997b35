#include "platform/scene/render/ToneMapPass.h"

#include "platform/scene/render/ExposureAdaptationPass.h"
#include "platform/scene/render/ShaderSources.h"
#include "platform/scene/render/Uniforms.h"

#include <QOpenGLShaderProgram>

#include <algorithm>
#include <cmath>

namespace scene::render {

void ToneMapPass::run(FrameContext &frame)
{
    Gl &gl = resources_.gl;
    const Camera &camera = frame.view.camera;
    gl.glBindFramebuffer(GL_FRAMEBUFFER, frame.targetFramebuffer);
    gl.glViewport(0, 0, frame.size.width(), frame.size.height());
    QOpenGLShaderProgram &program = resources_.beginFullscreen(shaders::toneMapFragment, frame.color, frame.imageSamples);
    Uniforms uniforms(gl, program);
    uniforms.set("u_occlusion", 1);
    uniforms.set("u_hasOcclusion", frame.occlusion != 0);
    uniforms.set("u_bloom", 2);
    uniforms.set("u_bloomIntensity", frame.bloom ? float(std::max(camera.bloomIntensity, 0.0)) : 0.0f);
    uniforms.set("u_exposure", float(std::exp2(camera.exposureOffset.presented())));
    ExposureAdaptationPass::bindAdaptedExposure(gl, uniforms, frame.adaptedExposure, 3);
    uniforms.set("u_toneMap", camera.wantsHDR);
    uniforms.set("u_saturation", float(camera.saturation));
    gl.glActiveTexture(GL_TEXTURE2);
    gl.glBindTexture(GL_TEXTURE_2D, frame.bloom);
    gl.glActiveTexture(GL_TEXTURE1);
    gl.glBindTexture(GL_TEXTURE_2D, frame.occlusion);
    gl.glDrawArrays(GL_TRIANGLES, 0, 3);
    gl.glBindVertexArray(0);
    program.release();
}

} // namespace scene::render
