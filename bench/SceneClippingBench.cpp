// The clipping plane on the renderer benchmark's one-million-triangle interior: offscreen frames at
// 1280 x 720 with 4x multisampling, with the plane off and with it on (cutting the spheres through
// their upper half), the interior being the model "super" of a view whose hub has the real context
// module; toggled by the hub's commands. Prints the frame-time ratio against its target (at most
// 1.1) and the meshes the toggles uploaded again (target 0). Needs a display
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

void BM_ClippingOff(benchmark::State &state)
{
    Interior &room = interior();
    for (auto _ : state)
        room.frame();
    state.counters["triangles"] = double(room.renderer.renderer().statistics().triangles);
}
BENCHMARK(BM_ClippingOff)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0)->Repetitions(3);

void BM_ClippingOn(benchmark::State &state)
{
    Interior &room = interior();
    room.send(E::ToggleClippingPlane{});
    room.send(E::SetClippingElevation{cutElevation});
    room.frameAfterToggle(); // the clipping programs are built here, outside the timing
    for (auto _ : state)
        room.frame();
    state.counters["triangles"] = double(room.renderer.renderer().statistics().triangles);
    room.send(E::ToggleClippingPlane{});
    room.frameAfterToggle();
}
BENCHMARK(BM_ClippingOn)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0)->Repetitions(3);

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    interior(); // built once, before anything is timed
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const int uploads = made->uploadsAfterToggles;
    made.reset();

    const double off = reporter.time("BM_ClippingOff");
    const double on = reporter.time("BM_ClippingOn");
    if (off > 0 && on > 0)
        std::printf("clipping on: %.1f ms per frame, off: %.1f ms; on / off = %.3f (target: at most %.1f): %s\n", on,
                    off, on / off, ratioTarget, on / off <= ratioTarget ? "met" : "NOT MET");
    std::printf("meshes uploaded again by toggling the clipping plane: %d (target 0): %s\n", uploads,
                uploads == 0 ? "met" : "NOT MET");
    return 0;
}
