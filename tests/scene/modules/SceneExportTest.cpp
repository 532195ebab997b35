/*
 * Exports one prepared scene as OBJ, USDA and USDZ, then reads the files back with independent
 * readers: the OBJ reader, a text search for USD definitions and a zip library. The fixture builds
 * the scene once per test and totals the triangles, materials and world-space bounds of the loft
 * and chair, which the tests hold the results against. Most exports go through the hub's export
 * event, whose completion arrives later on the main thread, so exportTo keeps the event loop
 * running until it has an answer. The last test calls the USDZ writer directly from a worker
 * thread. Folder listings taken after the exports show that no temporary files stay behind.
 */
#include "scene/modules/ModelModule.h"
#include "scene/modules/AssetModule.h"
#include "scene/modules/SceneContent.h"

#include "FurniturePackage.h"
#include "HubDoubles.h"

#include "../../platform/scene/SceneTesting.h"

#include "scene/Spatial.h"

#include "platform/asset/Asset.h"
#include "platform/asset/ObjReader.h"
#include "platform/scene/AssetBridge.h"
#include "platform/scene/Geometry.h"
#include "platform/scene/Primitives.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneExport.h"
#include "platform/scene/UsdzExport.h"
#include "platform/scene/render/SceneView.h"

#include "resources/samples/GeneratedResources.h"

#include "tests/support/ManualScheduler.h"
#include "tests/support/QtWait.h"
#include "tests/support/WriteFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <zip.h>

#include <algorithm>
#include <thread>

namespace {

using namespace std::chrono_literals;
using E = SpatialEventBridge;

// Starts inverted, with min at the largest float and max at the lowest, so the first point added
// sets both corners. With no points it stays inverted and cannot match real bounds.
struct Bounds {
    glm::vec3 min{std::numeric_limits<float>::max()};
    glm::vec3 max{std::numeric_limits<float>::lowest()};
    void add(const glm::vec3 &p)
    {
        min = glm::min(min, p);
        max = glm::max(max, p);
    }
};

// A file that cannot be opened gives an empty array, the same as an empty file, so a caller that
// must tell them apart has to check for existence itself.
QByteArray bytesOf(const QString &file)
{
    QFile in(file);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

// The sample loft as the model module shows it, post-processed (its generated normal maps are images
// in memory), with a chair placed on its floor, a ground plane and a light: what an export writes.
class SceneExportTest : public SceneClockTest {
protected:
    // The order matters: the writers are registered before any export, the view has its scene
    // before the modules are set up, and the totals are taken only once the loft and the chair are
    // both in the scene.
    void SetUp() override
    {
        SceneClockTest::SetUp();
        registerSceneWriters();
        Spatial::Modules modules;
        auto module = std::make_unique<ModelModule>(scheduler, MaterialPostProcessing::GrassFiles{});
        // The plain pointer is taken before the module moves into the hub, which owns it from then
        // on.
        model = module.get();
        modules.model = std::move(module);
        spatial = std::make_unique<Spatial>(std::move(modules));
        spatial->setEngine(&engine);
        view.setScene(scene);
        spatial->setUpModules(&view);

        model->loadModelDirectory(generatedResource("samples/loft"), {});
        // Loading finishes in the background, and a bounding box is the sign that the model is
        // there. The lookups of its nodes below would fail without this wait.
        ASSERT_TRUE(waitFor([&] { return spatial->boundingBox().has_value(); }, 30000));
        clock->advance(1);
        scene->update();
        // Post-processing is put off by a delay on the manual scheduler, so it starts only when
        // the test moves that scheduler on. Real waiting would never trigger it.
        scheduler.advance(ModelModule::postProcessingDelay);
        const scene::Geometry::Ptr loft = scene->rootNode()->childNode("super", false)->children()[0]->geometry();
        // One material with an in-memory normal image is enough to go on. It guarantees that the
        // exports have to write a texture that has no source file to copy.
        ASSERT_TRUE(waitFor([&] {
            return std::any_of(loft->materials.begin(), loft->materials.end(),
                               [](const auto &m) { return std::holds_alternative<QImage>(m->normal.contents); });
        }));

        furniture_package::writeChairFolder(folder.filePath("chair"));
        auto chair = scene::AssetBridge::flattenedModel(
            asset::ObjReader::read(folder.filePath("chair/chair.obj").toStdString()));
        // The scale sits on the chair and the position and turn on its parent, so an exporter that
        // skips either level gives bounds that differ from the expected ones.
        chair->setScale(0.01f);
        auto piece = scene::Node::make("chair-piece");
        // Marks the node as furniture in the way the asset module does, by an attribute and not by
        // its name.
        piece->setAttribute(AssetModule::nodeTypeKey, AssetModule::furnitureType);
        piece->setPosition({2, 0, 1});
        piece->setEulerAngles({0, 0.5f, 0});
        piece->addChild(chair);
        scene->rootNode()->addChild(piece);

        // This plane is left out of the totals below. At 100 by 100 it would also widen the bounds
        // visibly if an export took it in.
        auto ground = scene::Node::make("groundPlane");
        ground->setGeometry(scene::Primitives::plane(100, 100));
        scene->rootNode()->addChild(ground);

        // Only the descendants of these two roots are counted. Materials are added up per
        // geometry, so one shared by two geometries would count twice.
        for (const scene::Node::Ptr &content : {scene->rootNode()->childNode("super", false), piece}) {
            for (const scene::Node::Ptr &node : content->descendants()) {
                if (!node->geometry())
                    continue;
                triangles += node->geometry()->mesh().triangleCount();
                materials += node->geometry()->materials.size();
                // Every vertex is taken to world space before it is added. Turning the corners of
                // a local box instead would give looser bounds than the vertices have.
                for (const glm::vec3 &p : node->geometry()->mesh().positions)
                    bounds.add(glm::vec3(node->worldTransform() * glm::vec4(p, 1)));
            }
        }
    }

    // Sends export and waits for its completion.
    std::optional<QUrl> exportTo(const QString &file)
    {
        // The outer optional tells whether the completion has run, the inner one what it reported.
        // A failed export is therefore a set outer value holding none, which ends the wait at
        // once.
        std::optional<std::optional<QUrl>> result;
        spatial->event().send(E::Export{QUrl::fromLocalFile(file), [&](const std::optional<QUrl> &written) {
                                            EXPECT_EQ(QThread::currentThread(), qApp->thread());
                                            result = written;
                                        }});
        EXPECT_TRUE(waitFor([&] { return result.has_value(); }, 60000));
        // After a timeout this also gives none, but the expectation above has already failed the
        // test, so it cannot pass for an export that reported failure.
        return result.value_or(std::nullopt);
    }

    static void expectSameBounds(const Bounds &actual, const Bounds &expected)
    {
        EXPECT_TRUE(near3(actual.min, expected.min, 1e-3f));
        EXPECT_TRUE(near3(actual.max, expected.max, 1e-3f));
    }

    // Members are destroyed from the last to the first, so the scheduler and the engine, declared
    // ahead of the hub that uses them, outlive it.
    QTemporaryDir folder;
    ManualScheduler scheduler;
    HubEngine engine;
    ModelModule *model = nullptr;
    std::unique_ptr<Spatial> spatial;
    std::shared_ptr<scene::Scene> scene = std::make_shared<scene::Scene>();
    scene::render::SceneView view;
    std::size_t triangles = 0;
    std::size_t materials = 0;
    Bounds bounds;
};

TEST_F(SceneExportTest, ObjReadsBackWithTheSameMeshesMaterialsBoundsAndTextures)
{
    const QString file = folder.filePath("out/loft.obj");
    // The export gets a folder of its own, because the listing at the end must not see the chair's
    // source files in the fixture's folder.
    QDir().mkpath(folder.filePath("out"));
    ASSERT_EQ(exportTo(file), QUrl::fromLocalFile(file));

    const asset::Asset read = asset::ObjReader::read(file.toStdString());
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(read.warnings.empty()) << read.warnings.front();
    std::size_t readTriangles = 0;
    Bounds readBounds;
    for (const asset::Node *node : read.allNodes()) {
        readTriangles += node->mesh.triangleCount();
        // Positions are added without any node transform, so the bounds agree only if the OBJ file
        // holds world-space vertices.
        for (const glm::vec3 &p : node->mesh.positions)
            readBounds.add(p);
    }
    EXPECT_EQ(readTriangles, triangles);
    EXPECT_EQ(read.materials.size(), materials);
    expectSameBounds(readBounds, bounds);
    int textures = 0;
    for (const asset::Material &material : read.materials)
        for (const asset::TextureMap *map : {&material.diffuseMap, &material.normalMap, &material.roughnessMap}) {
            if (!map->isSet())
                continue;
            ++textures;
            EXPECT_TRUE(map->isPresent()) << map->path;
            // The path has to be relative to the OBJ file, so that the folder can be moved as a
            // whole.
            EXPECT_TRUE(map->path.starts_with("loft_textures/")) << map->path;
        }
    EXPECT_GT(textures, 0);
    // Only the three results, nothing staged left beside them.
    EXPECT_EQ(QDir(folder.filePath("out")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              (QStringList{"loft.mtl", "loft.obj", "loft_textures"}));
}

TEST_F(SceneExportTest, AnExportReplacesAnEarlierOneTexturesFolderIncluded)
{
    const QString out = folder.filePath("again");
    // The stale texture lies one level down, so replacing the folder must clear it recursively.
    // Overwriting files of the same name would leave it there.
    QDir().mkpath(out + "/loft_textures/stale");
    ASSERT_TRUE(writeFile(out + "/loft_textures/stale/old.png", "old"));
    for (const char *name : {"loft.obj", "loft.mtl", "loft.usdz"})
        ASSERT_TRUE(writeFile(out + "/" + name, "old"));

    // Both formats go to the same folder in turn. The listing at the end thus also shows that the
    // USDZ export leaves the OBJ, its material file and its textures in place.
    for (const char *name : {"loft.obj", "loft.usdz"}) {
        SCOPED_TRACE(name);
        const QString file = out + "/" + name;
        ASSERT_EQ(exportTo(file), QUrl::fromLocalFile(file));
        EXPECT_NE(bytesOf(file), "old");
    }
    EXPECT_NE(bytesOf(out + "/loft.mtl"), "old");
    // A zip archive begins with the bytes "PK".
    EXPECT_EQ(bytesOf(out + "/loft.usdz").left(2), "PK");
    EXPECT_FALSE(QFileInfo::exists(out + "/loft_textures/stale"));
    EXPECT_EQ(QDir(out).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              (QStringList{"loft.mtl", "loft.obj", "loft.usdz", "loft_textures"}));
}

TEST_F(SceneExportTest, UsdaNamesEveryMeshMaterialAndTextureFile)
{
    const QString file = folder.filePath("loft.usda");
    ASSERT_EQ(exportTo(file), QUrl::fromLocalFile(file));
    const QString text = QString::fromUtf8(bytesOf(file));
    EXPECT_EQ(text.count("def Mesh "), 2); // the loft and the chair; no ground plane
    EXPECT_EQ(text.count("def Material "), qsizetype(materials));
    // USD writes asset paths between two @ signs, so the captured group is the bare path. It is
    // resolved against the layer's own folder below.
    const QRegularExpression asset(QStringLiteral("@([^@]+)@"));
    int textures = 0;
    for (const auto &match : asset.globalMatch(text)) {
        ++textures;
        EXPECT_TRUE(QFileInfo(folder.filePath(match.captured(1))).isFile()) << match.captured(1).toStdString();
    }
    EXPECT_GT(textures, 0);
}

TEST_F(SceneExportTest, UsdzIsAnAlignedPackageOfTheLayerAndItsTextures)
{
    const QString file = folder.filePath("loft.usdz");
    ASSERT_EQ(exportTo(file), QUrl::fromLocalFile(file));
    const QByteArray bytes = bytesOf(file);
    int error = 0;
    // The consistency flag makes the library compare the archive's local headers with its central
    // directory, which a plain open does not do as strictly.
    zip_t *archive = zip_open(file.toUtf8().constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    ASSERT_TRUE(archive) << error;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    // More than one entry means the layer and at least one texture.
    ASSERT_GT(count, 1);
    QString layer;
    QStringList names;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        ASSERT_EQ(zip_stat_index(archive, zip_uint64_t(i), 0, &stat), 0);
        // USDZ allows only stored entries, as readers map them straight from the file. The search
        // for the raw bytes below depends on this too.
        EXPECT_EQ(stat.comp_method, ZIP_CM_STORE);
        QByteArray data(qsizetype(stat.size), '\0');
        zip_file_t *entry = zip_fopen_index(archive, zip_uint64_t(i), 0);
        ASSERT_TRUE(entry);
        EXPECT_EQ(zip_fread(entry, data.data(), stat.size), zip_int64_t(stat.size));
        zip_fclose(entry);
        // Finds where the entry's data starts in the package: offset 128 gives 0 and passes,
        // offset 130 gives 2 and fails. Data that is not found gives -1, which fails as well.
        EXPECT_EQ(bytes.indexOf(data) % 64, 0) << stat.name;
        names << QString::fromUtf8(stat.name);
        // USDZ takes the first entry as the layer to open, so the order in the archive counts.
        if (i == 0)
            layer = QString::fromUtf8(data);
    }
    zip_close(archive);
    EXPECT_TRUE(names.front().endsWith(".usda"));
    EXPECT_EQ(layer.count("def Mesh "), 2);
    EXPECT_EQ(layer.count("def Material "), qsizetype(materials));
    const QRegularExpression asset(QStringLiteral("@([^@]+)@"));
    for (const auto &match : asset.globalMatch(layer))
        EXPECT_TRUE(names.contains(match.captured(1))) << match.captured(1).toStdString();
}

TEST_F(SceneExportTest, EveryFormatIsWrittenWithTheModeTheUmaskGives)
{
    // New files should get 0666 less the mask: 022 gives 0644, 077 gives 0600 and 002 gives 0664.
    // A file staged with private permissions and then renamed would show 0600 throughout.
    for (const mode_t mask : {mode_t(022), mode_t(077), mode_t(002)}) {
        SCOPED_TRACE(mask);
        // The mask belongs to the whole process. The exports therefore use expectations that do
        // not return early, and the old mask is put back before the first assertion that could.
        const mode_t previous = ::umask(mask);
        QStringList files;
        for (const char *extension : {"obj", "usda", "usdz"}) {
            const QString file = folder.filePath(QStringLiteral("mode-%1.%2").arg(mask).arg(QLatin1String(extension)));
            QFile::remove(file);
            EXPECT_EQ(exportTo(file), QUrl::fromLocalFile(file));
            files << file;
        }
        ::umask(previous);
        for (const QString &file : files) {
            struct stat info {};
            ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &info), 0);
            EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask) << file.toStdString();
        }
    }
}

TEST_F(SceneExportTest, AFailedExportCompletesWithNoneAndLeavesNothing)
{
    ASSERT_TRUE(writeFile(folder.filePath("plain-file"), "x"));
    // Three ways to fail: a parent that is a file, an extension without a writer, and a folder
    // that does not exist.
    for (const QString &file :
         {folder.filePath("plain-file/loft.obj"), folder.filePath("loft.fbx"), folder.filePath("missing/loft.usdz")}) {
        SCOPED_TRACE(file.toStdString());
        const QStringList before =
            QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        EXPECT_EQ(exportTo(file), std::nullopt);
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), before);
    }
}

// Each report of exportUSDZ, as it arrives on the main thread.
struct Reports {
    struct Report {
        bool success;
        std::optional<QString> error;
        bool onMainThread;
    };
    std::vector<Report> received;
    // The callback holds a pointer to this object, which has to live until the last report has
    // come in. The thread is noted at the moment of the call.
    scene::UsdzExport::Completion completion()
    {
        return [this](bool success, const std::optional<QString> &error) {
            received.push_back({success, error, QThread::currentThread() == qApp->thread()});
        };
    }
};

TEST_F(SceneExportTest, ExportUsdzNeverReplacesAndLeavesNoUsdcBehind)
{
    QTemporaryDir textures;
    const asset::Asset content = scene::SceneExport::asset(scene::SceneExport::gather(*scene, &isSceneContent),
                                                           textures.path());
    const QString out = folder.filePath("export");
    QDir().mkpath(out);
    ASSERT_TRUE(writeFile(out + "/taken.usdz", "the user's file"));
    ASSERT_TRUE(writeFile(out + "/loft.usdc", "a sibling of the user's"));

    struct Case {
        QString destination;
        bool success;
    };
    // A taken name, an upper-case extension and a missing extension are refused. The last case
    // succeeds although a .usdc file of the same base name lies beside it, which must survive.
    for (const Case &c : {Case{out + "/taken.usdz", false}, Case{out + "/LOFT.USDZ", false}, Case{out + "/loft", false},
                          Case{out + "/loft.usdz", true}}) {
        SCOPED_TRACE(c.destination.toStdString());
        Reports reports;
        // Starts the export off the main thread to show that the report is still delivered on it.
        // The join comes before the wait, so the references captured by the lambda stay valid.
        std::thread([&] { scene::UsdzExport::exportUSDZ(content, c.destination, reports.completion()); }).join();
        ASSERT_TRUE(waitFor([&] { return !reports.received.empty(); }));
        // A few more turns of the event loop give a second report the chance to arrive before the
        // count is checked.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        ASSERT_EQ(reports.received.size(), 1u);
        EXPECT_EQ(reports.received[0].success, c.success);
        // A refusal carries no error text, just success as false. A write that fails, as in the
        // missing folder below, does bring one.
        EXPECT_FALSE(reports.received[0].error);
        EXPECT_TRUE(reports.received[0].onMainThread);
    }
    EXPECT_EQ(bytesOf(out + "/taken.usdz"), "the user's file");
    EXPECT_EQ(bytesOf(out + "/loft.usdc"), "a sibling of the user's");
    EXPECT_EQ(QDir(out).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              (QStringList{"loft.usdc", "loft.usdz", "taken.usdz"}));
    EXPECT_EQ(bytesOf(out + "/loft.usdz").left(2), "PK");

    Reports failed;
    scene::UsdzExport::exportUSDZ(content, folder.filePath("missing/loft.usdz"), failed.completion());
    ASSERT_TRUE(waitFor([&] { return !failed.received.empty(); }));
    EXPECT_FALSE(failed.received[0].success);
    EXPECT_TRUE(failed.received[0].error);
    EXPECT_FALSE(QFileInfo::exists(folder.filePath("missing")));
}

} // namespace
