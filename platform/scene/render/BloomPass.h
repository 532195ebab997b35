#pragma once

#include "platform/scene/render/RenderPass.h"
#include "platform/scene/render/RenderResources.h"

namespace scene::render {

// The camera's bloom: the exposed light above the threshold, blurred at a quarter of the frame's size.
class BloomPass final : public SteppedPass {
public:
    explicit BloomPass(const RenderResources &resources) : resources_(resources) {}

    const char *name() const override { return "bloom"; }
    bool isEnabled(const FrameContext &frame) const override;
    int stepCount(const FrameContext &) const override { return 3; }
    void runStep(FrameContext &frame, int step) override;

private:
    RenderResources resources_;
};

} // namespace scene::render
