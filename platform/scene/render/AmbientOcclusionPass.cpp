/*
 * Turns the frame's depth into an occlusion texture in three full-screen draws, one per step. The
 * view-space z goes into a float target, the occlusion worked out from it into an 8-bit one, and a
 * blur of that into a second 8-bit one. Steps find each other's output by target name in
 * frame.targets, so they must run in order within a frame. Only the last publishes a result, in
 * frame.occlusion.
 */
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

std::string AmbientOcclusionPass::defines(bool occlusion)
{
    // The newline ends the directive, without which source text joined after it would become part
    // of the define.
    return occlusion ? "#define OCCLUSION\n" : "";
}

void AmbientOcclusionPass::runStep(FrameContext &frame, int step)
{
    constexpr const char *viewDepthTarget = "occlusion view depth";
    constexpr const char *occlusionTarget = "occlusion";
    Gl &gl = resources_.gl;
    const Camera &camera = frame.view.camera;
    // Halving rounds down, and the lower bound of 1 keeps a frame one pixel wide or high from
    // asking for an empty target.
    const QSize size(std::max(1, frame.size.width() / 2), std::max(1, frame.size.height() / 2));
    switch (step) {
    case 0: {
        // The view-space z at the occlusion's resolution, so that each of its many lookups is one texel.
        frame.targets.bindIntermediate(viewDepthTarget, size, GL_R32F);
        QOpenGLShaderProgram &depthProgram = resources_.beginFullscreen(shaders::viewDepthFragment(), frame.depth,
                                                                        frame.depthSamples);
        Uniforms depthUniforms(gl, depthProgram);
        depthUniforms.set("u_projection", frame.view.projection);
        // Whole frame texels per target texel, by integer division: a width of 1921 gives a target
        // of 960 and a step of 2, a width of 1 gives 1 and 1.
        depthUniforms.set(
            "u_step", glm::vec2(float(frame.size.width() / size.width()), float(frame.size.height() / size.height())));
        gl.glDrawArrays(GL_TRIANGLES, 0, 3);
        break;
    }
    case 1: {
        frame.targets.bindIntermediate(occlusionTarget, size, GL_R8);
        QOpenGLShaderProgram &program = resources_.beginFullscreen(shaders::ambientOcclusionFragment());
        Uniforms uniforms(gl, program);
        uniforms.set("u_viewDepth", 0);
        uniforms.set("u_viewDepthSize", glm::vec2(float(size.width()), float(size.height())));
        uniforms.set("u_projection", frame.view.projection);
        uniforms.set("u_radius", float(camera.screenSpaceAmbientOcclusionRadius));
        uniforms.set("u_bias", float(camera.screenSpaceAmbientOcclusionBias));
        uniforms.set("u_intensity", float(camera.screenSpaceAmbientOcclusionIntensity));
        resources_.bindTexture(0, frame.targets.intermediateTexture(viewDepthTarget));
        gl.glDrawArrays(GL_TRIANGLES, 0, 3);
        break;
    }
    default: {
        // Blurred once here, at a quarter of the frame's pixels, rather than by four lookups per pixel
        // wherever it is applied.
        const RenderTarget &blurred = frame.targets.bindIntermediate("blurred occlusion", size, GL_R8);
        QOpenGLShaderProgram &blurProgram = resources_.beginFullscreen(shaders::occlusionBlurFragment());
        Uniforms(gl, blurProgram).set("u_occlusion", 0);
        resources_.bindTexture(0, frame.targets.intermediateTexture(occlusionTarget));
        gl.glDrawArrays(GL_TRIANGLES, 0, 3);
        blurProgram.release();
        // Set only once the blur is drawn; later passes compare it with 0 to choose their
        // program's defines.
        frame.occlusion = blurred.texture;
        break;
    }
    }
    gl.glBindVertexArray(0);
}

} // namespace scene::render
