#pragma once

#include "platform/scene/render/RenderPass.h"
#include "platform/scene/render/RenderResources.h"

namespace scene::render {

// Screen-space reflections, when the scene asks for them: for each glossy pixel, follows the
// mirrored view ray through the depth buffer and, where it meets something on screen, puts that in
// place of the lighting environment's reflection the surface was lit with, by the surface's own
// reflectance. Rougher surfaces reflect more faintly and more blurred; rough ones not at all.
// Marches at half resolution.
class ScreenSpaceReflectionPass final : public SteppedPass {
public:
    explicit ScreenSpaceReflectionPass(const RenderResources &resources) : resources_(resources) {}

    // Whether the scene asks for them; the scene pass then keeps the surfaces' reflectance.
    static bool wanted(const Scene &scene) { return scene.wantsScreenSpaceReflection; }

    const char *name() const override { return "reflections"; }
    bool isEnabled(const FrameContext &frame) const override { return wanted(frame.scene); }
    bool readsDepth() const override { return true; }
    bool readsSingleSampled() const override { return true; }
    int stepCount(const FrameContext &) const override { return 2; }
    void runStep(FrameContext &frame, int step) override;

private:
    RenderResources resources_;
};

} // namespace scene::render
