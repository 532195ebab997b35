/*
 * Measures a frame's mean log2 luminance on the GPU by drawing a 64 x 64 texture and reducing it
 * to one texel through its mip levels, then moves a one-texel state towards it. The two state
 * textures swap roles in each update(): one is read as the previous state while the other is
 * written and becomes exposure(). A copy of the state travels through a pixel buffer to
 * readBack(), which polls its fence in a later update() and decides only whether the exposure is
 * still settling.
 */
#include "platform/scene/render/ExposureAdaptation.h"

#include "platform/scene/Camera.h"
#include "platform/scene/render/Uniforms.h"

#include <algorithm>
#include <cmath>

namespace scene::render {

namespace {

constexpr int luminanceSize = 64;
constexpr int luminanceLevels = 7; // 64 down to 1
// The luminance a settled exposure brings the mean to.
constexpr double middleGrey = 0.18;
// A settled exposure is within this many stops of its target.
constexpr float settledStops = 0.01f;

// Averages logarithms, so a few very bright pixels weigh less than in a plain mean; the floor of
// 1e-5 keeps black away from log2(0).
const char *const luminanceFragment = R"(#version 330 core
in vec2 v_clip;
out vec4 fragColor;
uniform sampler2D u_color;
void main()
{
    vec2 uv = v_clip * 0.5 + 0.5;
    vec2 quarter = vec2(0.25 / 64.0); // of a cell
    float sum = 0.0;
    for (int y = -1; y <= 1; y += 2)
        for (int x = -1; x <= 1; x += 2) {
            vec3 c = texture(u_color, uv + vec2(x, y) * quarter).rgb;
            sum += log2(max(dot(c, vec3(0.2126, 0.7152, 0.0722)), 1e-5));
        }
    fragColor = vec4(sum / 4.0);
}
)";

// Middle grey is log2(0.18), about -2.47. A mean luminance of 0.72 gives a target of -0.47, two
// stops above, and a settled factor of exp2(-2) = 0.25, which brings 0.72 back to 0.18 if the
// range allows -2. At a rate of 1, about 37% of the gap is left after one second.
const char *const adaptFragment = R"(#version 330 core
out vec4 fragColor;
uniform sampler2D u_luminance;
uniform float u_meanLevel;
uniform sampler2D u_previous;
uniform bool u_restart;
uniform float u_elapsed;      // seconds since the previous state, or since scene time 0
uniform float u_middleGrey;   // log2
uniform vec2 u_exposureRange; // stops
uniform float u_brightening;  // per second
uniform float u_darkening;
void main()
{
    float target = clamp(textureLod(u_luminance, vec2(0.5), u_meanLevel).r, u_middleGrey - u_exposureRange.y,
                         u_middleGrey - u_exposureRange.x);
    float previous = u_restart ? u_middleGrey : texelFetch(u_previous, ivec2(0), 0).r;
    float rate = target > previous ? u_brightening : u_darkening;
    float adapted = mix(target, previous, exp(-max(rate, 0.0) * u_elapsed)); // previous itself after no time
    float exposure = exp2(clamp(u_middleGrey - adapted, u_exposureRange.x, u_exposureRange.y));
    fragColor = vec4(adapted, target, exposure, 1.0);
}
)";

} // namespace

ExposureAdaptation::ExposureAdaptation(const FullscreenPass &pass) : pass_(pass)
{
    Gl &gl = pass_.gl();
    gl.glGenTextures(1, &luminance_);
    gl.glBindTexture(GL_TEXTURE_2D, luminance_);
    for (int level = 0; level < luminanceLevels; ++level)
        gl.glTexImage2D(GL_TEXTURE_2D, level, GL_R16F, luminanceSize >> level, luminanceSize >> level, 0, GL_RED,
                        GL_FLOAT, nullptr);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, luminanceLevels - 1);
    // Nearest filtering makes textureLod return the one texel of the mean level unblended.
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST_MIPMAP_NEAREST);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    luminanceFramebuffer_ = pass_.makeFramebuffer(luminance_);
    for (int i = 0; i < 2; ++i) {
        states_[i] = pass_.makeTexture({1, 1}, GL_RGBA32F);
        stateFramebuffers_[i] = pass_.makeFramebuffer(states_[i]);
    }
    gl.glGenBuffers(1, &readBuffer_);
    gl.glBindBuffer(GL_PIXEL_PACK_BUFFER, readBuffer_);
    gl.glBufferData(GL_PIXEL_PACK_BUFFER, 4 * sizeof(float), nullptr, GL_STREAM_READ);
    gl.glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
}

ExposureAdaptation::~ExposureAdaptation()
{
    Gl &gl = pass_.gl();
    if (readFence_)
        gl.glDeleteSync(readFence_);
    gl.glDeleteBuffers(1, &readBuffer_);
    gl.glDeleteFramebuffers(2, stateFramebuffers_);
    gl.glDeleteTextures(2, states_);
    gl.glDeleteFramebuffers(1, &luminanceFramebuffer_);
    gl.glDeleteTextures(1, &luminance_);
}

void ExposureAdaptation::update(GLuint color, const Camera &camera, double sceneTime)
{
    Gl &gl = pass_.gl();
    // Comes first, so that a finished read frees the fence and this same call can start the next
    // one.
    readBack();

    QOpenGLShaderProgram &measure = pass_.begin(luminanceFramebuffer_, {luminanceSize, luminanceSize}, luminanceFragment);
    Uniforms(gl, measure).set("u_color", 0);
    pass_.bindTexture(0, color);
    pass_.draw();
    gl.glBindTexture(GL_TEXTURE_2D, luminance_);
    gl.glGenerateMipmap(GL_TEXTURE_2D);

    const bool restart = !hasState_ || sceneTime < lastTime_;
    // Going from time 5 back to 3 restarts from middle grey with 3 seconds elapsed, not with -2.
    const double elapsed = restart ? std::max(sceneTime, 0.0) : sceneTime - lastTime_;
    hasState_ = true;
    lastTime_ = sceneTime;
    const int previous = current_;
    current_ = 1 - current_;
    QOpenGLShaderProgram &adapt = pass_.begin(stateFramebuffers_[current_], {1, 1}, adaptFragment);
    Uniforms uniforms(gl, adapt);
    uniforms.set("u_luminance", 0);
    uniforms.set("u_meanLevel", float(luminanceLevels - 1));
    uniforms.set("u_previous", 1);
    uniforms.set("u_restart", restart);
    uniforms.set("u_elapsed", float(elapsed));
    uniforms.set("u_middleGrey", float(std::log2(middleGrey)));
    // GLSL leaves clamp undefined when its minimum exceeds its maximum, so the upper end is raised
    // to the lower one.
    uniforms.set("u_exposureRange", glm::vec2(camera.minimumExposure, std::max(camera.minimumExposure, camera.maximumExposure)));
    uniforms.set("u_brightening", float(camera.exposureAdaptationBrighteningSpeedFactor));
    uniforms.set("u_darkening", float(camera.exposureAdaptationDarkeningSpeedFactor));
    pass_.bindTexture(1, states_[previous]);
    pass_.bindTexture(0, luminance_);
    pass_.draw();

    // One read at a time: while the fence stands, the buffer still belongs to the earlier copy and
    // must not be overwritten.
    if (!readFence_) {
        gl.glBindBuffer(GL_PIXEL_PACK_BUFFER, readBuffer_);
        // With a pack buffer bound, null is an offset into it, and the call returns without
        // waiting for the pixels.
        gl.glReadPixels(0, 0, 1, 1, GL_RGBA, GL_FLOAT, nullptr);
        gl.glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
        readFence_ = gl.glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    }
}

void ExposureAdaptation::readBack()
{
    Gl &gl = pass_.gl();
    if (!readFence_)
        return;
    const GLenum status = gl.glClientWaitSync(readFence_, 0, 0);
    if (status != GL_ALREADY_SIGNALED && status != GL_CONDITION_SATISFIED)
        return;
    gl.glDeleteSync(readFence_);
    readFence_ = nullptr;
    gl.glBindBuffer(GL_PIXEL_PACK_BUFFER, readBuffer_);
    if (const auto *state = static_cast<const float *>(gl.glMapBufferRange(GL_PIXEL_PACK_BUFFER, 0, 4 * sizeof(float), GL_MAP_READ_BIT))) {
        // Adapted value and target are both log2, so their difference is in stops. If mapping
        // fails, the former answer stands.
        settling_ = std::abs(state[0] - state[1]) > settledStops;
        gl.glUnmapBuffer(GL_PIXEL_PACK_BUFFER);
    }
    // Left bound, the buffer would make later reads take their pointers for offsets.
    gl.glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
}

} // namespace scene::render
