#include "scene/modules/AssetModule.h"

#include "FurniturePackage.h"
#include "HubDoubles.h"

#include "../../platform/archive/ArchiveFixtures.h"
#include "../../platform/scene/SceneTesting.h"

#include "scene/Spatial.h"

#include "platform/scene/Camera.h"
#include "platform/scene/Geometry.h"
#include "platform/scene/Primitives.h"
#include "platform/scene/Scene.h"
#include "platform/scene/render/SceneView.h"

#include "tests/support/QtWait.h"
#include "tests/support/WriteFile.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <thread>

namespace {

using namespace std::chrono_literals;
using E = SpatialEventBridge;
using Case = E::Case;
namespace fixtures = archive_fixtures;

// Every file and folder under root, by relative path.
QStringList treeOf(const QString &root)
{
    QStringList found;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        found << QDir(root).relativeFilePath(it.next());
    found.sort();
    return found;
}

// The asset module on a view that looks straight down on a 2 x 2 m floor whose top is at y = 0:
// the view's centre is over the floor's centre, its corners over empty background. Packages are
// dropped from another thread, as the view's drop handling sends them.
class AssetModuleTest : public SceneClockTest {
protected:
    void SetUp() override
    {
        SceneClockTest::SetUp();
        ASSERT_TRUE(root.isValid());
        QDir(root.path()).mkpath("cache");
        QDir(root.path()).mkpath("packages");

        auto floor = scene::Node::make("floor");
        floor->setGeometry(scene::Primitives::box(2, 0.1f, 2));
        floor->setPosition({0, -0.05f, 0});
        scene->rootNode()->addChild(floor);
        auto camera = scene::Camera::make();
        camera->usesOrthographicProjection = true;
        camera->orthographicScale.set(2);
        auto eye = scene::Node::make("eye");
        eye->setCamera(camera);
        eye->setPosition({0, 10, 0});
        eye->setEulerAngles({-glm::half_pi<float>(), 0, 0});
        scene->rootNode()->addChild(eye);
        view.setScene(scene);
        view.setPointOfView(eye);
        view.resize(400, 300);

        Spatial::Modules modules;
        modules.asset = std::make_unique<AssetModule>(cache(), MaterialPostProcessing::GrassFiles{});
        spatial = std::make_unique<Spatial>(std::move(modules));
        spatial->setEngine(&engine);
        events = spatial->event().subscribe([this](const E &value) { sent.push_back(value.kind()); });
        spatial->setUpModules(&view);
    }

    QString cache() const { return QDir(root.path()).filePath("cache"); }
    QString package(const QString &name) const { return QDir(root.path()).filePath("packages/" + name); }

    void drop(const QString &file, QPointF point = {200, 150})
    {
        std::thread([&] { spatial->event().send(E::AddFurniture{QUrl::fromLocalFile(file), point}); }).join();
    }

    long count(Case kind) const { return std::count(sent.begin(), sent.end(), kind); }

    // Waits for the imports under way to end.
    bool ended(long imports)
    {
        return waitFor([&] { return count(Case::endLoading) >= imports; }, 30000);
    }

    std::vector<scene::Node::Ptr> furniture() const
    {
        std::vector<scene::Node::Ptr> found;
        for (const scene::Node::Ptr &child : scene->rootNode()->children())
            if (child->attribute(AssetModule::nodeTypeKey) == AssetModule::furnitureType)
                found.push_back(child);
        return found;
    }

    void step(std::chrono::milliseconds by)
    {
        clock->advance(std::chrono::duration<double>(by).count());
        scene->update();
    }

    QTemporaryDir root;
    HubEngine engine;
    std::shared_ptr<scene::Scene> scene = std::make_shared<scene::Scene>();
    scene::render::SceneView view;
    std::unique_ptr<Spatial> spatial;
    Subscription events;
    std::vector<Case> sent;
};

TEST_F(AssetModuleTest, AChairRisesOntoTheFloorUnderTheDropAtItsUnitScale)
{
    ASSERT_TRUE(furniture_package::writeChairPackage(package("chair.zip")));
    drop(package("chair.zip"));
    ASSERT_TRUE(ended(1));
    EXPECT_EQ(sent, (std::vector{Case::addFurniture, Case::beginLoading, Case::endLoading}));
    EXPECT_TRUE(engine.shown().empty());

    const auto placed = furniture();
    ASSERT_EQ(placed.size(), 1u);
    const scene::Node::Ptr chair = placed.front();
    const QString name = QString::fromStdString(chair->name());
    EXPECT_TRUE(name.startsWith(cache() + "/mount_chair.zip-")) << name.toStdString();
    EXPECT_TRUE(name.contains("/chair.obj-"));
    EXPECT_FALSE(QUuid::fromString(name.section("/chair.obj-", 1)).isNull());
    EXPECT_EQ(name.section("/chair.obj-", 1), name.section("/chair.obj-", 1).toUpper());
    ASSERT_EQ(chair->children().size(), 1u);
    EXPECT_FLOAT_EQ(chair->children()[0]->scale().x, 0.01f);

    // Starts one chair height below the hit point, invisible, and rises into place over 0.62 s.
    EXPECT_TRUE(near3(chair->position(), {0, -furniture_package::chairHeight, 0}, 1e-3f));
    EXPECT_FLOAT_EQ(chair->presentedOpacity(), 0);
    step(310ms);
    EXPECT_GT(chair->presentedPosition().y, -furniture_package::chairHeight);
    EXPECT_LT(chair->presentedPosition().y, 0);
    EXPECT_GT(chair->presentedOpacity(), 0.3f);
    step(320ms);
    EXPECT_TRUE(near3(chair->presentedPosition(), {0, 0, 0}, 1e-3f));
    EXPECT_FLOAT_EQ(chair->presentedOpacity(), 1);

    // Post-processed: physically based, and the wood gets a normal map from its texture.
    const scene::Material::Ptr wood = chair->children()[0]->geometry()->materials.front();
    EXPECT_EQ(wood->lightingModel, scene::LightingModel::physicallyBased);
    EXPECT_EQ(wood->roughness.number(), 1.0f);
    EXPECT_TRUE(waitFor([&] { return std::holds_alternative<QImage>(wood->normal.contents); }));
}

TEST_F(AssetModuleTest, ThePackageDroppedTwiceGivesTwoTexturedPieces)
{
    ASSERT_TRUE(furniture_package::writeChairPackage(package("chair.zip")));
    drop(package("chair.zip"));
    ASSERT_TRUE(ended(1));
    drop(package("chair.zip"), {220, 160});
    ASSERT_TRUE(ended(2));
    const auto placed = furniture();
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_NE(placed[0]->name(), placed[1]->name());
    std::set<QString> textures;
    for (const scene::Node::Ptr &piece : placed) {
        const auto file = piece->children()[0]->geometry()->materials.front()->diffuse.imageFile();
        ASSERT_TRUE(file);
        EXPECT_TRUE(QFileInfo(file->path).isFile()) << file->path.toStdString();
        textures.insert(file->path);
    }
    EXPECT_EQ(textures.size(), 2u);
}

TEST_F(AssetModuleTest, APackageWithTheLongestFileNameIsPlaced)
{
    const QString name = QString(251, u'c') + QStringLiteral(".zip");
    ASSERT_EQ(name.toUtf8().size(), 255);
    ASSERT_TRUE(furniture_package::writeChairPackage(package(name)));
    drop(package(name));
    ASSERT_TRUE(ended(1));
    EXPECT_TRUE(engine.shown().empty()) << engine.shown()[0].message.toStdString();
    ASSERT_EQ(furniture().size(), 1u);
    for (const QString &item : QDir(cache()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
        EXPECT_LE(item.toUtf8().size(), 255);
}

TEST_F(AssetModuleTest, ADropOnEmptyBackgroundPlacesNothing)
{
    ASSERT_TRUE(furniture_package::writeChairPackage(package("chair.zip")));
    drop(package("chair.zip"), {5, 5});
    ASSERT_TRUE(ended(1));
    EXPECT_TRUE(furniture().empty());
    EXPECT_EQ(count(Case::beginLoading), 1);
    ASSERT_EQ(engine.shown().size(), 1u);
    EXPECT_EQ(engine.shown()[0].headline, "Furniture Error");
    EXPECT_TRUE(engine.shown()[0].message.startsWith("chair.zip: "));
}

struct BadPackage {
    const char *name;
    std::function<void(const QString &file)> write;
};

void PrintTo(const BadPackage &c, std::ostream *out)
{
    *out << c.name;
}

class AssetModuleRefuses : public AssetModuleTest, public testing::WithParamInterface<BadPackage> {};

TEST_P(AssetModuleRefuses, PlacesNothingWritesNothingOutsideTheCacheAndTellsOnce)
{
    const QString file = package("piece.zip");
    GetParam().write(file);
    const QStringList before = treeOf(root.path());
    drop(file);
    ASSERT_TRUE(ended(1));
    QCoreApplication::processEvents();

    EXPECT_TRUE(furniture().empty());
    EXPECT_EQ(count(Case::beginLoading), 1);
    EXPECT_EQ(count(Case::endLoading), 1);
    ASSERT_EQ(engine.shown().size(), 1u);
    EXPECT_EQ(engine.shown()[0].headline, "Furniture Error");
    EXPECT_TRUE(engine.shown()[0].message.startsWith("piece.zip: ")) << engine.shown()[0].message.toStdString();
    EXPECT_EQ(treeOf(root.path()), before); // nothing left in the cache either
    EXPECT_FALSE(QFileInfo::exists("/tmp/pelmox-absolute-entry.obj"));
}

void craft(const QString &file, std::vector<fixtures::CraftedEntry> entries)
{
    fixtures::craftZip(file, entries, true);
}

const QByteArray triangle = "mtllib a.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";

INSTANTIATE_TEST_SUITE_P(
    Table, AssetModuleRefuses,
    testing::Values(BadPackage{"parent_step",
                               [](const QString &f) {
                                   craft(f, {{"a.obj", triangle}, {"../x.obj", triangle}});
                               }},
                    BadPackage{"absolute",
                               [](const QString &f) {
                                   craft(f, {{"a.obj", triangle}, {"/tmp/pelmox-absolute-entry.obj", triangle}});
                               }},
                    BadPackage{"link",
                               [](const QString &f) {
                                   craft(f, {{"a.obj", triangle}, {"b.obj", "/etc/passwd", 0120777}});
                               }},
                    BadPackage{"bad_crc",
                               [](const QString &f) {
                                   const QByteArray payload = "corrupted-" + fixtures::randomBytes(1000, 7);
                                   craft(f, {{"a.obj", triangle}, {"texture.bin", payload}});
                                   QFile zip(f);
                                   ASSERT_TRUE(zip.open(QIODevice::ReadWrite));
                                   QByteArray bytes = zip.readAll();
                                   const qsizetype at = bytes.indexOf(payload);
                                   ASSERT_GE(at, 0);
                                   bytes[at + 500] = char(bytes[at + 500] ^ 0x55);
                                   zip.seek(0);
                                   zip.write(bytes);
                               }},
                    BadPackage{"only_in_a_subfolder",
                               [](const QString &f) {
                                   craft(f, {{"chair/a.obj", triangle}});
                               }},
                    BadPackage{"capital_extension",
                               [](const QString &f) {
                                   craft(f, {{"A.OBJ", triangle}});
                               }},
                    BadPackage{
                        "expands_a_thousandfold",
                        [](const QString &f) {
                            fixtures::craftZip(f, {{"a.obj", triangle}, {"zeros.bin", QByteArray(128 << 20, '\0')}});
                        }},
                    BadPackage{"not_a_zip", [](const QString &f) { ASSERT_TRUE(writeFile(f, "just some text\n")); }},
                    BadPackage{"no_triangles",
                               [](const QString &f) {
                                   craft(f, {{"a.obj", "v 0 0 0\n"}});
                               }}),
    [](const testing::TestParamInfo<BadPackage> &info) { return std::string(info.param.name); });

} // namespace
