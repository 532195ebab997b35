// Levels of detail: the simplifier's speed, and how long after its geometry is made a scene has its
// levels (made on the thread pool once a first draw asks, behind other work): the million-triangle interior, and with
// --package=FOLDER the generated interior of that OBJ package folder, flattened as the model module
// shows it.
//
//   bench_detail_levels [--package=FOLDER] [benchmark flags]

#include "MillionTriangleInterior.h"

#include "platform/asset/ObjReader.h"
#include "platform/scene/AssetBridge.h"
#include "platform/scene/MeshSimplifier.h"
#include "platform/scene/Primitives.h"

#include <QDir>
#include <QElapsedTimer>
#include <QThreadPool>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <functional>

namespace {

using namespace scene;

std::string packageObj;

void BM_SimplifyBall(benchmark::State &state)
{
    const MeshData ball = Primitives::sphereMesh(0.4f, 70);
    std::size_t levels = 0;
    for (auto _ : state)
        levels = MeshSimplifier::levels(ball, ball.elements[0]).size();
    state.counters["levels"] = double(levels);
    state.counters["triangles_per_s"] = benchmark::Counter(double(ball.triangleCount()) * double(state.iterations()),
                                                           benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SimplifyBall)->Unit(benchmark::kMillisecond);

std::size_t trianglesBelow(const Node::Ptr &node)
{
    std::size_t triangles = node->geometry() ? node->geometry()->mesh().triangleCount() : 0;
    for (const auto &child : node->children())
        triangles += trianglesBelow(child);
    return triangles;
}

// What the renderer does when it first draws each geometry.
void startLevelsBelow(const Node::Ptr &node)
{
    if (node->geometry())
        node->geometry()->makeDetailLevelsInBackground();
    for (const auto &child : node->children())
        startLevelsBelow(child);
}

// Makes a scene's geometry (make returns its root), asks for its levels as a first draw does, then
// waits for them: the time to make it, and from then until the last level is ready.
void levelsReady(benchmark::State &state, const char *name, const std::function<Node::Ptr()> &make)
{
    std::size_t triangles = 0;
    double makeMs = 0, readyMs = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const Node::Ptr root = make();
        makeMs += double(timer.nsecsElapsed()) / 1e6;
        timer.restart();
        startLevelsBelow(root);
        Geometry::detailLevelPool().waitForDone();
        readyMs += double(timer.nsecsElapsed()) / 1e6;
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        triangles = trianglesBelow(root);
    }
    const double n = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["triangles"] = double(triangles);
    state.counters["make_ms"] = makeMs / n;
    std::printf(
        "%s: levels of %zu triangles ready %.0f ms after their first draw asked for them (geometry made in %.0f ms; %d pool threads)\n",
        name, triangles, readyMs / n, makeMs / n, Geometry::detailLevelPool().maxThreadCount());
}

void BM_MillionTriangleInteriorLevelsReady(benchmark::State &state)
{
    std::shared_ptr<Scene> scene;
    levelsReady(state, "million-triangle interior", [&] {
        Node::Ptr camera;
        scene = millionTriangleInterior(camera);
        return scene->rootNode();
    });
}
BENCHMARK(BM_MillionTriangleInteriorLevelsReady)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_GeneratedInteriorLevelsReady(benchmark::State &state)
{
    if (packageObj.empty()) {
        state.SkipWithError("no --package=FOLDER");
        return;
    }
    Node::Ptr model;
    levelsReady(state, "generated interior", [&] {
        model = AssetBridge::flattenedModel(asset::ObjReader::read(packageObj));
        return model;
    });
}
BENCHMARK(BM_GeneratedInteriorLevelsReady)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);

} // namespace

int main(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--package=", 10) == 0) {
            const QDir folder(QString::fromLocal8Bit(argv[i] + 10));
            const QStringList objs = folder.entryList({QStringLiteral("*.obj")}, QDir::Files);
            if (!objs.isEmpty())
                packageObj = folder.filePath(objs.front()).toStdString();
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
