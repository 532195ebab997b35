#include "platform/scene/render/ExposureAdaptationPass.h"

#include "platform/scene/render/ShaderSources.h"
#include "platform/scene/render/Uniforms.h"

#include <QOpenGLShaderProgram>

#include <algorithm>
#include <cmath>
#include <utility>

namespace scene::render {

namespace {

// The luminance target: the 64 x 64 cells of shaders::luminanceFragment() in rows of 512. A software
// rasteriser gives each 64 x 64 tile of a target to one of its threads: eight tiles in a row are
// shaded at once where a square of 64 would be shaded by one thread.
constexpr QSize luminanceSize{512, 8};
// The luminance a settled exposure brings the mean to.
constexpr double middleGrey = 0.18;
// A settled exposure is within this many stops of its target.
constexpr float settledStops = 0.01f;
// Time given to a frame asked to settle: long enough for any speed to reach its target.
constexpr double settlingSeconds = 3600;

const char *adaptFragment()
{
    static const QByteArray text = shaders::load(QStringLiteral(":/shaders/render/exposure-adapt.frag"));
    return text.constData();
}

GLuint makeTexture(Gl &gl, QSize size, GLenum format)
{
    GLuint texture = 0;
    gl.glGenTextures(1, &texture);
    gl.glBindTexture(GL_TEXTURE_2D, texture);
    gl.glTexImage2D(GL_TEXTURE_2D, 0, GLint(format), size.width(), size.height(), 0, GL_RGBA, GL_FLOAT, nullptr);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return texture;
}

GLuint makeFramebuffer(Gl &gl, GLuint texture)
{
    GLuint framebuffer = 0;
    gl.glGenFramebuffers(1, &framebuffer);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    return framebuffer;
}

} // namespace

void ExposureAdaptationPass::makeTargets()
{
    Gl &gl = resources_.gl;
    luminance_ = makeTexture(gl, luminanceSize, GL_R16F);
    luminanceFramebuffer_ = makeFramebuffer(gl, luminance_);
    for (int i = 0; i < 2; ++i) {
        states_[i] = makeTexture(gl, {1, 1}, GL_RGBA32F);
        stateFramebuffers_[i] = makeFramebuffer(gl, states_[i]);
    }
}

ExposureAdaptationPass::~ExposureAdaptationPass()
{
    if (!luminance_)
        return;
    Gl &gl = resources_.gl;
    if (readFence_)
        gl.glDeleteSync(readFence_);
    gl.glDeleteFramebuffers(2, stateFramebuffers_);
    gl.glDeleteTextures(2, states_);
    gl.glDeleteFramebuffers(1, &luminanceFramebuffer_);
    gl.glDeleteTextures(1, &luminance_);
}

bool ExposureAdaptationPass::isEnabled(const FrameContext &frame) const
{
    return frame.view.camera.wantsHDR && frame.view.camera.wantsExposureAdaptation;
}

std::string ExposureAdaptationPass::defines(bool adaptsExposure)
{
    return adaptsExposure ? "#define ADAPTED_EXPOSURE\n" : "";
}

void ExposureAdaptationPass::bindAdaptedExposure(Gl &gl, Uniforms &uniforms, GLuint adaptedExposure, int unit)
{
    if (!adaptedExposure)
        return;
    uniforms.set("u_adaptedExposure", unit);
    gl.glActiveTexture(GL_TEXTURE0 + GLenum(unit));
    gl.glBindTexture(GL_TEXTURE_2D, adaptedExposure);
}

void ExposureAdaptationPass::run(FrameContext &frame)
{
    Gl &gl = resources_.gl;
    const Camera &camera = frame.view.camera;
    if (!luminance_)
        makeTargets();
    ++frames_;
    if (!askedForFrame_)
        verifyFrom_ = frames_;
    readBack();

    gl.glBindFramebuffer(GL_FRAMEBUFFER, luminanceFramebuffer_);
    gl.glViewport(0, 0, luminanceSize.width(), luminanceSize.height());
    resources_.beginFullscreen(shaders::luminanceFragment(), frame.color, frame.imageSamples);
    gl.glDrawArrays(GL_TRIANGLES, 0, 3);

    const double sceneTime = frame.sceneTime;
    const bool settles = std::exchange(settlesNextFrame_, false);
    const bool restart = settles || !hasState_ || sceneTime < lastTime_;
    const double elapsed = settles ? settlingSeconds : restart ? std::max(sceneTime, 0.0) : sceneTime - lastTime_;
    hasState_ = true;
    lastTime_ = sceneTime;
    const int previous = current_;
    current_ = 1 - current_;
    gl.glBindFramebuffer(GL_FRAMEBUFFER, stateFramebuffers_[current_]);
    gl.glViewport(0, 0, 1, 1);
    QOpenGLShaderProgram &adapt = resources_.beginFullscreen(adaptFragment());
    Uniforms uniforms(gl, adapt);
    uniforms.set("u_luminance", 0);
    uniforms.set("u_previous", 1);
    uniforms.set("u_restart", restart);
    uniforms.set("u_elapsed", float(elapsed));
    uniforms.set("u_middleGrey", float(std::log2(middleGrey)));
    uniforms.set("u_exposureRange",
                 glm::vec2(camera.minimumExposure, std::max(camera.minimumExposure, camera.maximumExposure)));
    uniforms.set("u_brightening", float(camera.exposureAdaptationBrighteningSpeedFactor));
    uniforms.set("u_darkening", float(camera.exposureAdaptationDarkeningSpeedFactor));
    resources_.bindTexture(1, states_[previous]);
    resources_.bindTexture(0, luminance_);
    gl.glDrawArrays(GL_TRIANGLES, 0, 3);
    gl.glBindVertexArray(0);
    adapt.release();

    if (!readFence_) {
        readFence_ = gl.glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
        readingFrame_ = frames_;
        readingState_ = current_;
    }
    frame.adaptedExposure = states_[current_];
    // Frames go on while the exposure moves, and until a state read back shows that what the last
    // outside change brought has settled.
    askedForFrame_ = !isSettled();
    frame.wantsNextFrame = frame.wantsNextFrame || askedForFrame_;
}

bool ExposureAdaptationPass::copyState(GLuint framebuffer) const
{
    if (!hasState_)
        return false;
    Gl &gl = resources_.gl;
    gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, stateFramebuffers_[current_]);
    gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    gl.glDisable(GL_SCISSOR_TEST);
    gl.glBlitFramebuffer(0, 0, 1, 1, 0, 0, 1, 1, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    return true;
}

bool ExposureAdaptationPass::isSettled() const
{
    return last_.frame >= verifyFrom_ && last_.settled(settledStops) && beforeLast_.settled(settledStops)
           && std::abs(last_.target - beforeLast_.target) <= settledStops;
}

void ExposureAdaptationPass::readBack()
{
    Gl &gl = resources_.gl;
    if (!readFence_)
        return;
    // Read only once the GL is done with the state, so that reading waits for nothing; give up when
    // this frame is about to write that state again.
    const GLenum status = gl.glClientWaitSync(readFence_, 0, 0);
    if (status == GL_ALREADY_SIGNALED || status == GL_CONDITION_SATISFIED) {
        float state[4] = {};
        gl.glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
        gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, stateFramebuffers_[readingState_]);
        gl.glReadPixels(0, 0, 1, 1, GL_RGBA, GL_FLOAT, state);
        beforeLast_ = last_;
        last_ = {readingFrame_, state[0], state[1]};
    } else if (frames_ - readingFrame_ < 2) {
        return;
    }
    gl.glDeleteSync(readFence_);
    readFence_ = nullptr;
}

} // namespace scene::render
