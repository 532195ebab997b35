#pragma once

#include "platform/scene/render/RenderPass.h"
#include "platform/scene/render/RenderResources.h"

namespace scene::render {

// Resolves the scene into the single-sample HDR image, and its depth when a later pass reads it
// single-sampled. Draws the background image (FrameContext::sky) there under what the scene leaves
// uncovered: the resolve marks those pixels in its depth buffer, and the early depth test then
// leaves the image's lookups out of the rest. The renderer leaves the pass out of frames without a
// background image or a pass that reads single-sampled images: they read the scene's own buffers.
class ResolvePass final : public RenderPass {
public:
    explicit ResolvePass(const RenderResources &resources) : resources_(resources) {}

    const char *name() const override { return "resolve"; }
    bool isEnabled(const FrameContext &) const override { return true; }
    void run(FrameContext &frame) override;

    // Set by the renderer before the frame: whether a pass after this one reads depth single-sampled.
    bool resolvesDepth = false;

private:
    void drawBackground(const FrameContext &frame);

    RenderResources resources_;
};

} // namespace scene::render
