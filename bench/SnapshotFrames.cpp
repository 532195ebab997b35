/*
 * Draws frames offscreen through one renderer that lives for the whole run, so what the first
 * snapshot prepares is still there for the timed ones.
 */
#include "SnapshotFrames.h"

#include "platform/scene/render/OffscreenRenderer.h"
#include "platform/scene/render/Renderer.h"

namespace bench {

scene::render::FrameStatistics snapshotFrames(benchmark::State &state, const std::shared_ptr<scene::Scene> &scene,
                                              const scene::Node::Ptr &camera)
{
    using scene::render::AntialiasingMode;
    constexpr QSize frameSize{1280, 720};
    scene::render::OffscreenRenderer renderer;
    renderer.scene = scene;
    renderer.pointOfView = camera;
    renderer.snapshot(0, frameSize, AntialiasingMode::multisampling4X);
    double time = 0;
    for (auto _ : state) {
        // Time advances before the draw, so the first timed frame is at 1/30 s and does not repeat
        // the untimed one at 0.
        time += 1.0 / 30;
        benchmark::DoNotOptimize(renderer.snapshot(time, frameSize, AntialiasingMode::multisampling4X));
    }
    const scene::render::FrameStatistics statistics = renderer.renderer().statistics();
    state.counters["triangles"] = double(statistics.triangles);
    return statistics;
}

} // namespace bench
