/*
 * Runs the optional effects of a camera and a scene on a resolved frame. apply() decides anew for
 * each frame which effects are wanted, makes or drops them through keep() and draws those kept;
 * adaptedExposure() and isSettling() then report on the exposure effect it left behind.
 */
#include "platform/scene/render/FrameEffects.h"

#include "platform/scene/Camera.h"
#include "platform/scene/Scene.h"
#include "platform/scene/render/DepthOfField.h"
#include "platform/scene/render/ExposureAdaptation.h"
#include "platform/scene/render/ResolvedFrame.h"
#include "platform/scene/render/ScreenSpaceReflections.h"

namespace scene::render {

namespace {

// Makes the effect when wanted and drops it, with its targets, when not.
template <typename Effect>
Effect *keep(std::unique_ptr<Effect> &effect, bool wanted, const FullscreenPass &pass)
{
    // Gives null for an unwanted effect, so the caller's if skips it; one that stays wanted is the
    // same object from frame to frame and keeps its state.
    if (!wanted)
        effect.reset();
    else if (!effect)
        effect = std::make_unique<Effect>(pass);
    return effect.get();
}

} // namespace

FrameEffects::FrameEffects(Gl &gl, ShaderProgramCache &programs, GLuint emptyVertexArray)
    : pass_(gl, programs, emptyVertexArray)
{
}

// Defined here because unique_ptr needs the effects' complete types to delete them, and the header
// only declares them.
FrameEffects::~FrameEffects() = default;

bool FrameEffects::needsReflectance(const Scene &scene)
{
    return scene.wantsScreenSpaceReflection;
}

bool FrameEffects::adaptsExposure(const Camera &camera)
{
    return camera.wantsHDR && camera.wantsExposureAdaptation;
}

void FrameEffects::apply(const ResolvedFrame &frame, const Scene &scene, const View &view, double sceneTime)
{
    // Takes both the scene's wish and a frame that kept its reflectance; if either is missing the
    // effect is dropped.
    if (auto *reflections = keep(reflections_, needsReflectance(scene) && frame.reflectance, pass_))
        reflections->apply(frame, view.view, view.projection,
                           {view.prefilteredEnvironment, view.prefilteredLevels, view.environmentIntensity});
    // A thin lens has no meaning for a parallel projection.
    const bool depthOfField = view.camera.wantsDepthOfField && !view.camera.usesOrthographicProjection;
    if (auto *blur = keep(depthOfField_, depthOfField, pass_))
        blur->apply(frame, view.camera, view.projection, view.occlusion);
    // Runs last, on the colour the effects above have already drawn into.
    if (auto *exposure = keep(exposure_, adaptsExposure(view.camera), pass_))
        exposure->update(frame.color, view.camera, sceneTime);
}

GLuint FrameEffects::adaptedExposure() const
{
    return exposure_ ? exposure_->exposure() : 0;
}

bool FrameEffects::isSettling() const
{
    return exposure_ && exposure_->isSettling();
}

} // namespace scene::render
