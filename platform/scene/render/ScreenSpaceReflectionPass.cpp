/*
 * Draws reflections in two fullscreen draws. Step 0 marches at half size into an intermediate
 * target, and step 1 combines that target with the frame's color at full size and makes the result
 * the frame's new color. The steps share nothing but that intermediate, found again by name, so
 * step 0 must have run for the same frame before step 1.
 */
#include "platform/scene/render/ScreenSpaceReflectionPass.h"

#include "platform/scene/render/EnvironmentLighting.h"
#include "platform/scene/render/FrameTargets.h"
#include "platform/scene/render/ShaderSources.h"
#include "platform/scene/render/TextureCache.h"
#include "platform/scene/render/Uniforms.h"

#include <QOpenGLShaderProgram>

#include <glm/matrix.hpp>

#include <algorithm>

namespace scene::render {

namespace {

// Surfaces rougher than this reflect nothing on screen.
constexpr float maxRoughness = 0.6f;

// Full resolution: the frame plus the reflection, blurred over the march's pattern, by the pixel's
// reflectance.
const char *applyFragment()
{
    // Loaded on the first call; being static, the bytes outlive the call, so the returned pointer
    // stays valid and is the same each time.
    static const QByteArray text = shaders::load(QStringLiteral(":/shaders/render/reflection-apply.frag"));
    return text.constData();
}

} // namespace

void ScreenSpaceReflectionPass::runStep(FrameContext &frame, int step)
{
    constexpr const char *marchTarget = "reflections march";
    // isEnabled looks only at the scene's flag, so a frame can arrive without reflectance; both
    // steps then leave frame.color as it was.
    if (!frame.reflectance)
        return;
    Gl &gl = resources_.gl;
    if (step == 0) {
        // A 1281 by 721 frame marches at 640 by 360; the lower bound of 1 keeps a frame one pixel
        // wide from asking for an empty target.
        const QSize half(std::max(1, frame.size.width() / 2), std::max(1, frame.size.height() / 2));
        // Used only to tell the shader whether there is an environment; the map sampled is the
        // prefiltered one.
        const GLuint environment = resources_.textures.texture(frame.scene.lightingEnvironment.contents,
                                                               ColorSpace::srgb);
        frame.targets.bindIntermediate(marchTarget, half, GL_RGBA16F);
        QOpenGLShaderProgram &march = resources_.beginFullscreen(shaders::reflectionMarchFragment());
        Uniforms uniforms(gl, march);
        uniforms.set("u_color", 0);
        uniforms.set("u_depth", 1);
        uniforms.set("u_reflectance", 2);
        uniforms.set("u_prefilteredMap", 3);
        uniforms.set("u_projection", frame.view.projection);
        // The transpose of a pure rotation is its inverse, so this turns view directions into
        // world ones as long as the view matrix has no scale.
        uniforms.set("u_viewToWorld", glm::transpose(glm::mat3(frame.view.view)));
        uniforms.set("u_hasEnvironment", environment != 0);
        uniforms.set("u_prefilteredLevels", float(EnvironmentLighting::prefilteredLevels));
        uniforms.set("u_environmentIntensity", frame.scene.lightingEnvironment.intensity.presented());
        uniforms.set("u_maxRoughness", maxRoughness);
        gl.glActiveTexture(GL_TEXTURE3);
        gl.glBindTexture(GL_TEXTURE_CUBE_MAP, resources_.environment.prefilteredMap());
        resources_.bindTexture(2, frame.reflectance);
        resources_.bindTexture(1, frame.depth);
        resources_.bindTexture(0, frame.color);
        gl.glDrawArrays(GL_TRIANGLES, 0, 3);
        gl.glBindVertexArray(0);
        return;
    }
    // A target of its own, since this draw samples frame.color and GL leaves reading a texture
    // while drawing into it undefined.
    const RenderTarget &result = frame.targets.bindIntermediate("reflections", frame.size, GL_RGBA16F);
    QOpenGLShaderProgram &apply = resources_.beginFullscreen(applyFragment());
    Uniforms applyUniforms(gl, apply);
    applyUniforms.set("u_color", 0);
    applyUniforms.set("u_reflected", 1);
    applyUniforms.set("u_reflectance", 2);
    resources_.bindTexture(2, frame.reflectance);
    resources_.bindTexture(1, frame.targets.intermediateTexture(marchTarget));
    resources_.bindTexture(0, frame.color);
    gl.glDrawArrays(GL_TRIANGLES, 0, 3);
    gl.glBindVertexArray(0);
    apply.release();
    // Whatever reads frame.color after this step gets the picture with reflections.
    frame.color = result.texture;
}

} // namespace scene::render
