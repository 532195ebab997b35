// What a tour costs the main thread: one go-to on the generated interior of about 1.9 million
// triangles once its hit-test tree is built (obstruction test along the path, lens and sun commands,
// the move's transaction), and showing the billboards of a 20-stop tour with the viewer's cards.
// The interior is written by bench/generate-interior.py on first use and kept in the temporary
// folder for later runs. Prints each figure with its target.
#include "RatioReporter.h"

#include "features/viewer/TourItemCard.h"

#include "scene/CameraModule.h"
#include "scene/Spatial.h"
#include "scene/modules/EnvironmentModule.h"
#include "scene/modules/TourModule.h"

#include "platform/asset/ObjReader.h"
#include "platform/scene/AssetBridge.h"
#include "platform/scene/HitTester.h"
#include "platform/scene/Scene.h"
#include "platform/scene/render/SceneView.h"

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QThread>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

// Limits in milliseconds of CPU time per iteration; verdict compares them with the CPU figure, not
// the wall one.
constexpr double goToTargetMs = 2;
constexpr double billboardsTargetMs = 100;
constexpr int billboardStops = 20;

QString interiorFolder()
{
    const QString folder = QDir::temp().filePath(QStringLiteral("pelmox-bench-tour-interior"));
    // Only the presence of the OBJ file is checked, so after a change to the triangle count or the
    // script the folder must be deleted for the interior to be generated again.
    if (!QFileInfo::exists(folder + QStringLiteral("/interior.obj"))) {
        QProcess generate;
        generate.start(QStringLiteral("python3"), {QStringLiteral(PELMOX_SOURCE_DIR "/bench/generate-interior.py"),
                                                   folder, QStringLiteral("--triangles"), QStringLiteral("1900000")});
        // The -1 waits without a time limit.
        if (!generate.waitForFinished(-1) || generate.exitCode() != 0)
            std::fprintf(stderr, "could not generate the interior: %s\n", generate.readAllStandardError().constData());
    }
    return folder;
}

// Stops differ only in position and title; lens and sun values are the same for all of them.
TourItem stop(const glm::vec3 &at, const QString &title = QStringLiteral("Stop"))
{
    TourItem item;
    item.camPosition = {at.x, at.y, at.z};
    item.camOrientation = {0, 0, 0, 1};
    item.camPov = 60;
    item.title = title.toStdString();
    item.exposureOffset = 0.2f;
    item.enableDepthOfField = false;
    item.aperture = 4;
    item.focusDistance = 3;
    item.sunAzimuth = 2;
    item.sunAltitude = 0.6f;
    item.shadowOpacity = 0.7f;
    item.lightingEnvironmentIntensity = 1.2f;
    return item;
}

// A hub with the camera, environment and tour modules on a view of the interior.
struct Tour {
    std::unique_ptr<Spatial> spatial;
    // Owned by spatial through its modules, so it is valid only while spatial lives.
    TourModule *tour = nullptr;
    std::shared_ptr<scene::Scene> scene = std::make_shared<scene::Scene>();
    scene::render::SceneView view;
    std::size_t triangles = 0;
    glm::vec3 low{0}, high{0};

    Tour()
    {
        const scene::Node::Ptr model = scene::AssetBridge::flattenedModel(
            asset::ObjReader::read((interiorFolder() + "/interior.obj").toStdString()));
        // Three entries of an element make one triangle: an element of 12 adds 4.
        for (const auto &element : model->geometry()->mesh().elements)
            triangles += element.size() / 3;
        const scene::BoundingBox box = model->geometry()->boundingBox();
        low = box.min;
        high = box.max;
        scene->rootNode()->addChild(model);
        Spatial::Modules modules;
        modules.camera = std::make_unique<CameraModule>();
        modules.environment = std::make_unique<EnvironmentModule>(EnvironmentModule::Resources::bundled());
        auto module = std::make_unique<TourModule>();
        // The pointer is taken before the module moves into the hub, which leaves the local
        // unique_ptr empty.
        tour = module.get();
        tour->setCardPainter(TourItemCard::painter());
        modules.tourModule = std::move(module);
        spatial = std::make_unique<Spatial>(std::move(modules));
        view.resize(1280, 720);
        view.setScene(scene);
        spatial->setUpModules(&view);
        QApplication::processEvents();
        // Without this wait the first go-tos could be timed before the hit-test trees exist. The
        // loop polls every 20 ms and delivers no events meanwhile.
        while (!scene::HitTester::treesReady(scene->rootNode()))
            QThread::msleep(20);
    }
};

// Built by the first benchmark that asks and shared by all later runs, so loading the interior is
// paid once and stays outside the timed loops.
std::unique_ptr<Tour> made;

Tour &tour()
{
    if (!made)
        made = std::make_unique<Tour>();
    return *made;
}

void BM_GoToOnTheInterior(benchmark::State &state)
{
    Tour &t = tour();
    // From the middle of the room to beyond its wall and back: every path crosses the wall and the
    // furniture between, so every go-to fades.
    const glm::vec3 middle = (t.low + t.high) * 0.5f;
    const float y = t.low.y + 1.0f;
    // With x from 0 to 10 the camera goes between x = 5 and x = 11, one unit past the box.
    const TourItem stops[] = {stop({middle.x, y, middle.z}), stop({t.high.x + 1, y, middle.z + 0.37f})};
    std::size_t crossings = 0;
    int i = 0;
    for (auto _ : state) {
        // The index alternates 0, 1, 0, so each go-to leaves from the other stop. The even 60
        // iterations end on the second stop, so the next repetition, which starts at the first,
        // also has a way to go.
        t.tour->goToTourItem(stops[i++ % 2]);
        state.PauseTiming();
        // Read before the actions are removed below. Each go-to that left an action on the root
        // adds 1, so 60 of 60 gives a faded counter of 1.
        crossings += t.scene->rootNode()->hasActions();
        // Clears the fade and delivers pending events while the clock is paused, so the next go-to
        // does not start on top of them.
        t.scene->rootNode()->removeAllActions();
        t.scene->update();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["faded"] = double(crossings) / double(state.iterations());
    state.counters["triangles"] = double(t.triangles);
}

void BM_ShowBillboardsForTwentyStops(benchmark::State &state)
{
    Tour &t = tour();
    std::vector<TourItem> stops;
    for (int i = 0; i < billboardStops; ++i)
        stops.push_back(stop({float(i % 5), 1.6f, float(i / 5)}, QStringLiteral("Stop %1 of the tour").arg(i + 1)));
    t.spatial->setTour(stops);
    for (auto _ : state) {
        t.tour->renderTourBillboards(true);
        benchmark::DoNotOptimize(t.tour->billboardNodes().data());
    }
    // The tour is shared, so the billboards are switched off again for whatever runs next.
    t.tour->renderTourBillboards(false);
}

// The summary in main names 3 repetitions in its text, so both have to change together.
BENCHMARK(BM_GoToOnTheInterior)->Unit(benchmark::kMillisecond)->Iterations(60)->Repetitions(3);
BENCHMARK(BM_ShowBillboardsForTwentyStops)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(3);

void verdict(const char *what, const bench::RatioReporter::Times &times, double target)
{
    // CPU time alone decides: 1.5 ms CPU and 3 ms wall meet a target of 2, while exactly 2 ms CPU
    // misses it.
    std::printf("%-28s %8.3f ms CPU, %8.3f ms wall  (target < %.0f ms: %s)\n", what, times.cpu, times.real, target,
                times.cpu < target ? "met" : "missed");
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nMain-thread cost, medians of 3 repetitions, %zu-triangle interior, tree built:\n",
                made ? made->triangles : std::size_t(0));
    // The reporter is asked by name, so these strings must match the registered functions.
    verdict("one go-to", reporter.times("BM_GoToOnTheInterior"), goToTargetMs);
    verdict("billboards for 20 stops", reporter.times("BM_ShowBillboardsForTwentyStops"), billboardsTargetMs);
    // The view is a widget and must go before the application does; left to static destruction, it
    // would outlive app, which ends with main.
    made.reset();
    benchmark::Shutdown();
    return 0;
}
