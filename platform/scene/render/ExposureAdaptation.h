#pragma once

#include "platform/scene/render/FullscreenPass.h"

namespace scene {
struct Camera;
}

namespace scene::render {

// Exposure adaptation, as an eye gets used to the light: the exposure moves towards the one that
// brings the frame's mean (logarithmic) luminance to middle grey, exponentially over scene time, at
// the camera's brightening speed while the scene gets brighter and its darkening speed while it gets
// darker, within its minimum and maximum exposure.
//
// The state stays on the GPU; pixels never wait for a read-back. It is a function of scene time: the
// first frame, and any frame whose scene time lies before the last one's, is drawn as if the scene
// had been in view since scene time 0 from an exposure of 0; later frames go on from the last one. A
// snapshot at a scene time therefore shows the same exposure whatever was drawn before, as long as
// the scene did not change on the way. Its targets exist while it does.
class ExposureAdaptation {
public:
    explicit ExposureAdaptation(const FullscreenPass &pass);
    ~ExposureAdaptation();
    ExposureAdaptation(const ExposureAdaptation &) = delete;
    ExposureAdaptation &operator=(const ExposureAdaptation &) = delete;

    // Measures the frame's HDR colour and moves the exposure to the scene time.
    void update(GLuint color, const Camera &camera, double sceneTime);

    // A 1 x 1 texture whose blue channel is the factor the exposure offset's is multiplied by.
    GLuint exposure() const { return states_[current_]; }

    // Whether the exposure may still be moving, as far as the last state read back (a frame or two
    // old) shows: more frames then show a change.
    bool isSettling() const { return settling_; }

private:
    void readBack();

    const FullscreenPass &pass_;
    GLuint luminance_ = 0; // log2 luminance, 64 x 64 with its mip levels down to the mean
    GLuint luminanceFramebuffer_ = 0;
    GLuint states_[2] = {}; // r: adapted log2 luminance, g: its target, b: exposure factor
    GLuint stateFramebuffers_[2] = {};
    int current_ = 0;
    bool hasState_ = false;
    double lastTime_ = 0;
    GLuint readBuffer_ = 0;
    GLsync readFence_ = nullptr;
    bool settling_ = true;
};

} // namespace scene::render
