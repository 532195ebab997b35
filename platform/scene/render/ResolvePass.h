#pragma once

#include "platform/scene/render/RenderPass.h"
#include "platform/scene/render/RenderResources.h"

namespace scene::render {

// Resolves the scene into the single-sample HDR image that later passes reading single-sampled
// images need, and its depth when one of them reads depth. The renderer leaves it out of frames
// without such a pass.
class ResolvePass final : public RenderPass {
public:
    explicit ResolvePass(const RenderResources &resources) : resources_(resources) {}

    const char *name() const override { return "resolve"; }
    bool isEnabled(const FrameContext &) const override { return true; }
    void run(FrameContext &frame) override;

    // Set by the renderer before the frame: whether a pass after this one reads depth.
    bool resolvesDepth = false;

private:
    RenderResources resources_;
};

} // namespace scene::render
