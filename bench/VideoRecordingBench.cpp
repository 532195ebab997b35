// Recording the live view to a 1920 x 1080 video at 42 frames per second, as the media module does:
//  - the sustained rate of recorded frames while the camera moves through the reference interior and
//    through the sample loft, against the 42 frames per second of the video, the main thread's work per
//    recorded frame (the steps of its draw queued between the view's frames; its readback and handover)
//    against 16 ms, and the view's frames meanwhile beside its frames alone;
//  - whether a recording drawn on a thread of its own would free the main thread: a scene of its own
//    drawn and read back at the video size on another thread, in a context sharing with the process-wide
//    one, beside the view's frames on the main thread, each against its time alone (the software
//    rasteriser may run the two contexts' work side by side or one after the other);
//  - the encoder side (1920 x 1080 frames in memory, rows bottom first as read back, to a finished
//    file: conversion and H.264 encoding on the writer's thread) against the ffmpeg command line
//    encoding the same frames with the same settings in the same run; goal within 1.1 x its time.
// Needs a display (xvfb-run -a bench/bench_video_recording) and the generated resources.
#include "../tests/platform/scene/render/ReferenceScene.h"
#include "RatioReporter.h"

#include "scene/CameraModule.h"
#include "scene/ContextModule.h"
#include "scene/PelmoxSceneCoordinator.h"
#include "scene/Spatial.h"
#include "scene/modules/EnvironmentModule.h"
#include "scene/modules/ModelModule.h"

#include "scene/recording/VideoRecording.h"
#include "scene/recording/VideoRenderer.h"

#include "platform/scene/SceneClock.h"
#include "platform/scene/render/FrameReadback.h"
#include "platform/scene/render/Gl.h"
#include "platform/scene/render/OffscreenRenderer.h"
#include "platform/scene/render/Renderer.h"
#include "platform/scene/render/SceneView.h"
#include "platform/scene/render/SurfaceFormat.h"
#include "platform/video/VideoWriter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sched.h>

#include <glm/gtc/quaternion.hpp>

#include <atomic>
#include <cstdio>
#include <ctime>
#include <memory>
#include <optional>
#include <thread>
#include <algorithm>
#include <vector>

using scene::render::SceneView;

namespace {

constexpr QSize videoSize{1920, 1080};
constexpr int videoFps = 42;
constexpr QSize viewSize{480, 270};
constexpr int encodedFrames = 84; // two seconds of video
// The most recording work a recorded frame may cost the main thread: the window keeps answering.
constexpr double mainThreadBudgetMs = 16;


// CPU time of the calling thread so far, in milliseconds.
double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

void waitForFrame(const SceneView &view, std::uint64_t after)
{
    while (view.frameCount() <= after)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

// Shows the reference interior through the camera at the benchmark's size and waits for its first frame.
void showFirstFrame(SceneView &view, const ReferenceScene &reference)
{
    view.resize(viewSize);
    view.setScene(reference.scene);
    view.setPointOfView(reference.camera);
    view.show();
    waitForFrame(view, 0);
}

// Moves the camera a little for every frame and waits for the frame; answers the main thread's
// milliseconds per frame over count frames.
class CameraWalk {
public:
    CameraWalk(SceneView &view, scene::Node::Ptr camera)
        : view_(view), camera_(std::move(camera)), start_(camera_->orientation()), position_(camera_->position())
    {
    }
    double frames(int count, const std::function<void()> &eachFrame = {})
    {
        QElapsedTimer elapsed;
        elapsed.start();
        for (int n = 0; n < count; ++n) {
            ++step_;
            const float phase = float(step_ % 120) / 120.0f * 6.2832f;
            camera_->setOrientation(start_ * glm::angleAxis(0.15f * std::sin(phase), glm::vec3(0, 1, 0)));
            camera_->setPosition(position_ + glm::vec3(0.3f * std::sin(phase), 0, 0.2f * std::cos(phase)));
            waitForFrame(view_, view_.frameCount());
            if (eachFrame)
                eachFrame();
        }
        return double(elapsed.nsecsElapsed()) / 1e6 / count;
    }

private:
    SceneView &view_;
    scene::Node::Ptr camera_;
    glm::quat start_;
    glm::vec3 position_;
    int step_ = 0;
};

// Records the view while the camera walks, each recorded frame drawn a step at a time between the view's
// frames: the rate of recorded frames, the main thread's recording work per recorded frame (its steps and
// its readback), and the view's frames meanwhile against its frames alone.
void recordWalking(benchmark::State &state, SceneView &view, const scene::Node::Ptr &camera, const char *name)
{
    CameraWalk walk(view, camera);
    walk.frames(3); // textures arrive
    std::vector<double> alone;
    for (int n = 0; n < 12; ++n)
        alone.push_back(walk.frames(1));

    VideoRenderer renderer;
    const auto follow = view.addFrameCallback([&renderer](double time) { renderer.setTime(time); });
    bool record = true;
    std::optional<VideoRenderResult> delivered;
    VideoRenderer::CleanUp cleanUp;
    renderer.render(
        &view, VideoRendererOptions(videoSize, videoFps), [&record] { return !record; },
        [&](VideoRenderResult result, VideoRenderer::CleanUp action) {
            delivered = std::move(result);
            cleanUp = std::move(action);
        });
    int recorded = 0;
    double recordingMs = 0;
    scene::render::FrameStatistics first;
    const QObject counting;
    QObject::connect(&view, &SceneView::frameRecorded, &counting, [&](const scene::render::FrameStatistics &drawn) {
        if (++recorded == 1)
            first = drawn;
        recordingMs += drawn.milliseconds;
    });
    // The first recorded frame makes its targets.
    while (recorded == 0)
        walk.frames(1);
    recordingMs = 0;
    std::vector<double> beside;
    QElapsedTimer wall;
    wall.start();
    const double cpuBefore = threadCpuMs();
    for (auto _ : state) {
        const int before = recorded;
        while (recorded == before)
            beside.push_back(walk.frames(1));
    }
    const int frames = recorded - 1;
    const double wallMs = double(wall.nsecsElapsed()) / 1e6;
    const double cpuPerFrame = (threadCpuMs() - cpuBefore) / frames;
    renderer.setTime(scene::SceneClock::time());
    record = false;
    QElapsedTimer finishing;
    finishing.start();
    while (!delivered)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    const double finishMs = double(finishing.nsecsElapsed()) / 1e6;
    if (!delivered->succeeded())
        state.SkipWithError(delivered->error.toUtf8().constData());
    if (cleanUp)
        cleanUp();

    const auto median = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    const double rate = 1000.0 * frames / wallMs;
    const double work = recordingMs / frames;
    state.counters["recorded_fps"] = rate;
    state.counters["main_thread_ms"] = work;
    std::printf(
        "%s, 1920 x 1080 recording (view %d x %d):\n"
        "  %.2f recorded frames per second against the video's %d: %.1f x too slow (software rasteriser)\n"
        "  main thread's recording work per recorded frame (its steps and readback): %.1f ms (target <= %.0f ms: %s)\n"
        "  first recorded frame, its frame buffers made meanwhile: longest step %.1f ms, all its work %.0f ms\n"
        "  view frame while recording: median %.0f ms, longest %.0f ms (%zu frames); alone: median %.0f ms, longest %.0f ms\n"
        "  main thread CPU per recorded frame, the view's frames included: %.0f ms\n"
        "  after the stop: %.0f ms to the finished file\n",
        name, viewSize.width(), viewSize.height(), rate, videoFps, videoFps / rate, work, mainThreadBudgetMs,
        work <= mainThreadBudgetMs ? "met" : "missed", first.longestStepMilliseconds, first.milliseconds,
        median(beside), *std::max_element(beside.begin(), beside.end()), beside.size(), median(alone),
        *std::max_element(alone.begin(), alone.end()), cpuPerFrame, finishMs);
}

void BM_RecordReferenceInterior(benchmark::State &state)
{
    const ReferenceScene reference = ReferenceScene::make();
    SceneView view;
    showFirstFrame(view, reference);
    recordWalking(state, view, reference.camera, "Reference interior");
}
BENCHMARK(BM_RecordReferenceInterior)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(8);

void BM_RecordSampleLoft(benchmark::State &state)
{
    Spatial::Modules modules;
    modules.model = std::make_unique<ModelModule>();
    modules.environment = std::make_unique<EnvironmentModule>(EnvironmentModule::Resources::bundled());
    modules.camera = std::make_unique<CameraModule>();
    modules.context = std::make_unique<ContextModule>(QColor(0, 122, 255));
    Spatial spatial(std::move(modules));
    qputenv("PELMOX_PREVIEW", "1");
    std::unique_ptr<SceneView> view(PelmoxSceneCoordinator::makeView(spatial));
    view->resize(viewSize);
    view->show();
    QElapsedTimer loading;
    loading.start();
    while (!spatial.boundingBox() && loading.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    qunsetenv("PELMOX_PREVIEW");
    const glm::quat turn = glm::angleAxis(0.05f, glm::vec3(1, 0, 0));
    spatial.event().send(SpatialEventBridge::SetCamera{PelmoxCameraType::firstPerson, glm::vec3(0, 1.7f, 2),
                                                       glm::vec4(turn.x, turn.y, turn.z, turn.w)});
    QElapsedTimer settling;
    settling.start();
    while (settling.elapsed() < 3000 || !view->pointOfView())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    recordWalking(state, *view, view->pointOfView(), "Sample loft");
}
BENCHMARK(BM_RecordSampleLoft)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(8);

// Draws a reference interior of its own at the video size over and over on a thread of its own, in a
// context sharing with the process-wide one, each frame read back as a recording reads it, while running.
class ThreadDrawing {
public:
    ThreadDrawing() : reference_(ReferenceScene::make())
    {
        // A surface is made on the GUI thread; the drawing thread only makes it current.
        surface_.setFormat(scene::render::surfaceFormat());
        surface_.create();
        thread_ = std::thread([this] { run(); });
    }
    ~ThreadDrawing()
    {
        quit_ = true;
        thread_.join();
    }
    void setDrawing(bool drawing) { drawing_ = drawing; }
    // Whether no context could be made for the thread: it draws nothing.
    bool failed() const { return failed_; }
    // Frames drawn and read back so far, and the wall time they took.
    int frames() const { return frames_; }
    double milliseconds() const { return double(nanoseconds_) / 1e6; }

private:
    void run()
    {
        QOpenGLContext context;
        context.setFormat(scene::render::surfaceFormat());
        context.setShareContext(QOpenGLContext::globalShareContext());
        if (!context.create() || !context.makeCurrent(&surface_)) {
            failed_ = true;
            return;
        }
        {
            scene::render::Renderer renderer;
            scene::render::FrameReadback readback(*scene::render::currentGl());
            QOpenGLFramebufferObject target(videoSize, QOpenGLFramebufferObject::NoAttachment, GL_TEXTURE_2D, GL_RGBA8);
            const glm::quat start = reference_.camera->orientation();
            int step = 0;
            while (!quit_) {
                if (!drawing_) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                    continue;
                }
                QElapsedTimer elapsed;
                elapsed.start();
                ++step;
                reference_.camera->setOrientation(
                    start * glm::angleAxis(0.15f * std::sin(float(step) * 0.05f), glm::vec3(0, 1, 0)));
                renderer.render(*reference_.scene, reference_.camera,
                                {videoSize, target.handle(), scene::render::AntialiasingMode::multisampling4X},
                                step / double(videoFps));
                renderer.finishPendingTextures();
                target.bind();
                readback.read(videoSize, scene::render::FrameReadback::RowOrder::bottomFirst, [](QImage) {});
                target.release();
                readback.collect(true);
                nanoseconds_ += elapsed.nsecsElapsed();
                ++frames_;
            }
        }
        context.doneCurrent();
    }

    ReferenceScene reference_;
    QOffscreenSurface surface_;
    std::thread thread_;
    std::atomic<bool> drawing_{false};
    std::atomic<bool> quit_{false};
    std::atomic<bool> failed_{false};
    std::atomic<int> frames_{0};
    std::atomic<qint64> nanoseconds_{0};
};

// Keeps every core the process may use busy with plain arithmetic while on: the most CPU a thread of its
// own could take from the view if the driver ran two contexts side by side.
class Spinning {
public:
    Spinning()
    {
        cpu_set_t cores;
        CPU_ZERO(&cores);
        sched_getaffinity(0, sizeof(cores), &cores);
        for (int n = 0; n < CPU_COUNT(&cores); ++n)
            threads_.emplace_back([this] {
                volatile double sink = 1;
                while (!quit_) {
                    if (!spinning_) {
                        std::this_thread::sleep_for(std::chrono::milliseconds(5));
                        continue;
                    }
                    for (int i = 0; i < 100000; ++i)
                        sink = sink * 1.0000001 + 1e-9;
                }
            });
    }
    ~Spinning()
    {
        quit_ = true;
        for (std::thread &thread : threads_)
            thread.join();
    }
    void setSpinning(bool spinning) { spinning_ = spinning; }

private:
    std::vector<std::thread> threads_;
    std::atomic<bool> spinning_{false};
    std::atomic<bool> quit_{false};
};

// The view's frames on the main thread alone, beside a thread drawing video frames and beside threads that
// only keep the cores busy, and the drawing thread's frames alone and beside the view, alternated.
void BM_ViewBesideThreadDrawing(benchmark::State &state)
{
    const ReferenceScene reference = ReferenceScene::make();
    SceneView view;
    showFirstFrame(view, reference);
    CameraWalk walk(view, reference.camera);
    walk.frames(3); // textures arrive
    ThreadDrawing drawing;
    const auto threadFrames = [&drawing](int count) {
        const int before = drawing.frames();
        const double ms = drawing.milliseconds();
        while (drawing.frames() < before + count && !drawing.failed())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return (drawing.milliseconds() - ms) / std::max(drawing.frames() - before, 1);
    };
    drawing.setDrawing(true);
    threadFrames(2); // its programs and textures
    if (drawing.failed()) {
        state.SkipWithError("No context can be made for a drawing thread");
        return;
    }
    drawing.setDrawing(false);
    Spinning spinning;
    double viewAlone = 0, viewBeside = 0, viewSpinning = 0, threadAlone = 0, threadBeside = 0, cpuAlone = 0,
           cpuBeside = 0;
    int rounds = 0;
    constexpr int viewFrames = 12;
    for (auto _ : state) {
        double cpu = threadCpuMs();
        viewAlone += walk.frames(viewFrames);
        cpuAlone += (threadCpuMs() - cpu) / viewFrames;
        drawing.setDrawing(true);
        threadAlone += threadFrames(3);
        const int before = drawing.frames();
        const double ms = drawing.milliseconds();
        cpu = threadCpuMs();
        viewBeside += walk.frames(viewFrames);
        cpuBeside += (threadCpuMs() - cpu) / viewFrames;
        threadFrames(1);
        threadBeside += (drawing.milliseconds() - ms) / (drawing.frames() - before);
        drawing.setDrawing(false);
        spinning.setSpinning(true);
        viewSpinning += walk.frames(viewFrames);
        spinning.setSpinning(false);
        ++rounds;
    }
    std::printf("Reference interior, the view (%d x %d) on the main thread beside a thread drawing and reading back\n"
                "1920 x 1080 frames of a scene of its own (a context sharing with the process-wide one):\n"
                "  view frame alone %.0f ms (main-thread CPU %.0f ms), beside the thread %.0f ms (CPU %.0f ms),\n"
                "  beside threads keeping every core busy %.0f ms\n"
                "  thread's frame alone %.0f ms (%.2f frames/s), beside the view %.0f ms (%.2f frames/s)\n",
                viewSize.width(), viewSize.height(), viewAlone / rounds, cpuAlone / rounds, viewBeside / rounds,
                cpuBeside / rounds, viewSpinning / rounds, threadAlone / rounds, 1000.0 * rounds / threadAlone,
                threadBeside / rounds, 1000.0 * rounds / threadBeside);
}
BENCHMARK(BM_ViewBesideThreadDrawing)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Two seconds of the reference interior at 1920 x 1080, the camera turning, rows bottom first.
const std::vector<QImage> &renderedFrames()
{
    static const std::vector<QImage> frames = [] {
        const ReferenceScene reference = ReferenceScene::make();
        scene::render::OffscreenRenderer renderer;
        renderer.scene = reference.scene;
        renderer.pointOfView = reference.camera;
        const glm::quat start = reference.camera->orientation();
        std::vector<QImage> result;
        for (int n = 0; n < encodedFrames; ++n) {
            reference.camera->setOrientation(start * glm::angleAxis(0.004f * n, glm::vec3(0, 1, 0)));
            result.push_back(
                renderer.snapshot(n / double(videoFps), videoSize, scene::render::AntialiasingMode::multisampling4X)
                    .mirrored());
        }
        return result;
    }();
    return frames;
}

void BM_EncodeRecordedFrames(benchmark::State &state)
{
    QTemporaryDir dir;
    const std::vector<QImage> &frames = renderedFrames();
    const int duration = VideoRecording::frameDuration(videoFps);
    video::VideoWriter::Timings timings;
    for (auto _ : state) {
        video::VideoWriter writer(dir.filePath("recording.mp4"), {videoSize, videoFps, VideoRecording::timeScale});
        for (int n = 0; n < encodedFrames; ++n)
            writer.append(frames[n], qint64(n) * duration, video::VideoWriter::RowOrder::bottomFirst);
        bool done = false;
        QObject context;
        writer.finish(&context, [&](video::VideoWriter::Finished finished) {
            done = true;
            if (!finished.error.isEmpty())
                state.SkipWithError(finished.error.toUtf8().constData());
        });
        while (!done)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        timings = writer.timings();
    }
    std::printf("Writer thread per frame: conversion %.1f ms, encoding %.1f ms\n",
                timings.conversionSeconds * 1e3 / timings.frames, timings.encodingSeconds * 1e3 / timings.frames);
}
BENCHMARK(BM_EncodeRecordedFrames)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_FfmpegCommandLine(benchmark::State &state)
{
    QTemporaryDir dir;
    QFile raw(dir.filePath("frames.bgra"));
    raw.open(QIODevice::WriteOnly);
    for (const QImage &image : renderedFrames())
        raw.write(reinterpret_cast<const char *>(image.constBits()), image.sizeInBytes());
    raw.close();
    const QStringList arguments = {"-y",
                                   "-v",
                                   "error",
                                   "-f",
                                   "rawvideo",
                                   "-pix_fmt",
                                   "bgra",
                                   "-s",
                                   QStringLiteral("%1x%2").arg(videoSize.width()).arg(videoSize.height()),
                                   "-framerate",
                                   "300/7",
                                   "-i",
                                   raw.fileName(),
                                   "-vf",
                                   "vflip",
                                   "-c:v",
                                   "libx264",
                                   "-preset",
                                   video::VideoWriter::encoderPreset,
                                   "-crf",
                                   QString::number(video::VideoWriter::constantRateFactor),
                                   "-pix_fmt",
                                   "yuv420p",
                                   "-video_track_timescale",
                                   "600",
                                   dir.filePath("ffmpeg.mp4")};
    for (auto _ : state) {
        QProcess ffmpeg;
        ffmpeg.start(QStringLiteral("ffmpeg"), arguments);
        if (!ffmpeg.waitForFinished(300000) || ffmpeg.exitCode() != 0)
            state.SkipWithError("ffmpeg failed");
    }
}
BENCHMARK(BM_FfmpegCommandLine)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter ratios;
    benchmark::RunSpecifiedBenchmarks(&ratios);
    const double writer = ratios.time("BM_EncodeRecordedFrames");
    const double ffmpeg = ratios.time("BM_FfmpegCommandLine");
    if (writer > 0 && ffmpeg > 0)
        std::printf("Encoder side, %d frames of 1920 x 1080 in memory to a finished file: %.0f ms against the ffmpeg "
                    "command line's %.0f ms: %.2f x (goal <= 1.10: %s)\n",
                    encodedFrames, writer, ffmpeg, writer / ffmpeg, writer / ffmpeg <= 1.10 ? "met" : "NOT MET");
    benchmark::Shutdown();
    return 0;
}
