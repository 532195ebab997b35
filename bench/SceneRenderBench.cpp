// Renderer timings: an offscreen frame of the reference interior at 1280 × 720 and an offscreen frame
// of a generated textured interior of about one million triangles. Needs a display
// (xvfb-run -a bench/bench_scene_render). The time to a first frame from a package on disk is
// bench_first_frame's.
#include "../tests/platform/scene/render/ReferenceScene.h"
#include "MillionTriangleInterior.h"
#include "SnapshotFrames.h"

#include <benchmark/benchmark.h>

using namespace scene;

namespace {

void BM_ReferenceInteriorFrame(benchmark::State &state)
{
    const ReferenceScene reference = ReferenceScene::make();
    bench::snapshotFrames(state, reference.scene, reference.camera);
}
BENCHMARK(BM_ReferenceInteriorFrame)->Unit(benchmark::kMillisecond);

void BM_MillionTriangleInteriorFrame(benchmark::State &state)
{
    Node::Ptr camera;
    const auto scene = millionTriangleInterior(camera);
    bench::snapshotFrames(state, scene, camera);
}
BENCHMARK(BM_MillionTriangleInteriorFrame)->Unit(benchmark::kMillisecond);

} // namespace
