#pragma once

#include "platform/scene/render/RenderPass.h"
#include "platform/scene/render/RenderResources.h"

#include <string>

namespace scene::render {

// The last pass: ambient occlusion, exposure, bloom, tone mapping, saturation and sRGB encoding of
// the HDR image, into the target framebuffer.
class ToneMapPass final : public RenderPass {
public:
    // What the program reads and does besides exposing the image: each is compiled in only when on.
    struct Inputs {
        bool occlusion = false;       // FrameContext::occlusion
        bool bloom = false;           // FrameContext::bloom
        bool adaptedExposure = false; // FrameContext::adaptedExposure
        bool toneCurve = false;       // the camera wants HDR: the filmic curve, not clamping
        static Inputs of(const FrameContext &frame);
        std::string defines() const;
    };

    explicit ToneMapPass(const RenderResources &resources) : resources_(resources) {}

    const char *name() const override { return "tone mapping"; }
    bool isEnabled(const FrameContext &) const override { return true; }
    void run(FrameContext &frame) override;

private:
    RenderResources resources_;
};

} // namespace scene::render
