// What a user waits for on the editing pages of the showcase drawer: a two-second drag of a lens
// slider and of a sun slider on a shown scene (redraws per frame interval and main-thread work per
// write), applying a cached 4096 x 2048 sky (its longest main-thread turn, beside the turns that draw a
// frame), and building a paint page of 500 swatches (with how many swatches it made and fetch). Run under
// xvfb-run.
#include "features/editing/CameraDrawerView.h"
#include "features/editing/EnvironmentControlsPage.h"
#include "features/editing/PaintDrawerView.h"
#include "features/editing/SkyboxApplier.h"
#include "features/editing/SliderRow.h"

#include "session/DownloadRegistry.h"
#include "session/Downloader.h"
#include "session/Engine.h"
#include "session/Network.h"
#include "scene/CameraModule.h"
#include "scene/InertModule.h"
#include "scene/Spatial.h"
#include "scene/modules/EnvironmentModule.h"

#include "platform/runtime/Scheduler.h"
#include "platform/scene/Primitives.h"
#include "platform/scene/Scene.h"
#include "platform/scene/render/SceneView.h"
#include "ui-kit/SectionGrid.h"
#include "ui-kit/VaroSlider.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr double frameInterval = 1000.0 / 60; // ms
constexpr int writesPerSecond = 240;          // pointer moves of a fast drag

void spinFor(int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

template <class Done>
bool spinUntil(Done done, int limit = 60000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < limit)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

// A hub with the camera and environment modules set up on a shown view of a small room.
struct ShownScene {
    ShownScene()
    {
        Spatial::Modules modules;
        auto inert = [] { return std::make_unique<InertModule>(); };
        modules = {inert(), nullptr, nullptr, inert(), inert(), inert(), inert(), inert()};
        auto cameraModule = std::make_unique<CameraModule>();
        cameras = cameraModule.get();
        modules.camera = std::move(cameraModule);
        modules.environment = std::make_unique<EnvironmentModule>(EnvironmentModule::Resources::bundled());
        spatial = std::make_unique<Spatial>(std::move(modules));
        auto floor = scene::Node::make();
        floor->setGeometry(scene::Primitives::box(10, 0.1f, 10));
        scene->rootNode()->addChild(floor);
        view.resize(640, 400);
        view.setScene(scene);
        view.show();
        spinUntil([this] { return view.frameCount() > 0; });
        spatial->setUpModules(&view);
        spinUntil([this] { return cameras->currentCamera() != nullptr; });
        // The studio grid the environment starts with, read, stored and lit.
        spinFor(500);
        spinUntil([this] { return !view.hasPendingImages(); });
    }

    std::shared_ptr<scene::Scene> scene = std::make_shared<scene::Scene>();
    scene::render::SceneView view;
    CameraModule *cameras = nullptr;
    std::unique_ptr<Spatial> spatial;
};

// Drags across the slider for two seconds, one pointer move every 1/240 s; reports the main-thread
// time each write took and the view's frames per frame interval.
void dragFor2Seconds(benchmark::State &state, const char *name, ShownScene &shown, VaroSlider &slider)
{
    const auto send = [&slider](QEvent::Type type, double x) {
        QMouseEvent event(type, QPointF(x, slider.height() / 2.0), slider.mapToGlobal(QPointF(x, 0)), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&slider, &event);
    };
    double writeNs = 0, longestWriteNs = 0;
    int writes = 0;
    std::uint64_t frames = 0;
    double elapsedMs = 0;
    for (auto _ : state) {
        const std::uint64_t framesBefore = shown.view.frameCount();
        QElapsedTimer drag;
        drag.start();
        send(QEvent::MouseButtonPress, 1);
        while (drag.elapsed() < 2000) {
            const double x = 1 + (slider.width() - 2) * (drag.elapsed() / 2000.0);
            QElapsedTimer write;
            write.start();
            send(QEvent::MouseMove, x);
            const double ns = double(write.nsecsElapsed());
            writeNs += ns;
            longestWriteNs = std::max(longestWriteNs, ns);
            ++writes;
            // The rest of the pointer interval belongs to the event loop (refresh, drawing).
            const qint64 next = qint64(writes) * 1000 / writesPerSecond;
            while (drag.elapsed() < next)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        }
        send(QEvent::MouseButtonRelease, slider.width() - 1);
        elapsedMs += double(drag.elapsed());
        frames += shown.view.frameCount() - framesBefore;
    }
    const double perWriteMs = writeNs / writes / 1e6;
    const double framesPerInterval = double(frames) / (elapsedMs / frameInterval);
    state.counters["writes"] = writes;
    state.counters["ms per write"] = perWriteMs;
    state.counters["longest write ms"] = longestWriteNs / 1e6;
    state.counters["redraws per frame interval"] = framesPerInterval;
    std::printf("%s: %.3f ms main-thread work per write (target < 1 ms, ratio %.2f); %.2f redraws per frame "
                "interval (target <= 1)\n",
                name, perWriteMs, perWriteMs / 1.0, framesPerInterval);
}

void BM_LensSliderDrag(benchmark::State &state)
{
    ShownScene shown;
    Network network;
    Engine engine(&network, shown.spatial.get());
    CameraDrawerView page(*shown.spatial, engine);
    page.resize(424, 700);
    page.show();
    spinFor(200);
    dragFor2Seconds(state, "lens slider drag", shown, *page.row(CameraDrawerView::Row::exposureOffset)->slider());
}
BENCHMARK(BM_LensSliderDrag)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_SunSliderDrag(benchmark::State &state)
{
    ShownScene shown;
    EnvironmentControlsPage page(*shown.spatial);
    page.resize(424, 700);
    page.show();
    spinFor(200);
    dragFor2Seconds(state, "sun slider drag", shown, *page.row(EnvironmentControlsPage::Row::azimuth)->slider());
}
BENCHMARK(BM_SunSliderDrag)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// The longest main-thread turns while a timer ticks every millisecond, split by whether the view drew
// a frame in the turn: the view draws on the main thread, so a turn with a frame costs a frame of the
// scene whatever caused it.
class TurnWatch {
public:
    explicit TurnWatch(const scene::render::SceneView &view) : view_(view)
    {
        clock_.start();
        ticker_.setInterval(1);
        QObject::connect(&ticker_, &QTimer::timeout, [this] { tick(); });
    }
    void start()
    {
        lastTick_ = clock_.nsecsElapsed();
        lastFrame_ = view_.frameCount();
        ticker_.start();
    }
    void stop() { ticker_.stop(); }
    double longestWithoutFrameMs() const { return double(withoutFrame_) / 1e6; }
    double longestWithFrameMs() const { return double(withFrame_) / 1e6; }

private:
    void tick()
    {
        const qint64 now = clock_.nsecsElapsed();
        const std::uint64_t frame = view_.frameCount();
        qint64 &longest = frame != lastFrame_ ? withFrame_ : withoutFrame_;
        longest = std::max(longest, now - lastTick_);
        lastTick_ = now;
        lastFrame_ = frame;
    }

    const scene::render::SceneView &view_;
    QElapsedTimer clock_;
    QTimer ticker_;
    qint64 lastTick_ = 0;
    std::uint64_t lastFrame_ = 0;
    qint64 withoutFrame_ = 0;
    qint64 withFrame_ = 0;
};

// A 4096 x 2048 sky already in the download cache, tapped: the longest main-thread turn of applying it
// until the view has drawn it with its lighting, next to the longest turn of an ordinary frame of the
// same scene.
void BM_ApplyCachedSky(benchmark::State &state)
{
    ShownScene shown;
    DownloadRegistry registry;
    SkyboxData::Micro sky;
    sky.backgroundImageURL = sky.lightingEnvironmentImageURL = "https://sky.example/big-4096.jpg";
    QImage picture(4096, 2048, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(60 + y / 16, 120 + (x ^ y) % 40, 200));
    QDir().mkpath(Downloader::downloadsFolder());
    picture.save(DownloadRegistry::cachedPath(QUrl(QString::fromStdString(sky.backgroundImageURL))), "JPG", 90);
    SkyboxApplier &applier = SkyboxApplier::of(*shown.spatial, registry);

    // Ordinary frames: a node nudged, one frame each.
    TurnWatch ordinary(shown.view);
    const auto node = shown.scene->rootNode()->children().front();
    ordinary.start();
    for (int i = 0; i < 10; ++i) {
        const std::uint64_t before = shown.view.frameCount();
        node->setPosition(node->position() + glm::vec3(0, 0.001f, 0));
        spinUntil([&] { return shown.view.frameCount() > before; });
    }
    ordinary.stop();

    TurnWatch applying(shown.view);
    bool applied = false;
    QObject::connect(&applier, &SkyboxApplier::applied, [&applied] { applied = true; });
    for (auto _ : state) {
        applied = false;
        bool uploading = false;
        std::uint64_t lastFrameUploading = 0;
        const auto drawn = [&] {
            if (shown.view.hasPendingImages()) {
                uploading = true;
                lastFrameUploading = shown.view.frameCount();
                return false;
            }
            return applied && uploading && shown.view.frameCount() > lastFrameUploading;
        };
        applying.start();
        applier.apply(sky);
        spinUntil(drawn);
        applying.stop();
    }
    const double skyMs = applying.longestWithoutFrameMs();
    state.counters["longest sky turn ms"] = skyMs;
    state.counters["longest turn with a frame ms"] = applying.longestWithFrameMs();
    state.counters["longest ordinary frame turn ms"] = ordinary.longestWithFrameMs();
    std::printf("cached sky: longest main-thread turn of applying it %.2f ms (target < 16 ms, ratio %.2f); "
                "longest turn with a frame %.2f ms, against %.2f ms for an ordinary frame of this scene\n",
                skyMs, skyMs / 16.0, applying.longestWithFrameMs(), ordinary.longestWithFrameMs());
}
BENCHMARK(BM_ApplyCachedSky)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// A paint page over 500 swatches, built and laid out at the drawer's size.
void BM_PaintPageOf500Swatches(benchmark::State &state)
{
    auto inert = [] { return std::make_unique<InertModule>(); };
    Spatial spatial({inert(), inert(), inert(), inert(), inert(), inert(), inert(), inert()});
    std::vector<MaterialGroup> groups;
    for (const MaterialCategory category : CaseList<MaterialCategory>::all) {
        MaterialGroup group{category, {}};
        for (int i = 0; i < 50; ++i) {
            MaterialData::Micro material;
            material.title = std::string(title(category)) + ' ' + std::to_string(i);
            material.imageURL = "http://127.0.0.1:9/swatch/" + std::to_string(int(category) * 50 + i) + ".png";
            group.data.push_back(material);
        }
        groups.push_back(group);
    }
    spatial.setMaterialGroups(groups);
    {
        // What the process does once, whatever page comes first (fonts, the network stack).
        PaintDrawerView warmUp(spatial, Scheduler::main());
        warmUp.resize(424, 700);
        warmUp.show();
        QCoreApplication::sendPostedEvents();
    }
    std::size_t made = 0;
    double totalMs = 0;
    std::vector<double> builds;
    for (auto _ : state) {
        QElapsedTimer build;
        build.start();
        PaintDrawerView page(spatial, Scheduler::main());
        page.resize(424, 700);
        page.show();
        QCoreApplication::sendPostedEvents();
        builds.push_back(double(build.nsecsElapsed()) / 1e6);
        totalMs += builds.back();
        made = page.grid()->cellWidgetCount();
        state.PauseTiming();
        page.hide();
        state.ResumeTiming();
    }
    const double meanMs = totalMs / double(state.iterations());
    std::sort(builds.begin(), builds.end());
    const double medianMs = builds[builds.size() / 2];
    state.counters["swatches made"] = double(made);
    std::printf("paint page: built in %.2f ms on average, %.2f ms median (target < 10 ms, ratio %.2f, %.2f); %zu of "
                "500 swatches made and fetching\n",
                meanMs, medianMs, meanMs / 10.0, medianMs / 10.0, made);
}
BENCHMARK(BM_PaintPageOf500Swatches)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

} // namespace

int main(int argc, char **argv)
{
    QStandardPaths::setTestModeEnabled(true);
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.path().toUtf8());
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
