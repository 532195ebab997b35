// Renderer timings: an offscreen frame of the reference interior at 1280 × 720, an offscreen frame of a
// generated textured interior of about one million triangles, and the time to a first frame from an
// OBJ package on disk, printed per stage (parse, scene, upload and first draw, textures, textured
// frame). Needs a display (xvfb-run -a bench/bench_scene_render).
//
//   bench_scene_render [--package=PATH] [benchmark flags]
//
// PATH is an OBJ file or a folder holding one; without it a generated package is measured.
#include "../tests/platform/scene/render/ReferenceScene.h"
#include "MillionTriangleInterior.h"

#include "platform/asset/AssetError.h"
#include "platform/asset/ObjReader.h"
#include "platform/scene/Primitives.h"
#include "platform/scene/render/OffscreenRenderer.h"
#include "platform/scene/render/Renderer.h"
#include "platform/scene/render/SurfaceFormat.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>

using namespace scene;
using scene::render::AntialiasingMode;
using scene::render::OffscreenRenderer;

namespace {

constexpr QSize frameSize{1280, 720};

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

// Scene nodes for a read asset: one geometry per asset node with a material per submesh.
Node::Ptr sceneNode(const asset::Node &from, const std::vector<Material::Ptr> &materials)
{
    auto node = Node::make(from.name);
    if (from.hasGeometry()) {
        MeshData mesh;
        mesh.positions = from.mesh.positions;
        mesh.normals = from.mesh.normals;
        mesh.texcoords = from.mesh.texcoords;
        std::vector<Material::Ptr> used;
        for (const auto &submesh : from.mesh.submeshes) {
            mesh.elements.push_back(submesh.indices);
            used.push_back(submesh.material >= 0 ? materials[std::size_t(submesh.material)] : Material::make());
        }
        node->setGeometry(Geometry::make(std::move(mesh), std::move(used)));
    }
    for (const auto &child : from.children)
        node->addChild(sceneNode(child, materials));
    return node;
}

Material::Ptr sceneMaterial(const asset::Material &from)
{
    auto material = Material::make();
    material->name = from.name;
    material->lightingModel = LightingModel::physicallyBased;
    material->diffuse.contents = glm::vec4(from.diffuse[0], from.diffuse[1], from.diffuse[2], 1);
    const auto file = [](const asset::TextureMap &map) {
        return ImageFile{QString::fromStdString(map.file.string())};
    };
    if (from.diffuseMap.isPresent())
        material->diffuse.contents = file(from.diffuseMap);
    if (from.normalMap.isPresent())
        material->normal.contents = file(from.normalMap);
    if (from.roughness >= 0)
        material->roughness.contents = from.roughness;
    if (from.metallic >= 0)
        material->metalness.contents = from.metallic;
    material->transparency = from.opacity;
    for (MaterialProperty *property : {&material->diffuse, &material->normal}) {
        property->wrapS = WrapMode::repeat;
        property->wrapT = WrapMode::repeat;
    }
    return material;
}

// A textured floor of 200 × 200 quads and a few boxes, with its material library and texture.
std::filesystem::path generatedPackage(const QTemporaryDir &folder)
{
    checkerTexture().save(folder.filePath(QStringLiteral("floor.png")));
    std::ofstream(folder.filePath(QStringLiteral("room.mtl")).toStdString())
        << "newmtl floor\nKd 1 1 1\nPr 0.5\nmap_Kd floor.png\n";
    const auto path = folder.filePath(QStringLiteral("room.obj")).toStdString();
    std::ofstream obj(path);
    obj << "mtllib room.mtl\no floor\nusemtl floor\n";
    constexpr int n = 200;
    for (int z = 0; z <= n; ++z)
        for (int x = 0; x <= n; ++x)
            obj << "v " << x * 0.05f - 5 << " 0 " << z * 0.05f - 5 << "\nvt " << x * 0.1f << ' ' << z * 0.1f << '\n';
    obj << "vn 0 1 0\n";
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) {
            const int a = z * (n + 1) + x + 1, b = a + 1, c = a + n + 1, d = c + 1;
            obj << "f " << a << '/' << a << "/1 " << c << '/' << c << "/1 " << d << '/' << d << "/1 " << b << '/' << b
                << "/1\n";
        }
    return path;
}

std::filesystem::path objIn(const QString &path)
{
    const QDir folder(path);
    if (!folder.exists())
        return std::filesystem::path(path.toStdString());
    const QStringList found = folder.entryList({QStringLiteral("*.obj"), QStringLiteral("*.OBJ")}, QDir::Files);
    if (found.isEmpty())
        return {};
    return folder.filePath(found.first()).toStdString();
}

// Parse, scene, upload and first draw, textures, textured frame: each stage's wall time.
int timeToFirstFrame(const std::filesystem::path &file)
{
    QElapsedTimer total, stage;
    total.start();
    stage.start();
    const auto lap = [&stage](const char *name) {
        std::printf("  %-24s %9.1f ms\n", name, double(stage.nsecsElapsed()) / 1e6);
        stage.restart();
    };
    std::printf("Time to first frame from %s\n", file.string().c_str());
    const asset::Asset read = asset::ObjReader::read(file);
    lap("parse");

    auto scene = std::make_shared<Scene>();
    std::vector<Material::Ptr> materials;
    for (const auto &material : read.materials)
        materials.push_back(sceneMaterial(material));
    for (const auto &object : read.objects)
        scene->rootNode()->addChild(sceneNode(object, materials));
    auto sun = Light::make(Light::Type::directional);
    sun->castsShadow = true;
    auto sunNode = Node::make();
    sunNode->setLight(sun);
    sunNode->setEulerAngles({-0.9f, 0.5f, 0});
    scene->rootNode()->addChild(sunNode);
    lap("scene");

    QOffscreenSurface surface;
    surface.setFormat(scene::render::surfaceFormat());
    surface.create();
    QOpenGLContext context;
    context.setFormat(scene::render::surfaceFormat());
    if (!context.create() || !context.makeCurrent(&surface))
        return 1;
    render::Renderer renderer;
    QOpenGLFramebufferObject target(frameSize, QOpenGLFramebufferObject::NoAttachment, GL_TEXTURE_2D, GL_RGBA8);
    const render::Renderer::Target frame{frameSize, target.handle(), AntialiasingMode::multisampling4X};
    const auto draw = [&] {
        renderer.render(*scene, nullptr, frame);
        context.functions()->glFinish();
    };
    lap("context");
    draw();
    lap("upload and first draw");
    renderer.finishPendingTextures();
    lap("textures");
    draw();
    lap("textured frame");
    std::printf("  %-24s %9.1f ms (%zu triangles)\n", "total", double(total.nsecsElapsed()) / 1e6,
                renderer.statistics().triangles);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QString package;
    std::vector<char *> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        if (argument.startsWith(QLatin1String("--package=")))
            package = argument.mid(10);
        else
            rest.push_back(argv[i]);
    }
    QTemporaryDir generated;
    const std::filesystem::path file = package.isEmpty() ? generatedPackage(generated) : objIn(package);
    if (file.empty()) {
        std::fprintf(stderr, "No OBJ file in %s\n", qPrintable(package));
        return 1;
    }
    try {
        if (timeToFirstFrame(file) != 0)
            return 1;
    } catch (const asset::AssetError &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }

    int count = int(rest.size());
    benchmark::Initialize(&count, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
