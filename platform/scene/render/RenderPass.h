#pragma once

#include "platform/scene/Camera.h"
#include "platform/scene/Scene.h"
#include "platform/scene/render/Gl.h"
#include "platform/scene/render/ShadowCascades.h"

#include <QRect>
#include <QSize>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <vector>

namespace scene::render {

class FrameTargets;
struct CollectedScene;
struct FrameStatistics;

// Where the frame is seen from.
struct RenderView {
    glm::mat4 view{1};
    glm::mat4 projection{1};
    glm::vec3 position{0};
    float nearPlane = 0.1f;
    float farPlane = 100;
    Camera camera;
};

// The sun's shadow for the surfaces: which light casts it and the cascades of its map.
struct ShadowState {
    int light = -1; // index among the non-ambient lights; -1: no shadow
    std::vector<ShadowCascade> cascades;
    float softness = 0;
    glm::vec4 color{0};
    GLuint map = 0;            // depth texture array, one layer per cascade
    GLuint nearestSampler = 0; // compares with the map's nearest texel
    int mapSize = 0;
};

// One frame as it passes through the renderer's passes. Each pass reads what earlier passes made and
// leaves its own products here.
struct FrameContext {
    const Scene &scene;
    const CollectedScene &collected;
    const RenderView &view;
    double sceneTime = 0;
    QSize size;                   // of the target
    GLuint targetFramebuffer = 0; // where the last pass draws the finished frame
    int samples = 1;
    FrameTargets &targets;
    FrameStatistics &statistics;

    ShadowState shadows;
    // The background image, which the resolve draws under the scene where it leaves pixels uncovered
    // (alpha below 1); 0 when the clear colour is the background (a colour, or an image not ready).
    GLuint sky = 0;
    // The HDR image in linear light: the scene's own buffer, its resolved copy when a pass needs one
    // single-sampled or the background is an image, then each post pass's result.
    GLuint color = 0;
    // The scene's depth, or its resolved copy when a pass that runs reads it single-sampled.
    GLuint depth = 0;
    // Of color and of depth: above 1 while they are the scene's multisample textures.
    int imageSamples = 1;
    int depthSamples = 1;
    // What each pixel reflects of the light from its mirror direction (rgb) and its roughness (a),
    // when the scene asks for screen-space reflections; 0 otherwise.
    GLuint reflectance = 0;
    GLuint occlusion = 0; // ambient occlusion (1 open, 0 occluded), 0: none
    GLuint bloom = 0;     // light added on top, 0: none
    // A 1 x 1 texture whose blue channel scales the camera's exposure before tone mapping (the
    // adapted exposure), 0: none.
    GLuint adaptedExposure = 0;
    // Set by a pass whose result changes with scene time alone (an adaptation under way): the view
    // then draws another frame.
    bool wantsNextFrame = false;
    // The rows of the target (bottom first, full width) the scene pass draws this time, for a frame
    // drawn in bands; empty: all of them.
    QRect band = {};
};

// A step of the frame. The renderer runs its passes in order; a pass that is not enabled for a frame
// costs nothing and its products stay unset. Passes run with the renderer's context current and may
// change any GL state except the bound vertex array, which they leave at 0.
class RenderPass {
public:
    virtual ~RenderPass() = default;

    // A short name for statistics, e.g. "shadows".
    virtual const char *name() const = 0;
    virtual bool isEnabled(const FrameContext &frame) const = 0;
    // Whether the pass reads FrameContext::depth.
    virtual bool readsDepth() const { return false; }
    // Whether the pass reads FrameContext::color and depth only single-sampled: the scene is then
    // resolved before it. Other passes read the scene's multisample textures as they are.
    virtual bool readsSingleSampled() const { return false; }
    virtual void run(FrameContext &frame) = 0;
    // How many steps the pass takes in a frame drawn a step at a time (Renderer::advance): see SteppedPass.
    virtual int stepCount(const FrameContext &) const { return 1; }
    // Runs one of those steps; a pass of one step runs whole.
    virtual void runStep(FrameContext &frame, int /*step*/) { run(frame); }
};

// A pass of several draws, each reading what the one before made: in a frame drawn a step at a time each
// is a step of its own, so that no step waits for the rasteriser to finish one of the pass's own draws.
// What the steps before made is in the frame's targets; run() runs every step in order.
class SteppedPass : public RenderPass {
public:
    void run(FrameContext &frame) final
    {
        for (int step = 0; step < stepCount(frame); ++step)
            runStep(frame, step);
    }
    int stepCount(const FrameContext &frame) const override = 0;
    void runStep(FrameContext &frame, int step) override = 0;
};

} // namespace scene::render
