// Renderer timings: an offscreen frame of the reference interior at 1280 × 720 and an offscreen frame
// of a generated textured interior of about one million triangles. Needs a display
// (xvfb-run -a bench/bench_scene_render). The time to a first frame from a package on disk is
// bench_first_frame's.
#include "../tests/platform/scene/render/ReferenceScene.h"
#include "MillionTriangleInterior.h"

#include "platform/scene/render/OffscreenRenderer.h"
#include "platform/scene/render/Renderer.h"

#include <QApplication>
#include <QImage>

#include <benchmark/benchmark.h>

using namespace scene;
using scene::render::AntialiasingMode;
using scene::render::OffscreenRenderer;

namespace {

constexpr QSize frameSize{1280, 720};

void snapshotFrames(benchmark::State &state, const std::shared_ptr<Scene> &scene, const Node::Ptr &camera)
{
    OffscreenRenderer renderer;
    renderer.scene = scene;
    renderer.pointOfView = camera;
    renderer.snapshot(0, frameSize, AntialiasingMode::multisampling4X); // uploads and precomputation
    for (auto _ : state)
        benchmark::DoNotOptimize(renderer.snapshot(0, frameSize, AntialiasingMode::multisampling4X));
    state.counters["triangles"] = double(renderer.renderer().statistics().triangles);
}

void BM_ReferenceInteriorFrame(benchmark::State &state)
{
    const ReferenceScene reference = ReferenceScene::make();
    snapshotFrames(state, reference.scene, reference.camera);
}
BENCHMARK(BM_ReferenceInteriorFrame)->Unit(benchmark::kMillisecond);

void BM_MillionTriangleInteriorFrame(benchmark::State &state)
{
    Node::Ptr camera;
    const auto scene = millionTriangleInterior(camera);
    snapshotFrames(state, scene, camera);
}
BENCHMARK(BM_MillionTriangleInteriorFrame)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
