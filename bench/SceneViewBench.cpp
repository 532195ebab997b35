// The scene view as a visitor uses it, in a window at 1280 x 720 with 4x multisampling: frames while
// the camera moves through the reference interior (sun shadows on) and through an interior of about
// one million triangles, with the CPU time of each over all threads (the rasteriser's included) beside
// its wall time and their targets, the size and samples the view drew them at (it keeps moving frames
// to a budget of CPU time) and each renderer pass's time; the full-quality frame the view draws once
// the camera is still; and how many frames an idle view draws in 2 s. The anchor is a GL widget of
// the same size that only clears, measured the same way in the same run: what any frame costs to
// present. Each moving-camera figure also gives the main thread's share and what one frame asked of
// the rasteriser (pipeline statistics): primitives, fragment shader invocations per pixel (a software
// rasteriser shades whole 4 x 4 blocks, so tiny triangles drive it up) and samples that passed the
// depth test. Needs a display (xvfb-run -a bench/bench_scene_view).
#include "../tests/platform/scene/render/ReferenceScene.h"
#include "MillionTriangleInterior.h"

#include "platform/scene/render/Gl.h"
#include "platform/scene/render/SceneView.h"
#include "platform/scene/render/SurfaceFormat.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLWidget>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <glm/gtc/quaternion.hpp>

#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

using scene::render::SceneView;

namespace {

constexpr QSize viewSize{1280, 720};
// How long a moving camera waits for the levels of detail before it is measured without them.
constexpr qint64 maxLevelsWaitMilliseconds = 60'000;

struct Target {
    const char *name;
    double maxMilliseconds;
    double maxCpuMilliseconds; // over all threads: holds on any number of cores
};

void waitForFrame(const SceneView &view, std::uint64_t after)
{
    while (view.frameCount() <= after)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

// Each pass's times summed over the measured frames, in the order the passes ran.
struct PassTotals {
    struct Total {
        std::string name;
        double cpu = 0;
        double gpu = 0;
        int frames = 0;
    };
    std::vector<Total> totals;

    void add(const scene::render::FrameStatistics &statistics)
    {
        for (const auto &pass : statistics.passes) {
            auto it = std::find_if(totals.begin(), totals.end(), [&](const Total &t) { return t.name == pass.name; });
            if (it == totals.end())
                it = totals.insert(totals.end(), Total{pass.name});
            it->cpu += pass.cpuMilliseconds;
            it->gpu += std::max(pass.gpuMilliseconds, 0.0);
            ++it->frames;
        }
    }

    void print() const
    {
        std::printf("  %-20s %10s %10s   (means over the measured frames)\n", "pass", "cpu ms", "gpu ms");
        for (const auto &t : totals)
            std::printf("  %-20s %10.2f %10.2f\n", t.name.c_str(), t.cpu / t.frames, t.gpu / t.frames);
    }
};

// CPU time of the whole process (all rasteriser threads) in ms: the work a frame takes, less
// disturbed than wall time when other processes share the cores.
double cpuMilliseconds(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    const auto ms = [](const timeval &t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

double processCpuMilliseconds()
{
    return cpuMilliseconds(RUSAGE_SELF);
}

// Of the thread that draws (the main thread).
double mainThreadCpuMilliseconds()
{
    return cpuMilliseconds(RUSAGE_THREAD);
}

// What the rasteriser did for one frame, from the pipeline statistics queries (where the driver
// offers them).
class PipelineCounts {
public:
    // Counts the frame that drawFrame draws in the view.
    void count(SceneView &view, const std::function<void()> &drawFrame)
    {
        view.makeCurrent();
        scene::render::Gl *gl = scene::render::currentGl();
        available_ = gl && QOpenGLContext::currentContext()->hasExtension("GL_ARB_pipeline_statistics_query");
        if (!available_) {
            view.doneCurrent();
            drawFrame();
            return;
        }
        std::array<GLuint, targets.size()> queries{};
        gl->glGenQueries(GLsizei(queries.size()), queries.data());
        for (std::size_t i = 0; i < targets.size(); ++i)
            gl->glBeginQuery(targets[i], queries[i]);
        view.doneCurrent();
        drawFrame();
        view.makeCurrent();
        for (GLenum target : targets)
            gl->glEndQuery(target);
        for (std::size_t i = 0; i < targets.size(); ++i)
            gl->glGetQueryObjectui64v(queries[i], GL_QUERY_RESULT, &values_[i]);
        gl->glDeleteQueries(GLsizei(queries.size()), queries.data());
        view.doneCurrent();
        pixels_ = double(view.width()) * view.height() * view.devicePixelRatio() * view.devicePixelRatio();
    }

    void print() const
    {
        if (!available_) {
            std::printf("  pipeline counts: not offered by this driver\n");
            return;
        }
        std::printf("  one frame: %llu primitives (%llu after clipping), %llu fragment shader invocations (%.1f per"
                    " pixel), %llu samples passed the depth test (%.2f per pixel)\n",
                    static_cast<unsigned long long>(values_[0]), static_cast<unsigned long long>(values_[1]),
                    static_cast<unsigned long long>(values_[2]), double(values_[2]) / pixels_,
                    static_cast<unsigned long long>(values_[3]), double(values_[3]) / pixels_);
    }

private:
    static constexpr std::array<GLenum, 4> targets{GL_CLIPPING_INPUT_PRIMITIVES_ARB, GL_CLIPPING_OUTPUT_PRIMITIVES_ARB,
                                                   GL_FRAGMENT_SHADER_INVOCATIONS_ARB, GL_SAMPLES_PASSED};
    std::array<GLuint64, targets.size()> values_{};
    double pixels_ = 1;
    bool available_ = false;
};

std::string drawnQuality(const scene::render::FrameStatistics &statistics)
{
    return std::to_string(statistics.width) + " x " + std::to_string(statistics.height) + " x "
           + std::to_string(statistics.samples);
}

double loadAverage()
{
    double load = -1;
    if (std::FILE *file = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(file, "%lf", &load) != 1)
            load = -1;
        std::fclose(file);
    }
    return load;
}

// Frames while the camera turns a little and steps forward every frame. The figure is of the steady
// state: frames drawn before the levels of detail are made (they draw full detail) are printed apart.
void moveThrough(benchmark::State &state, const std::shared_ptr<scene::Scene> &scene, const scene::Node::Ptr &camera,
                 const Target &target)
{
    SceneView view;
    view.resize(viewSize);
    view.setScene(scene);
    view.setPointOfView(camera);
    view.show();
    waitForFrame(view, 0);

    const glm::quat start = camera->orientation();
    const glm::vec3 position = camera->position();
    int step = 0;
    const auto nextFrame = [&] {
        ++step;
        const float phase = float(step % 120) / 120.0f * 6.2832f;
        camera->setOrientation(start * glm::angleAxis(0.15f * std::sin(phase), glm::vec3(0, 1, 0)));
        camera->setPosition(position + glm::vec3(0.3f * std::sin(phase), 0, 0.2f * std::cos(phase)));
        waitForFrame(view, view.frameCount());
    };
    // Levels of detail are made on otherwise idle cores: until they are ready, frames draw full detail.
    QElapsedTimer untilLevels;
    untilLevels.start();
    int framesWithoutLevels = 0;
    for (; view.statistics().meshesAwaitingLevels > 0 && untilLevels.elapsed() < maxLevelsWaitMilliseconds;
         ++framesWithoutLevels)
        nextFrame();
    const int awaiting = view.statistics().meshesAwaitingLevels;
    if (framesWithoutLevels > 0)
        std::printf("%s, before its levels of detail: %d frames over %.1f s (%.1f ms per frame, load average %.1f)%s\n",
                    target.name, framesWithoutLevels, double(untilLevels.elapsed()) / 1000.0,
                    double(untilLevels.elapsed()) / framesWithoutLevels, loadAverage(),
                    awaiting > 0 ? " -- still not ready, measured without them" : "");
    for (int i = 0; i < 5; ++i) // textures arrive; the levels go up
        nextFrame();
    PassTotals passes;
    // Qt's presentation of each frame once the view's image is done: it draws that image and the
    // window's other widgets into the window and swaps (with a software rasteriser, a copy to the X
    // server).
    QElapsedTimer composing;
    double presentationMilliseconds = 0;
    QObject::connect(&view, &SceneView::aboutToCompose, &view, [&] { composing.start(); });
    QObject::connect(&view, &SceneView::frameSwapped, &view, [&] {
        if (composing.isValid())
            presentationMilliseconds += double(composing.nsecsElapsed()) / 1e6;
    });
    QElapsedTimer elapsed;
    elapsed.start();
    const double cpuStart = processCpuMilliseconds();
    const double mainThreadStart = mainThreadCpuMilliseconds();
    std::map<std::string, int> drawnAt; // frames by the size and samples they were drawn at
    for (auto _ : state) {
        nextFrame();
        passes.add(view.statistics());
        ++drawnAt[drawnQuality(view.statistics())];
    }
    const auto frames = double(std::max<std::int64_t>(state.iterations(), 1));
    const double milliseconds = double(elapsed.nsecsElapsed()) / 1e6 / frames;
    const double cpuMilliseconds = (processCpuMilliseconds() - cpuStart) / frames;
    const double mainThreadMilliseconds = (mainThreadCpuMilliseconds() - mainThreadStart) / frames;
    const double presentation = presentationMilliseconds / frames;
    state.counters["fps"] = 1000.0 / milliseconds;
    state.counters["triangles"] = double(view.statistics().triangles);
    state.counters["cpu_ms"] = cpuMilliseconds;
    std::printf("%s: %.0f ms of CPU time per frame over all threads, target <= %.0f ms: %s; %.1f ms per frame"
                " (%.1f frames per second), target <= %.0f ms: %s (load average %.1f; %.0f ms of the CPU time on the"
                " main thread; %.1f ms per frame in presentation after the renderer)\n",
                target.name, cpuMilliseconds, target.maxCpuMilliseconds,
                cpuMilliseconds <= target.maxCpuMilliseconds ? "met" : "NOT MET", milliseconds, 1000.0 / milliseconds,
                target.maxMilliseconds, milliseconds <= target.maxMilliseconds ? "met" : "NOT MET", loadAverage(),
                mainThreadMilliseconds, presentation);
    std::printf("  drawn at:");
    for (const auto &[quality, count] : drawnAt)
        std::printf(" %s (%d frames)", quality.c_str(), count);
    std::printf("\n");
    passes.print();
    // Still: the view draws once more at full quality.
    const double settleCpuStart = processCpuMilliseconds();
    QElapsedTimer settling;
    settling.start();
    waitForFrame(view, view.frameCount());
    std::printf("  once still, after %.0f ms: a frame at %s, %.0f ms of CPU time over all threads\n",
                double(settling.nsecsElapsed()) / 1e6, drawnQuality(view.statistics()).c_str(),
                processCpuMilliseconds() - settleCpuStart);
    PipelineCounts counts;
    counts.count(view, nextFrame);
    counts.print();
}

void BM_ReferenceInteriorCameraMoving(benchmark::State &state)
{
    const ReferenceScene reference = ReferenceScene::make();
    moveThrough(state, reference.scene, reference.camera, {"reference interior, camera moving", 33.3, 66});
}
// The floor under every frame of the view: a GL widget of the same size and format that only clears,
// redrawn as fast as it presents, measured the same way (wall time, CPU time over all threads).
class ClearingWidget : public QOpenGLWidget {
public:
    ClearingWidget() { setFormat(scene::render::surfaceFormat()); }

protected:
    void paintGL() override
    {
        QOpenGLFunctions *gl = context()->functions();
        gl->glClearColor(0.2f, 0.3f, 0.4f, 1);
        gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
};

void BM_ClearingWidget(benchmark::State &state)
{
    ClearingWidget widget;
    widget.resize(viewSize);
    widget.show();
    std::uint64_t swapped = 0;
    QObject::connect(&widget, &QOpenGLWidget::frameSwapped, &widget, [&swapped] { ++swapped; });
    const auto nextFrame = [&] {
        const std::uint64_t before = swapped;
        widget.update();
        while (swapped == before)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    };
    for (int i = 0; i < 5; ++i)
        nextFrame();
    QElapsedTimer elapsed;
    elapsed.start();
    const double cpuStart = processCpuMilliseconds();
    for (auto _ : state)
        nextFrame();
    const auto frames = double(std::max<std::int64_t>(state.iterations(), 1));
    std::printf("anchor, a GL widget that only clears: %.1f ms per frame, %.1f ms of CPU time per frame over all"
                " threads (load average %.1f)\n",
                double(elapsed.nsecsElapsed()) / 1e6 / frames, (processCpuMilliseconds() - cpuStart) / frames,
                loadAverage());
}
BENCHMARK(BM_ClearingWidget)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

BENCHMARK(BM_ReferenceInteriorCameraMoving)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void BM_MillionTriangleInteriorCameraMoving(benchmark::State &state)
{
    scene::Node::Ptr camera;
    const auto scene = millionTriangleInterior(camera);
    moveThrough(state, scene, camera, {"million-triangle interior, camera moving", 100, 200});
}
BENCHMARK(BM_MillionTriangleInteriorCameraMoving)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// Frames an idle view draws over 2 s of a running event loop, once its picture has settled (the
// reference camera adapts its exposure over its first seconds, drawing while it does).
void BM_IdleView(benchmark::State &state)
{
    const ReferenceScene reference = ReferenceScene::make();
    SceneView view;
    view.resize(viewSize);
    view.setScene(reference.scene);
    view.setPointOfView(reference.camera);
    view.show();
    waitForFrame(view, 0);
    std::uint64_t drawn = 0;
    double settledAfter = 0;
    for (auto _ : state) {
        QEventLoop loop;
        // Textures arrive and the exposure adapts to the first frames: wait until a whole second
        // passes without a frame (at most 30 s).
        QElapsedTimer settling;
        settling.start();
        for (std::uint64_t last = ~std::uint64_t(0); last != view.frameCount() && settling.elapsed() < 30'000;) {
            last = view.frameCount();
            QTimer::singleShot(1000, &loop, &QEventLoop::quit);
            loop.exec();
        }
        settledAfter = double(settling.elapsed()) / 1000.0;
        const std::uint64_t before = view.frameCount();
        QTimer::singleShot(2000, &loop, &QEventLoop::quit);
        loop.exec();
        drawn = view.frameCount() - before;
    }
    state.counters["frames"] = double(drawn);
    std::printf("idle view (settled %.1f s after its first frame): %llu frames drawn over 2 s; target 0: %s\n",
                settledAfter, static_cast<unsigned long long>(drawn), drawn == 0 ? "met" : "NOT MET");
}
BENCHMARK(BM_IdleView)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace
