#pragma once

#include "platform/scene/render/RenderPass.h"
#include "platform/scene/render/RenderResources.h"

#include <string>

namespace scene::render {

// The camera's screen-space ambient occlusion from the resolved depth, at half the frame's size (its
// view-space z taken down to that size first) and blurred there; the tone-mapping pass applies it.
class AmbientOcclusionPass final : public SteppedPass {
public:
    explicit AmbientOcclusionPass(const RenderResources &resources) : resources_(resources) {}

    const char *name() const override { return "ambient occlusion"; }
    bool isEnabled(const FrameContext &frame) const override;
    bool readsDepth() const override { return true; }
    int stepCount(const FrameContext &) const override { return 3; }
    void runStep(FrameContext &frame, int step) override;

    // The define of a full-screen program that applies FrameContext::occlusion as u_occlusion (none
    // when the frame has none): a software rasteriser runs both sides of a branch on a uniform, so a
    // lookup left in for a frame without occlusion would cost every fragment.
    static std::string defines(bool occlusion);

private:
    RenderResources resources_;
};

} // namespace scene::render
