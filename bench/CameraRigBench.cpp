// What a click and a drag start cost the visitor on the renderer benchmark's one-million-triangle
// interior: a first-person click (hit test, teleport, commands) and a third-person drag start (hit
// test, pivot move, highlight command), each against one bare view hit test from the same camera
// at the same point. Prints each ratio with its target (at most 1.5).
#include "MillionTriangleInterior.h"
#include "RatioReporter.h"

#include "scene/FirstPersonCamera.h"
#include "scene/ThirdPersonCamera.h"

#include "platform/scene/HitTester.h"
#include "platform/scene/render/SceneView.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdio>

using namespace scene;

namespace {

constexpr QSize viewSize{1920, 1080};
const QPointF clickPoint{960, 380}; // below the centre: the spheres and the floor between them

struct Interior {
    std::shared_ptr<Scene> scene;
    Subject<SpatialEventBridge> event;
    std::shared_ptr<FirstPersonCamera> walker;
    std::shared_ptr<ThirdPersonCamera> orbit;
    std::unique_ptr<render::SceneView> view;

    Interior()
    {
        Node::Ptr camera;
        scene = millionTriangleInterior(camera);
        walker = FirstPersonCamera::make(event);
        walker->setPosition(camera->position());
        walker->setOrientation(camera->orientation());
        scene->rootNode()->addChild(walker);
        orbit = ThirdPersonCamera::make(event);
        orbit->orbitNode()->setPosition({0, 0, -8});
        scene->rootNode()->addChild(orbit);
        view = std::make_unique<render::SceneView>();
        view->resize(viewSize);
        view->setScene(scene);
    }

    const Node::Ptr &lookThrough(const Node::Ptr &pointOfView)
    {
        view->setPointOfView(pointOfView);
        return pointOfView;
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

void bareViewPoint(benchmark::State &state, const Node::Ptr &pointOfView)
{
    const glm::vec2 viewport(viewSize.width(), viewSize.height());
    const glm::vec2 point(clickPoint.x(), clickPoint.y());
    for (auto _ : state) {
        auto hits = HitTester::viewPoint(interior().scene->rootNode(), *pointOfView, viewport, point);
        benchmark::DoNotOptimize(hits.data());
    }
}

void BM_BareViewPointFirstPerson(benchmark::State &state)
{
    bareViewPoint(state, interior().lookThrough(interior().walker));
}
BENCHMARK(BM_BareViewPointFirstPerson)->Unit(benchmark::kMicrosecond);

void BM_FirstPersonClick(benchmark::State &state)
{
    Interior &room = interior();
    room.lookThrough(room.walker);
    const glm::vec3 start = room.walker->position();
    for (auto _ : state) {
        room.walker->handleTap({clickPoint}, room.view.get());
        room.walker->setPosition(start);
    }
}
BENCHMARK(BM_FirstPersonClick)->Unit(benchmark::kMicrosecond);

void BM_BareViewPointThirdPerson(benchmark::State &state)
{
    bareViewPoint(state, interior().lookThrough(interior().orbit->cameraNode()));
}
BENCHMARK(BM_BareViewPointThirdPerson)->Unit(benchmark::kMicrosecond);

void BM_ThirdPersonDragStart(benchmark::State &state)
{
    Interior &room = interior();
    room.lookThrough(room.orbit->cameraNode());
    const glm::vec3 pivot = room.orbit->orbitNode()->position();
    for (auto _ : state) {
        room.orbit->handlePan({GestureState::began, clickPoint, {}, {}}, room.view.get());
        room.orbit->orbitNode()->setPosition(pivot);
    }
}
BENCHMARK(BM_ThirdPersonDragStart)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // The scene and its hit-test trees are built once, before anything is timed.
    Interior &room = interior();
    for (const Node::Ptr &eye : {Node::Ptr(room.walker), room.orbit->cameraNode()})
        HitTester::viewPoint(room.scene->rootNode(), *eye, {viewSize.width(), viewSize.height()},
                             {clickPoint.x(), clickPoint.y()});
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    made.reset();

    const auto ratio = [&reporter](const char *what, const char *measured, const char *bare) {
        const double m = reporter.time(measured);
        const double b = reporter.time(bare);
        if (m > 0 && b > 0)
            std::printf("%s: %.2f x one bare view hit test (target: at most 1.5)\n", what, m / b);
    };
    ratio("first-person click", "BM_FirstPersonClick", "BM_BareViewPointFirstPerson");
    ratio("third-person drag start", "BM_ThirdPersonDragStart", "BM_BareViewPointThirdPerson");
    return 0;
}
