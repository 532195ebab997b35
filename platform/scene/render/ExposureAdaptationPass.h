#pragma once

#include "platform/scene/render/RenderPass.h"
#include "platform/scene/render/RenderResources.h"

#include <cmath>
#include <cstdint>
#include <string>

namespace scene::render {

class Uniforms;

// Exposure adaptation on HDR cameras that want it, as an eye gets used to the light: the exposure
// moves towards the one that brings the frame's mean (logarithmic) luminance to middle grey,
// exponentially over scene time, at the camera's brightening speed (per second) while the scene gets
// brighter and its darkening speed while it gets darker, within its minimum and maximum exposure.
//
// The state stays on the GPU; pixels never wait for a read-back (the state is read, for whether more
// frames are needed, only once a fence shows the GL done with it). It follows scene time: the first
// frame, and any frame whose scene time lies before the last one's, is drawn as if the scene had
// been in view since scene time 0 from an exposure of 0; later frames go on from the last one. A
// snapshot at a scene time therefore shows the same exposure whatever was drawn before, as long as
// the scene did not change on the way. A frame asked to settle takes its own target at once, as if it
// had been in view for long. Its few small textures are made on first use.
class ExposureAdaptationPass final : public RenderPass {
public:
    explicit ExposureAdaptationPass(const RenderResources &resources) : resources_(resources) {}
    ~ExposureAdaptationPass() override;

    const char *name() const override { return "exposure adaptation"; }
    bool isEnabled(const FrameContext &frame) const override;
    void run(FrameContext &frame) override;

    // Whether the next frame takes the exposure its own picture asks for at once.
    void setSettlesNextFrame(bool settles) { settlesNextFrame_ = settles; }
    // Copies the state the last frame left into a 1 x 1 RGBA32F frame buffer, as a repeat of that frame
    // drawn later shows its exposure (bound as FrameContext::adaptedExposure); false before any frame.
    bool copyState(GLuint framebuffer) const;

    // The define of a full-screen program that scales by FrameContext::adaptedExposure (none when the
    // frame has none), which bindAdaptedExposure then binds at the unit for the program's
    // u_adaptedExposure.
    static std::string defines(bool adaptsExposure);
    static void bindAdaptedExposure(Gl &gl, Uniforms &uniforms, GLuint adaptedExposure, int unit);

private:
    // A state read back: the frame it belongs to, its adapted and target log2 luminance.
    struct ReadState {
        std::uint64_t frame = 0;
        float adapted = 0;
        float target = 0;
        bool settled(float stops) const { return frame > 0 && std::abs(adapted - target) <= stops; }
    };

    void makeTargets();
    void readBack();
    // Whether the last two states read show the exposure at rest on one target, the last from a frame
    // drawn after the last one drawn for a reason other than the adaptation.
    bool isSettled() const;

    RenderResources resources_;
    GLuint luminance_ = 0; // log2 luminance of 64 x 64 cells of the frame, laid out as 512 x 8
    GLuint luminanceFramebuffer_ = 0;
    GLuint states_[2] = {}; // r: adapted log2 luminance, g: its target, b: exposure factor
    GLuint stateFramebuffers_[2] = {};
    int current_ = 0;
    bool hasState_ = false;
    double lastTime_ = 0;
    GLsync readFence_ = nullptr;     // after the state of readingFrame_ was drawn
    int readingState_ = 0;           // which of states_ that frame drew
    std::uint64_t frames_ = 0;       // frames run, counting from 1
    std::uint64_t readingFrame_ = 0; // the frame whose state is being read back
    std::uint64_t verifyFrom_ = 0;   // the first frame not drawn at this pass's request
    bool askedForFrame_ = false;
    bool settlesNextFrame_ = false;
    ReadState last_;
    ReadState beforeLast_;
};

} // namespace scene::render
