// What a user waits for when furnishing and exporting: the normal-map kernel on a 4096 x 4096
// texture beside a plain per-pixel loop, the sample loft's material post-processing, a dropped
// 50k-triangle textured chair until it stands in the scene (with the longest main-thread turn on the
// way), and the OBJ export of the generated interior.
#include "MillionTriangleInterior.h"
#include "RatioReporter.h"

#include "tests/scene/modules/FurniturePackage.h"

#include "scene/Spatial.h"
#include "scene/modules/AssetModule.h"
#include "scene/modules/MaterialPostProcessing.h"

#include "platform/asset/ObjReader.h"
#include "platform/image/NormalMap.h"
#include "platform/scene/AssetBridge.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Geometry.h"
#include "platform/scene/Primitives.h"
#include "platform/scene/SceneExport.h"
#include "platform/scene/render/SceneView.h"

#include "resources/samples/GeneratedResources.h"

#include <QApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int textureSide = 4096;

const QImage &detailedTexture()
{
    static const QImage image = [] {
        QImage made(textureSide, textureSide, QImage::Format_RGB32);
        for (int y = 0; y < textureSide; ++y) {
            auto *row = reinterpret_cast<QRgb *>(made.scanLine(y));
            for (int x = 0; x < textureSide; ++x)
                row[x] = qRgb((x * 7 + y * 3) & 255, (x ^ y) & 255, (x * y) & 255);
        }
        return made;
    }();
    return image;
}

void BM_NormalMapKernel(benchmark::State &state)
{
    const QImage &source = detailedTexture();
    for (auto _ : state)
        benchmark::DoNotOptimize(imaging::NormalMap::fromImage(source));
    state.SetItemsProcessed(state.iterations() * qint64(textureSide) * textureSide);
}
BENCHMARK(BM_NormalMapKernel)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same result pixel by pixel on one thread, four luma computations per pixel.
void BM_NormalMapPlainLoop(benchmark::State &state)
{
    const QImage &source = detailedTexture();
    const auto luma = [&](int x, int y) {
        const QRgb p = source.pixel(std::clamp(x, 0, textureSide - 1), std::clamp(y, 0, textureSide - 1));
        return (0.2126f * qRed(p) + 0.7152f * qGreen(p) + 0.0722f * qBlue(p)) / 255.0f;
    };
    for (auto _ : state) {
        QImage out(textureSide, textureSide, QImage::Format_ARGB32);
        for (int y = 0; y < textureSide; ++y)
            for (int x = 0; x < textureSide; ++x)
                out.setPixel(x, y,
                             qRgba(int((luma(x - 1, y) - luma(x + 1, y) + 1) * 127.5f + 0.5f),
                                   int((luma(x, y + 1) - luma(x, y - 1) + 1) * 127.5f + 0.5f), 255, 255));
        benchmark::DoNotOptimize(out);
    }
    state.SetItemsProcessed(state.iterations() * qint64(textureSide) * textureSide);
}
BENCHMARK(BM_NormalMapPlainLoop)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

bool spinUntil(const std::function<bool()> &done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

// The loft as the model module reads it, post-processed until its last normal map is in.
void BM_LoftPostProcessing(benchmark::State &state)
{
    const std::string loft = generatedResource(QStringLiteral("samples/loft/loft.obj")).toStdString();
    MaterialPostProcessing processing;
    QObject context;
    std::size_t materials = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const scene::Node::Ptr node = scene::AssetBridge::flattenedModel(asset::ObjReader::read(loft));
        materials = node->geometry()->materials.size();
        bool done = false;
        state.ResumeTiming();
        processing.process(node, &context, [&] { done = true; });
        spinUntil([&] { return done; });
    }
    state.counters["materials"] = double(materials);
    state.counters["per material"] = benchmark::Counter(double(state.iterations() * materials),
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LoftPostProcessing)->Unit(benchmark::kMillisecond)->UseRealTime();

// A 50k-triangle textured chair dropped on a floor, until it stands in the scene.
void BM_DropToPlaced(benchmark::State &state)
{
    QTemporaryDir work;
    const QString package = work.filePath("chair.zip");
    furniture_package::writeChairPackage(package, 27);
    auto scene = std::make_shared<scene::Scene>();
    auto floor = scene::Node::make("floor");
    floor->setGeometry(scene::Primitives::box(10, 0.1f, 10));
    floor->setPosition({0, -0.05f, 0});
    scene->rootNode()->addChild(floor);
    auto eye = scene::Node::make("eye");
    eye->setCamera(scene::Camera::make());
    eye->setPosition({0, 1.6f, 3});
    eye->setEulerAngles({-0.5f, 0, 0});
    scene->rootNode()->addChild(eye);
    scene::render::SceneView view;
    view.setScene(scene);
    view.setPointOfView(eye);
    view.resize(1280, 800);
    Spatial::Modules modules;
    modules.asset = std::make_unique<AssetModule>(work.filePath("cache"));
    Spatial spatial(std::move(modules));
    spatial.setUpModules(&view);

    // The longest gap between the ticks of a 1 ms timer: the longest main-thread turn.
    QElapsedTimer clock;
    clock.start();
    qint64 lastTick = 0;
    qint64 longestTurn = 0;
    QTimer ticker;
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longestTurn = std::max(longestTurn, now - lastTick);
        lastTick = now;
    });
    std::size_t triangles = 0;
    for (auto _ : state) {
        const std::size_t before = scene->rootNode()->children().size();
        lastTick = clock.nsecsElapsed();
        ticker.start();
        spatial.event().send(SpatialEventBridge::AddFurniture{QUrl::fromLocalFile(package), QPointF(640, 500)});
        spinUntil([&] { return scene->rootNode()->children().size() > before; });
        ticker.stop();
        triangles = scene->rootNode()->children().back()->children().front()->geometry()->mesh().triangleCount();
    }
    state.counters["triangles"] = double(triangles);
    state.counters["longest main turn ms"] = double(longestTurn) / 1e6;
}
BENCHMARK(BM_DropToPlaced)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_ObjExportOfTheInterior(benchmark::State &state)
{
    scene::Node::Ptr camera;
    const auto interior = millionTriangleInterior(camera);
    const scene::SceneExport::Snapshot snapshot = scene::SceneExport::gather(*interior,
                                                                             [](const scene::Node &) { return true; });
    QTemporaryDir out;
    qint64 bytes = 0;
    for (auto _ : state) {
        if (const auto error = scene::SceneExport::write(snapshot, out.filePath("interior.obj")))
            state.SkipWithError(error->toStdString().c_str());
        state.PauseTiming();
        bytes = 0;
        for (QDirIterator it(out.path(), QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
            bytes += it.nextFileInfo().size();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_ObjExportOfTheInterior)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const double pixels = double(textureSide) * textureSide / 1e6;
    const double kernel = reporter.time("BM_NormalMapKernel");
    const double plain = reporter.time("BM_NormalMapPlainLoop");
    if (kernel > 0)
        std::printf("normal-map kernel: %.0f MP/s (target: at least 300 on 8 cores)\n", pixels / (kernel / 1e3));
    if (kernel > 0 && plain > 0)
        std::printf("plain per-pixel loop: %.0f MP/s; the kernel is %.1f x faster\n", pixels / (plain / 1e3),
                    plain / kernel);
    if (const double drop = reporter.time("BM_DropToPlaced"); drop > 0)
        std::printf("drop to placed, 50k-triangle chair: %.0f ms (target: under 300 ms, no main-thread turn over "
                    "16 ms; see the counter)\n",
                    drop);
    return 0;
}
