#include "platform/scene/render/DepthOfFieldPass.h"

#include "platform/scene/render/AmbientOcclusionPass.h"
#include "platform/scene/render/ApertureSamples.h"
#include "platform/scene/render/CircleOfConfusion.h"
#include "platform/scene/render/FrameTargets.h"
#include "platform/scene/render/Uniforms.h"

#include <QOpenGLShaderProgram>

#include <glm/matrix.hpp>

#include <algorithm>
#include <cmath>

namespace scene::render {

namespace {

constexpr int maxRings = 4;
static_assert(1 + 4 * maxRings * (maxRings + 1) == 81, "the gather program's sample array");

// Signed blur radius of a depth-buffer value, in the pixels u_radiusAtInfinity is given in.
#define PELMOX_BLUR_RADIUS                                                                                \
    "uniform mat4 u_inverseProjection;\n"                                                                \
    "uniform float u_radiusAtInfinity;\n"                                                                \
    "uniform float u_focusDistance;\n"                                                                   \
    "uniform float u_maxRadius;\n"                                                                       \
    "float blurRadius(vec2 uv, float depth) {\n"                                                         \
    "    vec4 p = u_inverseProjection * vec4(vec3(uv, depth) * 2.0 - 1.0, 1.0);\n"                       \
    "    float distance = max(-p.z / p.w, 1e-4);\n"                                                      \
    "    return clamp(u_radiusAtInfinity * (1.0 - u_focusDistance / distance), -u_maxRadius, u_maxRadius);\n" \
    "}\n"

// The ambient occlusion at uv, with OCCLUSION defined (AmbientOcclusionPass::defines); 1 without.
#define PELMOX_OCCLUSION                                                                                  \
    "#ifdef OCCLUSION\n"                                                                                  \
    "uniform sampler2D u_occlusion;\n"                                                                    \
    "float occlusion(vec2 uv) { return texture(u_occlusion, uv).r; }\n"                                   \
    "#else\n"                                                                                             \
    "float occlusion(vec2 uv) { return 1.0; }\n"                                                          \
    "#endif\n"

// Half resolution: the average colour of each 2 x 2 block, with its ambient occlusion, and the blur
// of its nearest depth.
const char *const prepareFragment = "#version 330 core\n" PELMOX_BLUR_RADIUS PELMOX_OCCLUSION R"(
in vec2 v_clip;
out vec4 fragColor;
uniform sampler2D u_color;
uniform sampler2D u_depth;
void main()
{
    vec2 uv = v_clip * 0.5 + 0.5;
    ivec2 p = ivec2(gl_FragCoord.xy) * 2;
    ivec2 last = textureSize(u_depth, 0) - 1;
    float depth = 1.0;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            depth = min(depth, texelFetch(u_depth, min(p + ivec2(x, y), last), 0).r);
    fragColor = vec4(max(texture(u_color, uv).rgb, vec3(0.0)) * occlusion(uv), blurRadius(uv, depth));
}
)";

// Scatter as gather: a sample adds to the pixel when its own blur disc, shaped like the aperture,
// reaches the pixel. What lies behind the pixel reaches no further than the pixel's own blur, so that
// a sharp foreground keeps its edges.
const char *const gatherFragment = R"(#version 330 core
in vec2 v_clip;
out vec4 fragColor;
uniform sampler2D u_prepared;
uniform vec3 u_samples[81]; // 1 + 8 (1 + 2 + ... + maxRings)
uniform int u_sampleCount;
uniform float u_maxRadius;
void main()
{
    vec2 texel = 1.0 / vec2(textureSize(u_prepared, 0));
    vec2 uv = v_clip * 0.5 + 0.5;
    vec4 centre = texture(u_prepared, uv);
    float centreRadius = abs(centre.a);
    vec3 sum = vec3(0.0);
    float weight = 0.0;
    float nearer = 0.0;
    for (int i = 0; i < u_sampleCount; ++i) {
        vec3 s = u_samples[i];
        vec4 colour = textureLod(u_prepared, uv + s.xy * u_maxRadius * texel, 0.0);
        float radius = colour.a > centre.a ? min(abs(colour.a), centreRadius) : abs(colour.a);
        float w = clamp(radius - s.z * u_maxRadius + 1.0, 0.0, 1.0);
        sum += colour.rgb * w;
        weight += w;
        if (colour.a < centre.a - 1.0)
            nearer += w;
    }
    fragColor = vec4(sum / weight, clamp(2.0 * nearer / weight, 0.0, 1.0));
}
)";

// Full resolution: the blur over the sharp frame, by the pixel's own blur or a nearer one covering it.
// The occlusion that tone mapping applies later (the same lookup here) is divided out of the
// blur, which has its occlusion already.
const char *const compositeFragment = "#version 330 core\n" PELMOX_BLUR_RADIUS PELMOX_OCCLUSION R"(
in vec2 v_clip;
out vec4 fragColor;
uniform sampler2D u_color;
uniform sampler2D u_blurred;
uniform sampler2D u_depth;
void main()
{
    vec2 uv = v_clip * 0.5 + 0.5;
    vec4 blurred = texture(u_blurred, uv);
    float own = smoothstep(0.5, 1.5, abs(blurRadius(uv, texture(u_depth, uv).r)));
    vec3 sharp = texture(u_color, uv).rgb;
    fragColor = vec4(mix(sharp, blurred.rgb / max(occlusion(uv), 1e-3), max(own, blurred.a)), 1.0);
}
)";

} // namespace

bool DepthOfFieldPass::isEnabled(const FrameContext &frame) const
{
    // A thin lens has no meaning for a parallel projection.
    return frame.view.camera.wantsDepthOfField && !frame.view.camera.usesOrthographicProjection;
}

void DepthOfFieldPass::run(FrameContext &frame)
{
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

    const GLuint prepared = frame.targets.bindIntermediate("depth of field prepared", half, GL_RGBA16F).texture;
    QOpenGLShaderProgram &prepare = resources_.beginFullscreen(prepareFragment, occlusion);
    Uniforms prepareUniforms(gl, prepare);
    setLens(prepareUniforms, 1);
    prepareUniforms.set("u_color", 0);
    prepareUniforms.set("u_depth", 1);
    setOcclusion(prepareUniforms, 2);
    resources_.bindTexture(1, frame.depth);
    resources_.bindTexture(0, frame.color);
    gl.glDrawArrays(GL_TRIANGLES, 0, 3);

    // Rings about a pixel and a half apart, at most four: beyond, the blur takes the gaps.
    const int rings = std::clamp(int(std::ceil(maxRadius / 1.5f)), 1, maxRings);
    const std::vector<glm::vec3> samples = apertureSamples(camera.apertureBladeCount, rings);
    const GLuint blurred = frame.targets.bindIntermediate("depth of field blurred", half, GL_RGBA16F).texture;
    QOpenGLShaderProgram &gather = resources_.beginFullscreen(gatherFragment);
    Uniforms gatherUniforms(gl, gather);
    gatherUniforms.set("u_prepared", 0);
    gatherUniforms.setArray("u_samples", samples);
    gatherUniforms.set("u_sampleCount", int(samples.size()));
    gatherUniforms.set("u_maxRadius", maxRadius);
    resources_.bindTexture(0, prepared);
    gl.glDrawArrays(GL_TRIANGLES, 0, 3);

    const RenderTarget &result = frame.targets.bindIntermediate("depth of field", frame.size, GL_RGBA16F);
    QOpenGLShaderProgram &composite = resources_.beginFullscreen(compositeFragment, occlusion);
    Uniforms compositeUniforms(gl, composite);
    setLens(compositeUniforms, float(frame.size.height()) / float(half.height()));
    compositeUniforms.set("u_color", 0);
    compositeUniforms.set("u_blurred", 1);
    compositeUniforms.set("u_depth", 2);
    setOcclusion(compositeUniforms, 3);
    resources_.bindTexture(2, frame.depth);
    resources_.bindTexture(1, blurred);
    resources_.bindTexture(0, frame.color);
    gl.glDrawArrays(GL_TRIANGLES, 0, 3);
    gl.glBindVertexArray(0);
    composite.release();
    frame.color = result.texture;
}

} // namespace scene::render
