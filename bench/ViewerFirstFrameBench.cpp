// Opening a showcase as a visitor waits for it, two ways.
//
// From the click to the scene ready to be seen: the program itself (preview mode) starts in a fresh process
// each run, and once its window has drawn, clicks the feed's first showcase card and reports when the
// showcase's scene is first shown lit and exposed (PELMOX_SHOWCASE_PROBE=1); target at most 1 s. Beside it,
// measured the same way from outside (start to exit, peak memory), the program's whole run and the standalone
// viewer f3d rendering the same model lit by the same sky to a PNG of the window's size.
//
// From the arrival of the showcase's record to the first frame that shows its model, on the showcase screen
// (scene host, drawer and loading indicator) and, in the same run, on the bare scene host covered as the
// screen's scene is until ready (both first frames draw the model in place) with the same hub,
// for the same unpacked package. Each run is a fresh application set up in full before its clock starts; the
// two sides take turns going first. Target: the screen adds at most 10% to the bare load. The package is the
// sample loft, or with --large the interior that generate-interior.py makes (2 million triangles), or
// --package=FOLDER. Needs a display:
//
//   xvfb-run -a -s "-screen 0 1920x1080x24" bench_viewer_first_frame [--large | --package=FOLDER]
#include "FreshProcess.h"
#include "RatioReporter.h"

#include "features/SpatialView.h"
#include "features/viewer/ShowcaseView.h"

#include "app/PelmoxMultiplatformApp.h"
#include "foundation/SettingsStore.h"
#include "resources/samples/GeneratedResources.h"
#include "scene/ModelHandOff.h"
#include "scene/Spatial.h"
#include "scene/modules/EnvironmentModule.h"

#include "platform/scene/render/SceneView.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThreadPool>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>

namespace {

constexpr double allowedOverhead = 1.10;
constexpr double clickTargetMs = 1000;
constexpr QSize windowSize{1280, 800}; // the program's window at start

std::map<std::string, std::vector<double>> opened;

// What the program's probe reports: milliseconds from the click to the ready scene; NaN without it.
double clickToReady(const bench::ProcessRun &run)
{
    const std::string key = "showcase ready after ";
    const std::size_t at = run.output.find(key);
    return at == std::string::npos ? NAN : std::strtod(run.output.c_str() + at + key.size(), nullptr);
}

void clickOnShowcase(benchmark::State &state)
{
    QTemporaryDir runtime;
    // Its own instance name, whatever else runs for this user.
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    qputenv("PELMOX_PREVIEW", "1");
    qputenv("PELMOX_SHOWCASE_PROBE", "1");
    const auto once = [] { return bench::runProcess(PELMOX_PROGRAM, {}); };
    // Warms the page cache and the program cache, as a user's earlier runs have.
    if (!once().ok) {
        state.SkipWithError("the program did not open the showcase");
        return;
    }
    for (auto _ : state) {
        const bench::ProcessRun run = once();
        const double ms = clickToReady(run);
        if (!run.ok || std::isnan(ms)) {
            state.SkipWithError("the program did not open the showcase");
            return;
        }
        state.SetIterationTime(ms / 1e3);
        opened["click"].push_back(ms);
        opened["ours_process_ms"].push_back(run.milliseconds);
        opened["ours_peak_bytes"].push_back(run.peakBytes);
    }
    qunsetenv("PELMOX_SHOWCASE_PROBE");
    qunsetenv("PELMOX_PREVIEW");
}

// The loft's model file in the sample package.
std::string sampleModel()
{
    const QDir loft(generatedResource(QStringLiteral("samples/loft")));
    const QStringList models = loft.entryList({QStringLiteral("*.obj")}, QDir::Files);
    return models.isEmpty() ? std::string() : loft.filePath(models.first()).toStdString();
}

void viewerOnSameModel(benchmark::State &state)
{
    QTemporaryDir output;
    const std::vector<std::string> arguments{
        "--output=" + output.filePath(QStringLiteral("viewer.png")).toStdString(),
        "--resolution=" + std::to_string(windowSize.width()) + "," + std::to_string(windowSize.height()),
        "--hdri=" + EnvironmentModule::Resources::bundled().defaultSky.toStdString(), "--tone-mapping", sampleModel()};
    if (!bench::runProcess("f3d", arguments).ok) {
        state.SkipWithError("f3d is not installed or failed (bench/first-frame-vs-viewer.sh installs it)");
        return;
    }
    for (auto _ : state) {
        const bench::ProcessRun run = bench::runProcess("f3d", arguments);
        if (!run.ok) {
            state.SkipWithError("f3d failed");
            return;
        }
        state.SetIterationTime(run.milliseconds / 1e3);
        opened["viewer_process_ms"].push_back(run.milliseconds);
        opened["viewer_peak_bytes"].push_back(run.peakBytes);
    }
}

void printOpening()
{
    const double click = bench::median(opened["click"]);
    if (std::isnan(click))
        return;
    std::printf("\nclick on the sample showcase to its scene shown lit and exposed, fresh process, median: %.1f ms "
                "(target at most %.0f ms: %s)\n",
                click, clickTargetMs, click <= clickTargetMs ? "met" : "missed");
    const double ours = bench::median(opened["ours_process_ms"]);
    const double theirs = bench::median(opened["viewer_process_ms"]);
    std::printf("  whole run, start to exit: pelmox (start, feed, click, ready scene) %.1f ms, %.0f MB peak", ours,
                bench::median(opened["ours_peak_bytes"]) / 1e6);
    if (!std::isnan(theirs))
        std::printf("; f3d (same model, same sky, %dx%d PNG) %.1f ms, %.0f MB peak; ratio %.2f", windowSize.width(),
                    windowSize.height(), theirs, bench::median(opened["viewer_peak_bytes"]) / 1e6, ours / theirs);
    std::printf("\n");
}

QString packageFolder;
std::vector<double> bareTimes;
std::vector<double> screenTimes;

double median(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    return samples.empty() ? 0 : samples[samples.size() / 2];
}

// One fresh application (hub, modules, engine) per run; the screen under test is made, shown at
// 1280 x 800 and set up before the clock starts.
double openOnce(bool onScreen, QTemporaryDir &folder)
{
    SettingsStore settings(folder.filePath(QStringLiteral("settings.json")));
    PelmoxMultiplatformApp app(settings, nullptr);
    auto loader = std::make_shared<NetworkLoader<Showcase::Global>>(&app.network(),
                                                                    NetworkLoader<Showcase::Global>::Request{});
    std::unique_ptr<QWidget> window;
    scene::render::SceneView *view = nullptr;
    if (onScreen) {
        auto *screen = new ShowcaseView(app.engine(), app.network(), app.spatial(), loader);
        view = screen->spatialView()->sceneView();
        window.reset(screen);
    } else {
        auto *host = new SpatialView(app.spatial());
        // Covered as the screen's scene is until it is ready, so that both first frames draw the model in place.
        host->setSceneCovered(true);
        view = host->sceneView();
        window.reset(host);
    }
    window->resize(1280, 800);
    window->show();
    // Set up in full before the clock starts, alike on both sides: frames drawn, the modules set up and the
    // work they started on the pool (the studio backdrop, the catalogues) done and drawn.
    int frames = 0;
    QObject::connect(view, &QOpenGLWidget::frameSwapped, view, [&] { ++frames; });
    const auto drawFrames = [&](int count) {
        QElapsedTimer waited;
        waited.start();
        const int until = frames + count;
        while ((frames < until || !app.spatial().model()) && waited.elapsed() < 10000) {
            view->update();
            QApplication::processEvents();
        }
    };
    drawFrames(2);
    QThreadPool::globalInstance()->waitForDone();
    drawFrames(2);

    bool withModel = false;
    QObject::connect(view, &QOpenGLWidget::frameSwapped, view,
                     [&] { withModel = app.spatial().boundingBox().has_value(); });
    QElapsedTimer timer;
    timer.start();
    // The record arrives; its completion hands the unpacked package to the model module.
    Showcase::Global record;
    record.micro.title = "Harbour Loft";
    loader->setValue(record);
    app.spatial().model()->loadModelDirectory(packageFolder, {});
    while (!withModel && timer.elapsed() < 120000)
        QApplication::processEvents();
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    window.reset();
    QApplication::processEvents();
    return ms;
}

void openingAShowcase(benchmark::State &state)
{
    QTemporaryDir folder;
    bool screenFirst = false;
    for (auto _ : state) {
        // In turns, so that neither side gains from what the other warmed.
        double ms = 0;
        for (const bool onScreen : {screenFirst, !screenFirst}) {
            const double run = openOnce(onScreen, folder);
            (onScreen ? screenTimes : bareTimes).push_back(run);
            if (onScreen)
                ms = run;
        }
        screenFirst = !screenFirst;
        state.SetIterationTime(ms / 1e3);
    }
    state.counters["bare median ms"] = median(bareTimes);
    state.counters["screen median ms"] = median(screenTimes);
}

} // namespace

BENCHMARK(clickOnShowcase)->UseManualTime()->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK(viewerOnSameModel)->UseManualTime()->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK(openingAShowcase)->UseManualTime()->Iterations(8)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    qunsetenv("PELMOX_BASE_URL");
    qunsetenv("PELMOX_PREVIEW");
    bool large = false;
    std::vector<char *> rest;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--large") == 0)
            large = true;
        else if (std::strncmp(argv[i], "--package=", 10) == 0)
            packageFolder = QString::fromLocal8Bit(argv[i] + 10);
        else
            rest.push_back(argv[i]);
    }
    int restCount = int(rest.size());
    QApplication application(restCount, rest.data());
    QTemporaryDir generated;
    if (large) {
        packageFolder = generated.filePath(QStringLiteral("interior"));
        const int made = QProcess::execute(QStringLiteral("python3"),
                                           {QStringLiteral(PELMOX_BENCH_SOURCE_DIR "/generate-interior.py"),
                                            packageFolder, QStringLiteral("--triangles"), QStringLiteral("2000000")});
        if (made != 0) {
            std::fprintf(stderr, "generate-interior.py failed\n");
            return 1;
        }
    }
    if (packageFolder.isEmpty())
        packageFolder = generatedResource(QStringLiteral("samples/loft"));
    benchmark::Initialize(&restCount, rest.data());
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printOpening();
    const double bare = median(bareTimes);
    const double screen = median(screenTimes);
    if (bare > 0)
        std::printf("record to first frame with the model (%s): screen %.1f ms, bare scene host %.1f ms; the screen "
                    "adds %.1f%% (target at most %.0f%%; %.2f of the target)\n",
                    qPrintable(QDir(packageFolder).dirName()), screen, bare, (screen / bare - 1) * 100,
                    (allowedOverhead - 1) * 100, (screen / bare) / allowedOverhead);
    benchmark::Shutdown();
    return 0;
}
