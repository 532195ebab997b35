#include "platform/scene/render/DepthOfFieldPass.h"

#include "platform/scene/render/AmbientOcclusionPass.h"
#include "platform/scene/render/ApertureSamples.h"
#include "platform/scene/render/CircleOfConfusion.h"
#include "platform/scene/render/FrameTargets.h"
#include "platform/scene/render/ShaderSources.h"
#include "platform/scene/render/Uniforms.h"

#include <QOpenGLShaderProgram>

#include <glm/matrix.hpp>

#include <algorithm>
#include <cmath>

namespace scene::render {

namespace {

constexpr int maxRings = 4;
static_assert(1 + 4 * maxRings * (maxRings + 1) == 81, "the gather program's sample array");

// Half resolution: the average colour of each 2 x 2 block, with its ambient occlusion, and the blur
// of its nearest depth.
const char *prepareFragment()
{
    static const QByteArray text = shaders::load(QStringLiteral(":/shaders/render/depth-of-field-prepare.frag"));
    return text.constData();
}

// Scatter as gather: a sample adds to the pixel when its own blur disc, shaped like the aperture,
// reaches the pixel. What lies behind the pixel reaches no further than the pixel's own blur, so that
// a sharp foreground keeps its edges.
const char *gatherFragment()
{
    static const QByteArray text = shaders::load(QStringLiteral(":/shaders/render/depth-of-field-gather.frag"));
    return text.constData();
}

// Full resolution: the blur over the sharp frame, by the pixel's own blur or a nearer one covering it.
// The occlusion that tone mapping applies later (the same lookup here) is divided out of the
// blur, which has its occlusion already.
const char *compositeFragment()
{
    static const QByteArray text = shaders::load(QStringLiteral(":/shaders/render/depth-of-field-composite.frag"));
    return text.constData();
}

} // namespace

bool DepthOfFieldPass::isEnabled(const FrameContext &frame) const
{
    // A thin lens has no meaning for a parallel projection.
    return frame.view.camera.wantsDepthOfField && !frame.view.camera.usesOrthographicProjection;
}

void DepthOfFieldPass::runStep(FrameContext &frame, int step)
{
    constexpr const char *preparedTarget = "depth of field prepared";
    constexpr const char *blurredTarget = "depth of field blurred";
    Gl &gl = resources_.gl;
    const Camera &camera = frame.view.camera;
    const QSize half(std::max(1, frame.size.width() / 2), std::max(1, frame.size.height() / 2));
    const glm::mat4 inverseProjection = glm::inverse(frame.view.projection);
    // Radii in half-resolution pixels until the composite.
    const CircleOfConfusion lens = CircleOfConfusion::of(camera, double(half.height()));
    const float maxRadius = float(std::max(1.0, maximumRadius * half.height()));
    const auto setLens = [&](Uniforms &uniforms, float scale) {
        uniforms.set("u_inverseProjection", inverseProjection);
        uniforms.set("u_radiusAtInfinity", float(lens.radiusAtInfinity) * scale);
        uniforms.set("u_focusDistance", float(lens.focusDistance));
        uniforms.set("u_maxRadius", maxRadius * scale);
    };
    const std::string occlusion = AmbientOcclusionPass::defines(frame.occlusion != 0);
    const auto setOcclusion = [&](Uniforms &uniforms, int unit) {
        if (!frame.occlusion)
            return;
        uniforms.set("u_occlusion", unit);
        resources_.bindTexture(unit, frame.occlusion);
    };

    switch (step) {
    case 0: {
        frame.targets.bindIntermediate(preparedTarget, half, GL_RGBA16F);
        QOpenGLShaderProgram &prepare = resources_.beginFullscreen(prepareFragment(), occlusion);
        Uniforms prepareUniforms(gl, prepare);
        setLens(prepareUniforms, 1);
        prepareUniforms.set("u_color", 0);
        prepareUniforms.set("u_depth", 1);
        setOcclusion(prepareUniforms, 2);
        resources_.bindTexture(1, frame.depth);
        resources_.bindTexture(0, frame.color);
        gl.glDrawArrays(GL_TRIANGLES, 0, 3);
        break;
    }
    case 1: {
        // Rings about a pixel and a half apart, at most four: beyond, the blur takes the gaps.
        const int rings = std::clamp(int(std::ceil(maxRadius / 1.5f)), 1, maxRings);
        const std::vector<glm::vec3> samples = apertureSamples(camera.apertureBladeCount, rings);
        frame.targets.bindIntermediate(blurredTarget, half, GL_RGBA16F);
        QOpenGLShaderProgram &gather = resources_.beginFullscreen(gatherFragment());
        Uniforms gatherUniforms(gl, gather);
        gatherUniforms.set("u_prepared", 0);
        gatherUniforms.setArray("u_samples", samples);
        gatherUniforms.set("u_sampleCount", int(samples.size()));
        gatherUniforms.set("u_maxRadius", maxRadius);
        resources_.bindTexture(0, frame.targets.intermediateTexture(preparedTarget));
        gl.glDrawArrays(GL_TRIANGLES, 0, 3);
        break;
    }
    default: {
        const RenderTarget &result = frame.targets.bindIntermediate("depth of field", frame.size, GL_RGBA16F);
        QOpenGLShaderProgram &composite = resources_.beginFullscreen(compositeFragment(), occlusion);
        Uniforms compositeUniforms(gl, composite);
        setLens(compositeUniforms, float(frame.size.height()) / float(half.height()));
        compositeUniforms.set("u_color", 0);
        compositeUniforms.set("u_blurred", 1);
        compositeUniforms.set("u_depth", 2);
        setOcclusion(compositeUniforms, 3);
        resources_.bindTexture(2, frame.depth);
        resources_.bindTexture(1, frame.targets.intermediateTexture(blurredTarget));
        resources_.bindTexture(0, frame.color);
        gl.glDrawArrays(GL_TRIANGLES, 0, 3);
        composite.release();
        frame.color = result.texture;
        break;
    }
    }
    gl.glBindVertexArray(0);
}

} // namespace scene::render
