// Renderer timings: an offscreen frame of the reference interior at 1280 × 720 and an offscreen frame
// of a generated textured interior of about one million triangles. Needs a display
// (xvfb-run -a bench/bench_scene_render). The time to a first frame from a package on disk is
// bench_first_frame's.
#include "../tests/platform/scene/render/ReferenceScene.h"

#include "platform/scene/Primitives.h"
#include "platform/scene/render/OffscreenRenderer.h"
#include "platform/scene/render/Renderer.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cmath>

using namespace scene;
using scene::render::AntialiasingMode;
using scene::render::OffscreenRenderer;

namespace {

constexpr QSize frameSize{1280, 720};

QImage checkerTexture()
{
    QImage image(256, 256, QImage::Format_RGB32);
    QPainter painter(&image);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            painter.fillRect(x * 32, y * 32, 32, 32, (x + y) % 2 ? QColor(170, 120, 80) : QColor(220, 200, 170));
    return image;
}

// A floor and walls with a grid of textured spheres on it: about one million triangles.
std::shared_ptr<Scene> millionTriangleInterior(Node::Ptr &camera)
{
    auto made = std::make_shared<Scene>();
    auto textured = Material::make();
    textured->lightingModel = LightingModel::physicallyBased;
    textured->diffuse.contents = checkerTexture();
    const MeshData sphere = Primitives::sphereMesh(0.4f, 70);
    const int side = int(std::ceil(std::sqrt(1e6 / double(sphere.triangleCount()))));
    for (int i = 0; i < side * side; ++i) {
        auto node = Node::make();
        node->setGeometry(Geometry::make(sphere, {textured}));
        node->setPosition({float(i % side) - side / 2.0f, 0.4f, -float(i / side)});
        made->rootNode()->addChild(node);
    }
    auto floor = Node::make();
    floor->setGeometry(Primitives::box(float(side) + 2, 0.1f, float(side) + 2));
    floor->geometry()->materials = {textured};
    floor->setPosition({0, -0.05f, -side / 2.0f});
    made->rootNode()->addChild(floor);

    auto sun = Light::make(Light::Type::directional);
    sun->castsShadow = true;
    sun->shadowCascadeCount = 2;
    auto sunNode = Node::make();
    sunNode->setLight(sun);
    sunNode->setEulerAngles({-0.8f, 0.6f, 0});
    made->rootNode()->addChild(sunNode);

    camera = Node::make();
    auto lens = Camera::make();
    lens->wantsHDR = true;
    lens->zNear = 0.1;
    lens->zFar = 200;
    camera->setCamera(lens);
    camera->setPosition({0, 3, 3});
    camera->setEulerAngles({-0.35f, 0, 0});
    made->rootNode()->addChild(camera);
    return made;
}

void snapshotFrames(benchmark::State &state, const std::shared_ptr<Scene> &scene, const Node::Ptr &camera)
{
    OffscreenRenderer renderer;
    renderer.scene = scene;
    renderer.pointOfView = camera;
    renderer.snapshot(0, frameSize, AntialiasingMode::multisampling4X); // uploads and precomputation
    for (auto _ : state)
        benchmark::DoNotOptimize(renderer.snapshot(0, frameSize, AntialiasingMode::multisampling4X));
    state.counters["triangles"] = double(renderer.renderer().statistics().triangles);
}

void BM_ReferenceInteriorFrame(benchmark::State &state)
{
    const ReferenceScene reference = ReferenceScene::make();
    snapshotFrames(state, reference.scene, reference.camera);
}
BENCHMARK(BM_ReferenceInteriorFrame)->Unit(benchmark::kMillisecond);

void BM_MillionTriangleInteriorFrame(benchmark::State &state)
{
    Node::Ptr camera;
    const auto scene = millionTriangleInterior(camera);
    snapshotFrames(state, scene, camera);
}
BENCHMARK(BM_MillionTriangleInteriorFrame)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
