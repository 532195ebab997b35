// What the application costs while nothing moves, screen by screen: each screen of the main window is
// reached as a user reaches it (clicks on the controls' accessible names, typed text) in a fresh process
// of the application in preview mode at 1280 x 800; 5 s after the click, once a whole second passes without
// a frame (at most 30 s more), the frames drawn (window compositions and scene view frames) and the CPU
// time of the process (all threads) are counted over 5 s. The outside
// anchor is an empty Qt main window measured the same way in the same run. First on the machine as it
// is, then under load (one spinning process per core). Target per screen: 0 frames and under 1 % of a
// core. Map tiles come from a closed local port, so no screen waits on the internet. Needs a display:
//
//   xvfb-run -a -s "-screen 0 1920x1080x24" bench/bench_idle_screens
#include "FreshProcess.h"
#include "MachineLoad.h"

#include "session/AppearanceSetting.h"
#include "app/PelmoxMultiplatformApp.h"
#include "app/MainWindow.h"
#include "features/viewer/TourItemCard.h"
#include "scene/modules/TourModule.h"

#include "foundation/SettingsStore.h"
#include "platform/diagnostics/DiagnosticsSource.h"
#include "platform/image/ImageCache.h"
#include "platform/image/RemoteImageLoader.h"
#include "platform/scene/render/ProgramBinaryCache.h"
#include "platform/scene/render/SceneView.h"
#include "resources/samples/GeneratedResources.h"
#include "ui-kit/ColorScheme.h"
#include "ui-kit/KitApplicationStyle.h"
#include "ui-kit/Typography.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr const char *childFlag = "--child-idle";
constexpr QSize windowSize{1280, 800};
// After the click, the screen's own loading (a showcase's model, its textures) has this long before the
// quiet second is looked for.
constexpr int loadingMs = 5000;
constexpr int quietSliceMs = 1000;
constexpr int settleLimitMs = 30'000;
constexpr int measuredMs = 5000;
constexpr double targetCorePercent = 1;

// Process CPU time so far, all threads, in milliseconds.
double processCpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval &t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// Counts the frames of every window (each update request is one composition of a window) and of every
// scene view.
class FrameCounter : public QObject {
public:
    FrameCounter() { qApp->installEventFilter(this); }
    long frames() const
    {
        long scene = 0;
        for (QWidget *widget : QApplication::allWidgets())
            if (const auto *view = qobject_cast<scene::render::SceneView *>(widget))
                scene += long(view->frameCount());
        return frames_ + scene;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::UpdateRequest && watched->isWindowType())
            ++frames_;
        return false;
    }

private:
    long frames_ = 0;
};

// Runs the event loop, sleeping while there is nothing to do, as the program's own loop does.
void runFor(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// The shown widget named name, in any window; null when none is.
QWidget *shown(const QString &name)
{
    for (QWidget *widget : QApplication::allWidgets())
        if (widget->accessibleName() == name && widget->isVisible())
            return widget;
    return nullptr;
}

// Clicks the named control as a user does, waiting up to 10 s for it to show.
bool click(const QString &name)
{
    QElapsedTimer waited;
    waited.start();
    QWidget *control = nullptr;
    while (!(control = shown(name)) && waited.elapsed() < 10'000)
        runFor(100);
    if (!control)
        return false;
    QTest::mouseClick(control, Qt::LeftButton, {}, control->rect().center());
    runFor(500);
    return true;
}

// How each screen is reached from the home feed.
const std::map<std::string, std::function<bool()>> &screens()
{
    static const std::map<std::string, std::function<bool()>> all{
        {"feed", [] { return true; }},
        {"map", [] { return click(QStringLiteral("Map")); }},
        {"profile", [] { return click(QStringLiteral("Profile")); }},
        {"showcase", [] { return click(QStringLiteral("Aspen Loft")); }},
        {"account menu", [] { return click(QStringLiteral("Account menu")); }},
        {"search",
         [] {
             if (!click(QStringLiteral("Search")))
                 return false;
             QTest::keyClicks(shown(QStringLiteral("Search")), QStringLiteral("loft"));
             return true;
         }},
        {"studio", [] { return click(QStringLiteral("Account menu")) && click(QStringLiteral("Create Showcase")); }},
    };
    return all;
}

// The application set up as its program does, in preview mode, with its folders in folder.
struct Application {
    explicit Application(const QString &folder)
    {
        QApplication::setApplicationName(QStringLiteral("Pelmox"));
        QApplication::setOrganizationName(QStringLiteral("Pelmox"));
        QApplication::setStyle(new KitApplicationStyle);
        QApplication::setFont(typography::systemFont(TextStyle::body, FontDesign::standard));
        scene::render::ProgramBinaryCache::setFolder(QDir(folder).filePath(QStringLiteral("programs")));
        appearance_setting::bind(ColorSchemeProvider::shared(), SettingsStore::shared());
        imaging::RemoteImageLoader::shared().serveOnlyFrom(
            imaging::ImageCache(generatedResource(QStringLiteral("samples/pictures"))));
        app = std::make_unique<PelmoxMultiplatformApp>(SettingsStore::shared(), DiagnosticsSource::platformSource());
        if (auto *tour = app->spatial().moduleAs<TourModule>(Spatial::Slot::tourModule))
            tour->setCardPainter(TourItemCard::painter());
        window = std::make_unique<MainWindow>(*app);
    }

    std::unique_ptr<PelmoxMultiplatformApp> app;
    std::unique_ptr<MainWindow> window;
};

int childIdle(int argc, char **argv, const std::string &screen)
{
    // The application's own folders, with the map's tiles asked of a closed local port.
    QTemporaryDir home;
    for (const char *variable : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"})
        qputenv(variable, QDir(home.path()).filePath(QString::fromLatin1(variable)).toLocal8Bit());
    const QString config = QDir(home.path()).filePath(QStringLiteral("XDG_CONFIG_HOME/Pelmox/Pelmox"));
    QDir().mkpath(config);
    QFile settings(QDir(config).filePath(QStringLiteral("settings.json")));
    settings.open(QIODevice::WriteOnly);
    settings.write(R"({"map/tileURLTemplate": "http://127.0.0.1:9/{z}/{x}/{y}.png"})");
    settings.close();
    qputenv("PELMOX_PREVIEW", "1");
    qunsetenv("PELMOX_BASE_URL");

    QApplication application(argc, argv);
    std::unique_ptr<Application> pelmox;
    std::unique_ptr<QMainWindow> empty;
    QWidget *window = nullptr;
    if (screen == "empty window") {
        empty = std::make_unique<QMainWindow>();
        window = empty.get();
    } else {
        pelmox = std::make_unique<Application>(home.path());
        window = pelmox->window.get();
    }
    FrameCounter counter;
    window->resize(windowSize);
    window->show();
    runFor(2000);
    const auto reach = screens().find(screen);
    const bool reached = reach == screens().end() || reach->second();
    runFor(loadingMs);

    QElapsedTimer settling;
    settling.start();
    for (long before = -1; before != counter.frames() && settling.elapsed() < settleLimitMs;) {
        before = counter.frames();
        runFor(quietSliceMs);
    }
    const double settledAfter = double(settling.elapsed()) / 1e3;
    const long frames = counter.frames();
    const double cpu = processCpuMs();
    QElapsedTimer measured;
    measured.start();
    runFor(measuredMs);
    const double wall = double(measured.elapsed());
    bench::printFigure("reached", reached ? 1 : 0);
    bench::printFigure("settled_s", settledAfter);
    bench::printFigure("frames", double(counter.frames() - frames));
    bench::printFigure("core_percent", (processCpuMs() - cpu) / wall * 100);
    return 0;
}

struct Figures {
    std::vector<double> frames, corePercent, settled;
    bool reached = true;
};
// condition -> screen -> figures
std::map<std::string, std::map<std::string, Figures>> results;
std::map<std::string, double> loadAverages;
const char *const anchor = "empty window";

void idleScreens(benchmark::State &state, bool loaded)
{
    const std::string condition = loaded ? "under load" : "as the machine is";
    loadAverages[condition] = bench::loadAverage();
    std::optional<bench::MachineLoad> load;
    if (loaded)
        load.emplace();
    std::vector<std::string> names{anchor};
    for (const auto &[name, reach] : screens())
        names.push_back(name);
    for (auto _ : state) {
        double worst = 0;
        for (const std::string &name : names) {
            const bench::ProcessRun run = bench::runSelf({childFlag, name});
            if (!run.ok) {
                state.SkipWithError(("the child for " + name + " failed").c_str());
                return;
            }
            Figures &figures = results[condition][name];
            figures.frames.push_back(run.figure("frames"));
            figures.corePercent.push_back(run.figure("core_percent"));
            figures.settled.push_back(run.figure("settled_s"));
            figures.reached = figures.reached && run.figure("reached") == 1;
            worst = std::max(worst, run.figure("core_percent"));
        }
        state.SetIterationTime(worst / 100);
    }
}
BENCHMARK_CAPTURE(idleScreens, quiet, false)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(idleScreens, loaded, true)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void printSummary()
{
    std::printf("\nIdle main window per screen, fresh process each, over %d s once a second passed without a frame\n",
                measuredMs / 1000);
    for (const auto &[condition, screens] : results) {
        std::printf("%s (load average %.1f before)\n", condition.c_str(), loadAverages[condition]);
        std::printf("  %-26s %8s %12s %12s   %s\n", "screen", "frames", "% of a core", "settled s",
                    "target 0 frames, < 1 %");
        for (const auto &[name, figures] : screens) {
            const double frames = bench::median(figures.frames);
            const double core = bench::median(figures.corePercent);
            const bool met = frames == 0 && core < targetCorePercent;
            std::printf("  %-26s %8.0f %12.3f %12.1f   %s%s\n",
                        (name == anchor ? "empty Qt window (anchor)" : name).c_str(), frames, core,
                        bench::median(figures.settled), met ? "met" : "NOT MET",
                        figures.reached ? "" : " (the screen was not reached)");
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && std::strcmp(argv[1], childFlag) == 0) {
        int qtArgc = 1;
        return childIdle(qtArgc, argv, argv[2]);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printSummary();
    return 0;
}
