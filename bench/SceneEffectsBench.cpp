// Cost of the effects the editing drawers turn on: an offscreen frame of the reference interior at
// 1280 x 720 with 4x multisampling, without effects and with each effect alone, and the time the
// effect's own pass took (GL timer, milliseconds). An effect that is off must cost nothing: its
// frame time is the one without effects. Needs a display (xvfb-run -a bench/bench_scene_effects).
#include "../tests/platform/scene/render/ReferenceScene.h"
#include "SnapshotFrames.h"

#include <benchmark/benchmark.h>

#include <functional>

namespace {

// The reference interior without effects, then changed by turnOn; pass names the effect's pass.
void effectFrames(benchmark::State &state, const std::function<void(ReferenceScene &)> &turnOn, const char *pass)
{
    ReferenceScene reference = ReferenceScene::make();
    reference.camera->camera()->wantsExposureAdaptation = false;
    if (turnOn)
        turnOn(reference);
    const auto statistics = bench::snapshotFrames(state, reference.scene, reference.camera);
    state.counters["passes"] = double(statistics.passes.size());
    for (const auto &timing : statistics.passes)
        if (pass && timing.name == pass)
            state.counters["pass ms (GL)"] = timing.gpuMilliseconds;
}

void BM_NoEffects(benchmark::State &state)
{
    effectFrames(state, {}, nullptr);
}
BENCHMARK(BM_NoEffects)->Unit(benchmark::kMillisecond);

void BM_ExposureAdaptation(benchmark::State &state)
{
    effectFrames(
        state, [](ReferenceScene &reference) { reference.camera->camera()->wantsExposureAdaptation = true; },
        "exposure adaptation");
}
BENCHMARK(BM_ExposureAdaptation)->Unit(benchmark::kMillisecond);

void BM_DepthOfField(benchmark::State &state)
{
    effectFrames(
        state,
        [](ReferenceScene &reference) {
            scene::Camera &lens = *reference.camera->camera();
            lens.wantsDepthOfField = true;
            lens.focusDistance = 2.6;
            lens.fStop = 0.08;
        },
        "depth of field");
}
BENCHMARK(BM_DepthOfField)->Unit(benchmark::kMillisecond);

void BM_ScreenSpaceReflections(benchmark::State &state)
{
    effectFrames(
        state, [](ReferenceScene &reference) { reference.scene->wantsScreenSpaceReflection = true; }, "reflections");
}
BENCHMARK(BM_ScreenSpaceReflections)->Unit(benchmark::kMillisecond);

} // namespace
