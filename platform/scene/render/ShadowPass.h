#pragma once

#include "platform/scene/Light.h"
#include "platform/scene/render/RenderPass.h"
#include "platform/scene/render/RenderResources.h"
#include "platform/scene/render/ShadowMap.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace scene::render {

class GpuStorageAllocator;
struct DrawItem;
struct LightItem;

// Draws the cascaded shadow map of the first shadow-casting directional light (the sun). The map is
// drawn again only when the light, a caster or the scene's extent changed (every cascade, fitted
// anew), or when the camera left the part of the scene a cascade covers (that cascade alone, fitted
// anew to its slice of the view); cascades are fitted with a margin so that small camera moves keep
// them. A layer draws the casters that cover the most of it first, and the others only when their
// boxes show past what those left in it.
class ShadowPass final : public RenderPass {
public:
    // Fraction by which cascades are widened beyond their slices of the view.
    static constexpr float cascadeMargin = 0.2f;

    // With an allocator, reserveMap() makes the map's storage on its thread.
    explicit ShadowPass(const RenderResources &resources, GpuStorageAllocator *allocator = nullptr)
        : resources_(resources), map_(resources.gl, allocator)
    {
    }

    const char *name() const override { return "shadows"; }
    bool isEnabled(const FrameContext &frame) const override;
    void run(FrameContext &frame) override;

    // Starts making the storage of the map of the sun among those lights (if any) off this thread, so
    // that the frame that first draws it finds it made.
    void reserveMap(const std::vector<LightItem> &lights);

    // How many times the map has been drawn (any of its cascades).
    int drawCount() const { return drawCount_; }

private:
    struct Sun {
        const LightItem *item = nullptr;
        int index = -1;
    };
    static Sun findSun(const std::vector<LightItem> &lights);
    // The side and layer count of the light's map.
    std::pair<int, int> mapShape(const Light &light) const;
    std::uint64_t contentKey(const FrameContext &frame, const LightItem &sun, int size, int cascades) const;
    // Draws those layers of the map (cascade indices).
    void draw(FrameContext &frame, const std::vector<int> &layers);
    // The casters a cascade's layer draws: those that cover the most of it, drawn first, and the rest,
    // drawn where the first leave them in view of the light.
    struct Casters {
        std::vector<const DrawItem *> occluders;
        std::vector<const DrawItem *> others;
    };
    Casters castersOf(const FrameContext &frame, const ShadowCascade &cascade) const;

    RenderResources resources_;
    ShadowMap map_;
    std::vector<ShadowCascade> cascades_; // what the map holds
    std::uint64_t contentKey_ = 0;
    int drawCount_ = 0;
};

} // namespace scene::render
