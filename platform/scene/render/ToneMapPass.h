#pragma once

#include "platform/scene/render/RenderPass.h"
#include "platform/scene/render/RenderResources.h"

namespace scene::render {

// The last pass: ambient occlusion, exposure, bloom, tone mapping, saturation and sRGB encoding of
// the HDR image, into the target framebuffer.
class ToneMapPass final : public RenderPass {
public:
    explicit ToneMapPass(const RenderResources &resources) : resources_(resources) {}

    const char *name() const override { return "tone mapping"; }
    bool isEnabled(const FrameContext &) const override { return true; }
    void run(FrameContext &frame) override;

private:
    RenderResources resources_;
};

} // namespace scene::render
