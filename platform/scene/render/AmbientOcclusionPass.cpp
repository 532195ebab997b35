#include "platform/scene/render/AmbientOcclusionPass.h"

#include "platform/scene/render/FrameTargets.h"
#include "platform/scene/render/ShaderSources.h"
#include "platform/scene/render/Uniforms.h"

#include <QOpenGLShaderProgram>

#include <algorithm>

namespace scene::render {

bool AmbientOcclusionPass::isEnabled(const FrameContext &frame) const
{
    return frame.view.camera.screenSpaceAmbientOcclusionIntensity > 0;
}

void AmbientOcclusionPass::run(FrameContext &frame)
{
    Gl &gl = resources_.gl;
    const Camera &camera = frame.view.camera;
    const QSize size(std::max(1, frame.size.width() / 2), std::max(1, frame.size.height() / 2));
    const RenderTarget &target = frame.targets.bindIntermediate("occlusion", size, GL_R8);
    QOpenGLShaderProgram &program = resources_.beginFullscreen(shaders::ambientOcclusionFragment);
    Uniforms uniforms(gl, program);
    uniforms.set("u_depth", 0);
    uniforms.set("u_projection", frame.view.projection);
    uniforms.set("u_radius", float(camera.screenSpaceAmbientOcclusionRadius));
    uniforms.set("u_bias", float(camera.screenSpaceAmbientOcclusionBias));
    uniforms.set("u_intensity", float(camera.screenSpaceAmbientOcclusionIntensity));
    gl.glActiveTexture(GL_TEXTURE0);
    gl.glBindTexture(GL_TEXTURE_2D, frame.depth);
    gl.glDrawArrays(GL_TRIANGLES, 0, 3);
    gl.glBindVertexArray(0);
    program.release();
    frame.occlusion = target.texture;
}

} // namespace scene::render
