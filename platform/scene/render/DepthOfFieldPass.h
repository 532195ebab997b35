#pragma once

#include "platform/scene/render/RenderPass.h"
#include "platform/scene/render/RenderResources.h"

namespace scene::render {

// Depth of field, when the camera asks for it: blurs each pixel by its distance from the focus plane,
// as a thin lens of the camera's f-stop would, with blur discs shaped by the camera's aperture
// blades. Gathers at half resolution, then lays the blur over the frame where it is out of focus, a
// blurred foreground reaching over what lies behind it. The ambient occlusion, which tone mapping
// applies to the whole frame, is applied to the blur here and divided out again. A parallel
// projection has no depth of field.
class DepthOfFieldPass final : public SteppedPass {
public:
    explicit DepthOfFieldPass(const RenderResources &resources) : resources_(resources) {}

    // Largest blur radius drawn, as a fraction of the image height.
    static constexpr double maximumRadius = 0.025;

    const char *name() const override { return "depth of field"; }
    bool isEnabled(const FrameContext &frame) const override;
    bool readsDepth() const override { return true; }
    bool readsSingleSampled() const override { return true; }
    int stepCount(const FrameContext &) const override { return 3; }
    void runStep(FrameContext &frame, int step) override;

private:
    RenderResources resources_;
};

} // namespace scene::render
