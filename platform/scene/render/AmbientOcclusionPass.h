#pragma once

#include "platform/scene/render/RenderPass.h"
#include "platform/scene/render/RenderResources.h"

namespace scene::render {

// The camera's screen-space ambient occlusion from the resolved depth, at half the frame's size (its
// view-space z taken down to that size first) and blurred there; the tone-mapping pass applies it.
class AmbientOcclusionPass final : public RenderPass {
public:
    explicit AmbientOcclusionPass(const RenderResources &resources) : resources_(resources) {}

    const char *name() const override { return "ambient occlusion"; }
    bool isEnabled(const FrameContext &frame) const override;
    bool readsDepth() const override { return true; }
    void run(FrameContext &frame) override;

private:
    RenderResources resources_;
};

} // namespace scene::render
