#pragma once

#include "platform/scene/render/FullscreenPass.h"

#include <glm/mat4x4.hpp>

#include <memory>

namespace scene {
struct Camera;
class Scene;
}

namespace scene::render {

class DepthOfField;
class ExposureAdaptation;
class ScreenSpaceReflections;
struct ResolvedFrame;

// The effects a camera or a scene asks for on the resolved frame: screen-space reflections, depth
// of field and exposure adaptation, in that order. An effect that is not asked for draws nothing and
// holds no target. Lives in one context, which must be current in every call.
class FrameEffects {
public:
    struct View {
        const Camera &camera;
        glm::mat4 view;
        glm::mat4 projection;
        // The lighting environment's prefiltered specular map (0 without one), its level count and
        // intensity.
        GLuint prefilteredEnvironment = 0;
        float prefilteredLevels = 1;
        float environmentIntensity = 1;
        // The frame's ambient occlusion, which tone mapping applies; 0 without.
        GLuint occlusion = 0;
    };

    FrameEffects(Gl &gl, ShaderProgramCache &programs, GLuint emptyVertexArray);
    ~FrameEffects();
    FrameEffects(const FrameEffects &) = delete;
    FrameEffects &operator=(const FrameEffects &) = delete;

    // Whether the frame must keep the surfaces' reflectance for the effects.
    static bool needsReflectance(const Scene &scene);
    // Whether the exposure adapts on this camera: HDR cameras that want it.
    static bool adaptsExposure(const Camera &camera);

    // Draws the effects asked for into frame, at the given scene time.
    void apply(const ResolvedFrame &frame, const Scene &scene, const View &view, double sceneTime);

    // The adapted exposure (see ExposureAdaptation::exposure), 0 when the last frame did not adapt.
    GLuint adaptedExposure() const;
    // Whether further frames would show the exposure still moving.
    bool isSettling() const;

private:
    FullscreenPass pass_;
    std::unique_ptr<ScreenSpaceReflections> reflections_;
    std::unique_ptr<DepthOfField> depthOfField_;
    std::unique_ptr<ExposureAdaptation> exposure_;
};

} // namespace scene::render
