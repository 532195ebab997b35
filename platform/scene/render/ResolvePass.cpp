/*
 * Fills the single-sample HDR image with two fullscreen draws into one target. The first combines
 * the scene's samples and, with a background image, marks uncovered pixels in depth; the second
 * reads that depth and the stored coverage to put the image beneath. The frame's handles then move
 * to the resolved buffers, so later passes read those without knowing a resolve took place.
 */
#include "platform/scene/render/ResolvePass.h"

#include "platform/scene/render/FrameTargets.h"
#include "platform/scene/render/ShaderSources.h"
#include "platform/scene/render/Uniforms.h"

#include <QOpenGLShaderProgram>

namespace scene::render {

void ResolvePass::run(FrameContext &frame)
{
    Gl &gl = resources_.gl;
    frame.targets.bindResolvedColor();
    QOpenGLShaderProgram &program = resources_.beginFullscreen(
        shaders::resolveFragment(), frame.color, frame.imageSamples, frame.sky ? "#define COVERAGE_DEPTH\n" : "");
    // OpenGL writes depth only while the depth test is on, so the test is enabled with a
    // comparison that always passes.
    if (frame.sky) {
        gl.glEnable(GL_DEPTH_TEST);
        gl.glDepthFunc(GL_ALWAYS);
        gl.glDepthMask(GL_TRUE);
    }
    gl.glDrawArrays(GL_TRIANGLES, 0, 3);
    program.release();
    if (frame.sky)
        drawBackground(frame);
    gl.glBindVertexArray(0);

    frame.targets.resolve(resolvesDepth);
    frame.color = frame.targets.resolvedColor();
    frame.reflectance = frame.targets.resolvedReflectance();
    frame.imageSamples = 1;
    // Otherwise depth and its sample count both stay those of the scene's buffers.
    if (resolvesDepth) {
        frame.depth = frame.targets.resolvedDepth();
        frame.depthSamples = 1;
    }
}

void ResolvePass::drawBackground(const FrameContext &frame)
{
    Gl &gl = resources_.gl;
    QOpenGLShaderProgram &program = resources_.beginFullscreen(shaders::backgroundFragment());
    Uniforms uniforms(gl, program);
    glm::mat4 rotation = frame.view.view;
    // Without the translation the image turns with the camera but does not shift when it moves.
    rotation[3] = glm::vec4(0, 0, 0, 1);
    uniforms.set("u_inverseViewProjection", glm::inverse(frame.view.projection * rotation));
    uniforms.set("u_intensity", frame.scene.background.intensity.presented());
    uniforms.set("u_image", 0);
    resources_.bindTexture(0, frame.sky);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // On the far plane, where the resolve left depth 1; under the scene by what it leaves uncovered.
    gl.glEnable(GL_DEPTH_TEST);
    gl.glDepthFunc(GL_LEQUAL);
    gl.glDepthMask(GL_FALSE);
    gl.glEnable(GL_BLEND);
    // Adds the image times one minus the coverage and keeps the stored alpha: at coverage 0.25 the
    // image contributes three quarters.
    gl.glBlendFuncSeparate(GL_ONE_MINUS_DST_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    gl.glDrawArrays(GL_TRIANGLES, 0, 3);
    gl.glDisable(GL_BLEND);
    gl.glDisable(GL_DEPTH_TEST);
    gl.glDepthMask(GL_TRUE);
    program.release();
}

} // namespace scene::render
