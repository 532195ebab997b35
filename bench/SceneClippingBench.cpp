// The clipping plane on the renderer benchmark's one-million-triangle interior: offscreen frames at
// 1280 x 720 with 4x multisampling, with the plane off, on at its installed elevation (nothing cut)
// and on cutting the spheres through their upper half; the interior is the model "super" of a view
// whose hub has the real context module, toggled by the hub's commands. Prints each frame-time
// ratio against its target (at most 1.1) and the meshes the toggles uploaded again (target 0). Needs a display
// (xvfb-run -a bench/bench_scene_clipping).
#include "MillionTriangleInterior.h"
#include "RatioReporter.h"

#include "scene/ContextModule.h"
#include "scene/PelmoxSceneCoordinator.h"
#include "scene/Spatial.h"

#include "platform/scene/render/OffscreenRenderer.h"
#include "platform/scene/render/Renderer.h"
#include "platform/scene/render/SceneView.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

namespace {

using E = SpatialEventBridge;
using scene::render::AntialiasingMode;

constexpr QSize frameSize{1280, 720};
constexpr float cutElevation = 0.6f; // the spheres stand 0 to 0.8 high
constexpr double ratioTarget = 1.1;

struct Interior {
    std::unique_ptr<Spatial> spatial;
    std::unique_ptr<scene::render::SceneView> view;
    scene::render::OffscreenRenderer renderer;
    int uploadsAfterToggles = 0;

    Interior()
    {
        Spatial::Modules modules;
        modules.context = std::make_unique<ContextModule>(QColor(Qt::blue));
        spatial = std::make_unique<Spatial>(std::move(modules));
        view.reset(PelmoxSceneCoordinator::makeView(*spatial));
        QCoreApplication::processEvents(); // modules set up

        // The interior's objects become the model; its sun and camera stay beside it.
        scene::Node::Ptr camera;
        const std::shared_ptr<scene::Scene> made = millionTriangleInterior(camera);
        auto model = scene::Node::make("super");
        const scene::Node::Ptr &root = view->scene()->rootNode();
        root->addChild(model);
        for (const scene::Node::Ptr &node : std::vector(made->rootNode()->children()))
            (node->geometry() ? model : root)->addChild(node);
        renderer.scene = view->scene();
        renderer.pointOfView = camera;
        frame(); // uploads and precomputation
    }

    void frame() { benchmark::DoNotOptimize(renderer.snapshot(0, frameSize, AntialiasingMode::multisampling4X)); }

    void send(const SpatialEventBridge &value)
    {
        spatial->event().send(value);
        QCoreApplication::processEvents();
    }

    // A frame after a toggle, counting the meshes it uploaded.
    void frameAfterToggle()
    {
        frame();
        uploadsAfterToggles += renderer.renderer().statistics().meshUploads;
    }
};

// Made on first use, gone before the application object.
std::unique_ptr<Interior> made;

Interior &interior()
{
    if (!made)
        made = std::make_unique<Interior>();
    return *made;
}

// Frames of seconds on a software rasteriser: a few each, three repetitions, wall and process CPU time.
void frameTimes(benchmark::internal::Benchmark *run)
{
    run->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->MinTime(3.0)->Repetitions(3);
}

void BM_ClippingOff(benchmark::State &state)
{
    Interior &room = interior();
    for (auto _ : state)
        room.frame();
    state.counters["triangles"] = double(room.renderer.renderer().statistics().triangles);
}
BENCHMARK(BM_ClippingOff)->Apply(frameTimes);

// Frames with the plane installed (at its installed elevation, 1400, unless another is given),
// then the plane removed again.
void clippedFrames(benchmark::State &state, std::optional<float> elevation)
{
    Interior &room = interior();
    room.send(E::ToggleClippingPlane{});
    if (elevation)
        room.send(E::SetClippingElevation{*elevation});
    room.frameAfterToggle(); // the clipping programs are built here, outside the timing
    for (auto _ : state)
        room.frame();
    state.counters["triangles"] = double(room.renderer.renderer().statistics().triangles);
    room.send(E::ToggleClippingPlane{});
    room.frameAfterToggle();
}

// The cost of the modifiers alone: the same pixels as without the plane.
void BM_ClippingOnNothingCut(benchmark::State &state)
{
    clippedFrames(state, std::nullopt);
}
BENCHMARK(BM_ClippingOnNothingCut)->Apply(frameTimes);

void BM_ClippingOnCuttingTheSpheres(benchmark::State &state)
{
    clippedFrames(state, cutElevation);
}
BENCHMARK(BM_ClippingOnCuttingTheSpheres)->Apply(frameTimes);

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    // Repetitions of the three run interleaved, so that a change in the machine's load over the run
    // falls on all of them alike.
    std::vector<char *> arguments(argv, argv + argc);
    char interleaving[] = "--benchmark_enable_random_interleaving=true";
    arguments.insert(arguments.begin() + 1, interleaving);
    int count = int(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    interior(); // built once, before anything is timed
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const int uploads = made->uploadsAfterToggles;
    made.reset();

    // Wall time and the CPU time of the whole process (the software rasteriser's threads too, which
    // the machine's other load disturbs far less).
    const bench::RatioReporter::Times off = reporter.times("BM_ClippingOff");
    for (const char *on : {"BM_ClippingOnNothingCut", "BM_ClippingOnCuttingTheSpheres"}) {
        const bench::RatioReporter::Times times = reporter.times(on);
        if (off.real <= 0 || times.real <= 0)
            continue;
        const double wall = times.real / off.real, cpu = times.cpu / off.cpu;
        const auto verdict = [](double ratio) { return ratio <= ratioTarget ? "met" : "NOT MET"; };
        std::printf("%s: %.1f ms per frame (off %.1f ms), process CPU %.1f ms (off %.1f ms)\n"
                    "  on / off = %.3f wall (target: at most %.1f): %s; %.3f process CPU: %s\n",
                    on, times.real, off.real, times.cpu, off.cpu, wall, ratioTarget, verdict(wall), cpu, verdict(cpu));
    }
    std::printf("meshes uploaded again by toggling the clipping plane: %d (target 0): %s\n", uploads,
                uploads == 0 ? "met" : "NOT MET");
    return 0;
}
