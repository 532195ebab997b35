// Time to a first frame from an OBJ package folder, as a user opening it waits for it: each run is a
// fresh process (the page cache and the program cache warm from a first, unmeasured run; nothing else)
// that hands the folder to the model module as the application does (loadModelDirectory: read on the
// pool, laid out and attached as "super", the mesh's GPU storage made meanwhile on the renderer's
// allocator thread and the materials' images read on the pool), creates its context and shaders
// meanwhile and waits for the rest of the load,
// then uploads and draws the model with the textures read by its scene pass (a second
// frame, after the rest of them, only when some were still being read). The frame is saved as a
// 1280 x 720 PNG, and a measured run then ends its process at once; each stage is timed inside the
// process, with the memory resident after it, the peak so far and the stage's minor page faults, and
// the first frame's passes and mesh upload. The model's hit-test tree, which the module builds once the
// entrance is over, comes after the first frame and is not part of it. With --viewer, the standalone viewer
// renders the same OBJ to a PNG of the same size and both processes are measured the same way from
// outside (start to exit, peak resident memory), side by side as ratios. Needs a display:
//
//   xvfb-run -a -s "-screen 0 1920x1080x24" bench_first_frame --package=FOLDER [--viewer=f3d] [flags]
#include "FreshProcess.h"

#include "scene/Spatial.h"
#include "scene/modules/ModelModule.h"

#include "platform/scene/Geometry.h"
#include "platform/scene/Light.h"
#include "platform/scene/MeshData.h"
#include "platform/scene/Node.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneClock.h"
#include "platform/scene/render/ProgramBinaryCache.h"
#include "platform/scene/render/FrameStatistics.h"
#include "platform/scene/render/Renderer.h"
#include "platform/scene/render/SceneView.h"
#include "platform/scene/render/SurfaceFormat.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

#include <sys/resource.h>

namespace {

constexpr QSize frameSize{1280, 720};
// Qt's PNG writer compresses at zlib level (100 - quality) * 9 / 91: 5 here.
constexpr int pngQuality = 45;

struct Stage {
    const char *name;
    const char *figure;
    double target; // ms; 0 when the issue sets none
};

const Stage stages[] = {
    {"application start", "application_ms", 0},
    {"context and shaders (pool reading)", "context_ms", 150},
    {"model module load (rest)", "load_ms", 0},
    {"upload and first draw", "upload_draw_ms", 200},
    {"textures", "textures_ms", 0},
    {"textured frame (if any)", "textured_frame_ms", 0},
    {"save PNG", "save_ms", 0},
    {"total in process", "total_ms", 0},
};

// Parts of the context stage: the view, whose share context loads the GL driver; the context the frame
// is drawn with and its target; and the frame that makes the programs (loaded from the program cache),
// the frame targets and the shadow map (the driver zero-fills each) and compiles the rasteriser's
// variants of the programs at their first draws.
const Stage contextParts[] = {
    {"of which view and GL driver", "view_ms", 0},
    {"of which context and its target", "frame_context_ms", 0},
    {"of which programs", "programs_ms", 0},
    {"of which frame targets, first draws", "targets_ms", 0},
};

// Pages the main thread touched first during the context stage (minor page faults): each costs the
// same on a virtual machine whether the driver relocates itself or zero-fills a target.
constexpr const char *contextFaultsFigure = "context_page_faults";

long mainThreadPageFaults()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

// The first frame's passes (CPU time issuing their commands; the rasteriser runs behind them), with the
// mesh upload that the pass drawing the model first does.
const Stage firstFrameParts[] = {
    {"shadows pass", "shadows_pass_ms", 0},
    {"of which mesh upload", "mesh_upload_ms", 0},
    {"scene pass", "scene_pass_ms", 0},
    {"other passes", "other_passes_ms", 0},
};

// Resident memory (MB) once a stage is done, the peak so far, and the stage's minor page faults (each a
// fresh page touched, or a page of the mapped file).
std::string residentFigure(const char *stageFigure)
{
    return std::string(stageFigure) + "_resident_MB";
}
std::string peakFigure(const char *stageFigure)
{
    return std::string(stageFigure) + "_peak_MB";
}
std::string faultsFigure(const char *stageFigure)
{
    return std::string(stageFigure) + "_faults";
}

std::filesystem::path objIn(const QString &folder)
{
    const QDir dir(folder);
    const QStringList found = dir.entryList({QStringLiteral("*.obj"), QStringLiteral("*.OBJ")}, QDir::Files);
    return found.isEmpty() ? std::filesystem::path() : std::filesystem::path(dir.filePath(found.first()).toStdString());
}

// A shadow-casting sun over the scene.
void addSun(scene::Scene &scene)
{
    auto sun = scene::Light::make(scene::Light::Type::directional);
    sun->castsShadow = true;
    auto sunNode = scene::Node::make();
    sunNode->setLight(sun);
    sunNode->setEulerAngles({-0.9f, 0.5f, 0});
    scene.rootNode()->addChild(sunNode);
}

// One triangle lit by a shadow-casting sun, drawn once so that every program the package needs is
// loaded from the program binary cache (compiled on the first run) and the frame targets exist before
// the package is read.
std::shared_ptr<scene::Scene> warmUpScene()
{
    using namespace scene;
    auto made = std::make_shared<Scene>();
    MeshData mesh;
    mesh.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    mesh.normals = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    mesh.texcoords = {{0, 0}, {1, 0}, {0, 1}};
    mesh.elements = {{0, 1, 2}};
    auto material = Material::make();
    material->lightingModel = LightingModel::physicallyBased;
    auto node = Node::make();
    node->setGeometry(Geometry::make(std::move(mesh), {material}));
    made->rootNode()->addChild(node);
    addSun(*made);
    return made;
}

// The child's job: one first frame of the package, each stage printed as a figure. A measured run ends
// the process once the PNG and the figures are out, without tearing down the GL objects, the contexts
// and the application, as a tool that renders to a file does; the unmeasured first run tears down in
// full, so that the driver's shader cache keeps all it compiled.
int childFirstFrame(int argc, char **argv, const QString &folder, const QString &png, const QString &programs,
                    bool tearDown)
{
    QElapsedTimer total, stage;
    total.start();
    stage.start();
    std::size_t faults = bench::minorFaults();
    const auto lap = [&stage, &faults](const char *figure) {
        bench::printFigure(figure, double(stage.nsecsElapsed()) / 1e6);
        bench::printFigure(residentFigure(figure).c_str(), double(bench::residentBytes()) / 1e6);
        bench::printFigure(peakFigure(figure).c_str(), double(bench::peakResidentBytes()) / 1e6);
        const std::size_t now = bench::minorFaults();
        bench::printFigure(faultsFigure(figure).c_str(), double(now - faults));
        faults = now;
        stage.restart();
    };
    QApplication application(argc, argv);
    lap("application_ms");
    const long faultsBefore = mainThreadPageFaults();
    scene::render::ProgramBinaryCache::setFolder(programs);

    // The product's road: the model module loads the package folder (on the pool) and attaches it;
    // the frame shows the model where its entrance ends.
    const auto clock = std::make_shared<scene::ManualSceneClock>();
    scene::SceneClock::install(clock);
    const auto made = std::make_shared<scene::Scene>();
    QElapsedTimer part;
    part.start();
    scene::render::SceneView host;
    bench::printFigure("view_ms", double(part.nsecsElapsed()) / 1e6);
    host.setScene(made);
    Spatial::Modules modules;
    auto *model = new ModelModule;
    modules.model.reset(model);
    Spatial spatial(std::move(modules));
    spatial.setUpModules(&host);
    QEventLoop loading;
    bool loaded = false; // the load may end before the loop runs
    const Subscription ended = spatial.event().subscribe([&](const SpatialEventBridge &value) {
        if (value.kind() == SpatialEventBridge::Case::endLoading) {
            loaded = true;
            loading.quit();
        }
    });

    // The pool reads the model while the main thread makes the view's context and shaders, as in an
    // application started with a link to a showcase; then the main thread sleeps in its event loop
    // until the model is in.
    model->loadModelDirectory(folder, {});
    part.restart();
    QOffscreenSurface surface;
    surface.setFormat(scene::render::surfaceFormat());
    surface.create();
    QOpenGLContext context;
    context.setFormat(scene::render::surfaceFormat());
    if (!context.create() || !context.makeCurrent(&surface))
        return 1;
    scene::render::Renderer renderer;
    QOpenGLFramebufferObject target(frameSize, QOpenGLFramebufferObject::NoAttachment, GL_TEXTURE_2D, GL_RGBA8);
    const scene::render::Renderer::Target frame{frameSize, target.handle(),
                                                scene::render::AntialiasingMode::multisampling4X};
    const auto draw = [&](const scene::Scene &drawn) {
        renderer.render(drawn, nullptr, frame);
        context.functions()->glFinish();
    };
    // It stands in for the view's renderer: the module's storage and image reads for the model reach it
    // the same way.
    QObject::connect(&host, &scene::render::SceneView::meshStorageWanted, &renderer,
                     [&renderer](const scene::MeshExtent &extent) { renderer.reserveMeshStorage(extent); });
    QObject::connect(&host, &scene::render::SceneView::meshesWanted, &renderer,
                     [&renderer](const scene::Node::Ptr &node) { renderer.prepareMeshes(node); });
    QObject::connect(
        &host, &scene::render::SceneView::imagesReadAhead, &renderer,
        [&renderer](const std::vector<scene::render::ImageRead> &reads) { renderer.readImagesAhead(reads); });
    bench::printFigure("frame_context_ms", double(part.nsecsElapsed()) / 1e6);
    part.restart();
    draw(*warmUpScene());
    const double linking = renderer.statistics().programLinkMilliseconds;
    bench::printFigure("programs_ms", linking);
    bench::printFigure("targets_ms", double(part.nsecsElapsed()) / 1e6 - linking);
    bench::printFigure(contextFaultsFigure, double(mainThreadPageFaults() - faultsBefore));
    lap("context_ms");

    if (!loaded)
        loading.exec();
    if (!spatial.boundingBox())
        return 1;
    addSun(*made);
    clock->advance(ModelModule::entranceDuration);
    made->update();
    bench::printFigure("draw_elements",
                       double(made->rootNode()->childNode("super")->children()[0]->geometry()->elementCount()));
    lap("load_ms");
    draw(*made);
    lap("upload_draw_ms");
    const scene::render::FrameStatistics &first = renderer.statistics();
    bench::printFigure("triangles", double(first.triangles));
    bench::printFigure("mesh_upload_ms", first.meshUploadMilliseconds);
    double otherPasses = 0;
    for (const scene::render::PassTiming &pass : first.passes) {
        if (pass.name == "shadows" || pass.name == "scene")
            bench::printFigure((pass.name + "_pass_ms").c_str(), pass.cpuMilliseconds);
        else
            otherPasses += pass.cpuMilliseconds;
    }
    bench::printFigure("other_passes_ms", otherPasses);
    // Images not read by the first frame's scene pass need a second frame, as in the view.
    const bool texturesPending = renderer.hasPendingTextures();
    if (texturesPending)
        renderer.finishPendingTextures();
    lap("textures_ms");
    if (texturesPending)
        draw(*made);
    lap("textured_frame_ms");
    // The frame is opaque (tone mapping writes alpha 1): saved as RGB at zlib level 5, as the viewer
    // saves its own, rather than as RGBA at Qt's default level 6.
    QImage shot = target.toImage();
    shot.convertTo(QImage::Format_RGB32);
    if (!shot.save(png, "PNG", pngQuality))
        return 1;
    lap("save_ms");
    bench::printFigure("total_ms", double(total.nsecsElapsed()) / 1e6);
    bench::printFigure(peakFigure("total_ms").c_str(), double(bench::peakResidentBytes()) / 1e6);
    bench::printFigure(faultsFigure("total_ms").c_str(), double(bench::minorFaults()));
    bench::printFigure("peak_bytes", double(bench::peakResidentBytes()));
    if (!tearDown)
        std::_Exit(0);
    return 0;
}

struct Options {
    QString package;
    QString viewer;
};

// Figures of every measured run, by name.
std::map<std::string, std::vector<double>> results;

constexpr const char *measuredChild = "--child-first-frame";
constexpr const char *warmingChild = "--child-first-frame-torn-down";

void ours(benchmark::State &state, const Options &options, const QString &output, const QString &programs)
{
    std::vector<std::string> arguments{warmingChild, options.package.toStdString(), output.toStdString(),
                                       programs.toStdString()};
    // Warms the page cache, the program cache and the driver's shader cache.
    if (!bench::runSelf(arguments, bench::Start::asTheProgram).ok) {
        state.SkipWithError("the first frame failed");
        return;
    }
    arguments.front() = measuredChild;
    for (auto _ : state) {
        const bench::ProcessRun run = bench::runSelf(arguments, bench::Start::asTheProgram);
        if (!run.ok) {
            state.SkipWithError("the first frame failed");
            return;
        }
        state.SetIterationTime(run.milliseconds / 1000);
        results["ours_process_ms"].push_back(run.milliseconds);
        results["ours_peak_bytes"].push_back(run.peakBytes);
        for (const Stage &s : stages)
            for (const std::string &figure :
                 {std::string(s.figure), residentFigure(s.figure), peakFigure(s.figure), faultsFigure(s.figure)})
                results[figure].push_back(run.figure(figure));
        for (const Stage &s : contextParts)
            results[s.figure].push_back(run.figure(s.figure));
        results[contextFaultsFigure].push_back(run.figure(contextFaultsFigure));
        for (const Stage &s : firstFrameParts)
            results[s.figure].push_back(run.figure(s.figure));
        results["triangles"].push_back(run.figure("triangles"));
        results["draw_elements"].push_back(run.figure("draw_elements"));
    }
    for (const Stage &s : stages)
        state.counters[s.figure] = bench::median(results[s.figure]);
    state.counters["peak_MB"] = bench::median(results["ours_peak_bytes"]) / 1e6;
}

void viewer(benchmark::State &state, const Options &options, const QString &output)
{
    const std::vector<std::string> arguments{"--output=" + output.toStdString(), "--resolution=1280,720",
                                             objIn(options.package).string()};
    if (!bench::runProcess(options.viewer.toStdString(), arguments).ok) {
        state.SkipWithError("the viewer failed");
        return;
    }
    for (auto _ : state) {
        const bench::ProcessRun run = bench::runProcess(options.viewer.toStdString(), arguments);
        if (!run.ok) {
            state.SkipWithError("the viewer failed");
            return;
        }
        state.SetIterationTime(run.milliseconds / 1000);
        results["viewer_process_ms"].push_back(run.milliseconds);
        results["viewer_peak_bytes"].push_back(run.peakBytes);
    }
    state.counters["peak_MB"] = bench::median(results["viewer_peak_bytes"]) / 1e6;
}

void printSummary(const Options &options)
{
    std::printf("\nTime to first frame from %s (%.0f triangles, %.0f draw elements), fresh process, medians; "
                "program cache warm\n",
                qPrintable(options.package), bench::median(results["triangles"]),
                bench::median(results["draw_elements"]));
    std::printf("  %-36s %10s %12s %9s %13s  %s\n", "stage", "ms", "resident MB", "peak MB", "minor faults", "target");
    const bool small = bench::median(results["triangles"]) <= 100'000;
    for (const Stage &s : stages) {
        const double ms = bench::median(results[s.figure]);
        const double resident = std::strcmp(s.figure, "total_ms") == 0
                                    ? bench::median(results["ours_peak_bytes"]) / 1e6
                                    : bench::median(results[residentFigure(s.figure)]);
        std::printf("  %-36s %10.1f %12.1f %9.1f %13.0f  ", s.name, ms, resident,
                    bench::median(results[peakFigure(s.figure)]), bench::median(results[faultsFigure(s.figure)]));
        const bool perTriangles = std::strcmp(s.figure, "upload_draw_ms") == 0;
        if (s.target > 0 && (small || !perTriangles))
            std::printf("<= %.0f ms%s: %s\n", s.target, perTriangles ? " (for 80k triangles)" : "",
                        ms <= s.target ? "met" : "missed");
        else if (s.target > 0)
            std::printf("(the target, <= %.0f ms, is for 80k triangles)\n", s.target);
        else
            std::printf("%s\n", std::strcmp(s.figure, "total_ms") == 0 ? "(resident: the peak)" : "");
        const auto printParts = [&](const auto &parts) {
            for (const Stage &part : parts)
                std::printf("    %-34s %10.1f\n", part.name, bench::median(results[part.figure]));
        };
        if (std::strcmp(s.figure, "context_ms") == 0) {
            printParts(contextParts);
            std::printf("    %-34s %10.0f\n", "main-thread page faults (count)",
                        bench::median(results[contextFaultsFigure]));
        }
        if (std::strcmp(s.figure, "upload_draw_ms") == 0)
            printParts(firstFrameParts);
    }
    if (options.viewer.isEmpty())
        return;
    const double ourMs = bench::median(results["ours_process_ms"]),
                 theirMs = bench::median(results["viewer_process_ms"]);
    const double ourPeak = bench::median(results["ours_peak_bytes"]),
                 theirPeak = bench::median(results["viewer_peak_bytes"]);
    std::printf("\nFile to saved 1280 x 720 PNG, each process measured from outside (start to exit, peak resident "
                "memory)\n");
    // Medians, with the spread over the runs.
    const auto row = [](const char *who, const std::vector<double> &ms, const std::vector<double> &bytes) {
        const auto [fastest, slowest] = std::minmax_element(ms.begin(), ms.end());
        const auto [least, most] = std::minmax_element(bytes.begin(), bytes.end());
        std::printf("  %-12s %12.1f %12.1f   (%.0f-%.0f ms, %.0f-%.0f MB)\n", who, bench::median(ms),
                    bench::median(bytes) / 1e6, *fastest, *slowest, *least / 1e6, *most / 1e6);
    };
    std::printf("  %-12s %12s %12s\n", "", "ms", "peak MB");
    row("ours", results["ours_process_ms"], results["ours_peak_bytes"]);
    row(qPrintable(options.viewer), results["viewer_process_ms"], results["viewer_peak_bytes"]);
    std::printf("  %-12s %11.2fx %11.2fx\n", "ours/theirs", ourMs / theirMs, ourPeak / theirPeak);
    std::printf("  %-12s %11s %11s\n", "target", "<= 0.25x", "<= 0.6x");
    std::printf("  %-12s %12s %12s\n", "", ourMs <= 0.25 * theirMs ? "met" : "missed",
                ourPeak <= 0.6 * theirPeak ? "met" : "missed");
}

} // namespace

int main(int argc, char **argv)
{
    const bool warming = argc == 5 && std::strcmp(argv[1], warmingChild) == 0;
    if (warming || (argc == 5 && std::strcmp(argv[1], measuredChild) == 0)) {
        int qtArgc = 1;
        try {
            return childFirstFrame(qtArgc, argv, QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                                   QString::fromLocal8Bit(argv[4]), warming);
        } catch (const std::exception &error) {
            std::fprintf(stderr, "%s\n", error.what());
            return 1;
        }
    }
    Options options;
    std::vector<char *> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        if (argument.startsWith(QLatin1String("--package=")))
            options.package = argument.mid(10);
        else if (argument.startsWith(QLatin1String("--viewer=")))
            options.viewer = argument.mid(9);
        else
            rest.push_back(argv[i]);
    }
    if (objIn(options.package).empty()) {
        std::fprintf(stderr,
                     "usage: %s --package=FOLDER [--viewer=PROGRAM] [benchmark flags]\n"
                     "FOLDER must hold an OBJ file (bench/generate-interior.py makes one)\n",
                     argv[0]);
        return 1;
    }
    const QTemporaryDir output;
    const QString ourPng = output.filePath(QStringLiteral("ours.png"));
    const QString theirPng = output.filePath(QStringLiteral("viewer.png"));
    const QString programs = output.filePath(QStringLiteral("programs")); // filled by the unmeasured first run
    benchmark::RegisterBenchmark("FirstFrame/Pelmox",
                                 [&](benchmark::State &state) { ours(state, options, ourPng, programs); })
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(3);
    if (!options.viewer.isEmpty())
        benchmark::RegisterBenchmark("FirstFrame/Viewer",
                                     [&](benchmark::State &state) { viewer(state, options, theirPng); })
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(3);
    int count = int(rest.size());
    benchmark::Initialize(&count, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printSummary(options);
    return 0;
}
