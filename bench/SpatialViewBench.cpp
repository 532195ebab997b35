// Making the scene area as a screen does: each run is a fresh process that makes the hub (the real
// camera and context modules, the other slots inert) and a SpatialView for it, and times the
// creation, how many modules were set up when it returned (target 0: set-up runs on a later turn of
// the main thread, so creating the view never waits for it), the set-up after it and the first frame
// once shown at 1280 x 800. Needs a display (xvfb-run -a bench/bench_spatial_view).
#include "FreshProcess.h"

#include "features/SpatialView.h"
#include "scene/CameraModule.h"
#include "scene/ContextModule.h"
#include "scene/Spatial.h"

#include "platform/scene/Node.h"
#include "platform/scene/render/SceneView.h"

#include <QApplication>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr const char *childFlag = "--child-spatial-view";

int childSpatialView(int argc, char **argv)
{
    QApplication application(argc, argv);
    Spatial::Modules modules;
    auto camera = std::make_unique<CameraModule>();
    auto context = std::make_unique<ContextModule>(QColor(Qt::blue));
    const CameraModule *cameraModule = camera.get();
    const ContextModule *contextModule = context.get();
    modules.camera = std::move(camera);
    modules.context = std::move(context);
    Spatial spatial(std::move(modules));
    const auto setUp = [&] {
        return int(cameraModule->view() != nullptr) + int(contextModule->boundsNode()->parent() != nullptr);
    };

    QElapsedTimer timer;
    timer.start();
    SpatialView view(spatial);
    bench::printFigure("creation_ms", double(timer.nsecsElapsed()) / 1e6);
    bench::printFigure("set_up_at_return", setUp());
    timer.restart();
    view.resize(1280, 800);
    view.show();
    while (setUp() < 2)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    bench::printFigure("set_up_ms", double(timer.nsecsElapsed()) / 1e6);
    while (view.sceneView()->frameCount() == 0)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    bench::printFigure("first_frame_ms", double(timer.nsecsElapsed()) / 1e6);
    return 0;
}

std::map<std::string, std::vector<double>> results;

void BM_SpatialViewCreation(benchmark::State &state)
{
    const std::vector<std::string> arguments{childFlag};
    if (!bench::runSelf(arguments).ok) { // warms the page cache
        state.SkipWithError("the child failed");
        return;
    }
    for (auto _ : state) {
        const bench::ProcessRun run = bench::runSelf(arguments);
        if (!run.ok) {
            state.SkipWithError("the child failed");
            return;
        }
        state.SetIterationTime(run.figure("creation_ms") / 1000);
        for (const char *figure : {"creation_ms", "set_up_at_return", "set_up_ms", "first_frame_ms"})
            results[figure].push_back(run.figure(figure));
    }
    state.counters["set_up_at_return"] = *std::max_element(results["set_up_at_return"].begin(),
                                                           results["set_up_at_return"].end());
}
BENCHMARK(BM_SpatialViewCreation)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    if (argc == 2 && std::strcmp(argv[1], childFlag) == 0) {
        int qtArgc = 1;
        return childSpatialView(qtArgc, argv);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (results["set_up_at_return"].empty())
        return 1;
    const double mostSetUp = *std::max_element(results["set_up_at_return"].begin(), results["set_up_at_return"].end());
    std::printf("\nSpatialView in a fresh process, medians of %zu runs\n", results["creation_ms"].size());
    std::printf("  creation returned after %.1f ms with %.0f of 2 modules set up (target 0): %s\n",
                bench::median(results["creation_ms"]), mostSetUp, mostSetUp == 0 ? "met" : "NOT MET");
    std::printf("  modules set up %.1f ms after it returned; first frame %.1f ms after it returned\n",
                bench::median(results["set_up_ms"]), bench::median(results["first_frame_ms"]));
    return 0;
}
