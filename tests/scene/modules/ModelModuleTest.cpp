#include "scene/modules/ModelModule.h"

#include "HubDoubles.h"

#include "../../platform/scene/SceneTesting.h"

#include "scene/PelmoxSceneCoordinator.h"
#include "scene/Spatial.h"

#include "platform/scene/Geometry.h"
#include "platform/scene/HitTester.h"
#include "platform/scene/Scene.h"
#include "platform/scene/render/SceneView.h"

#include "tests/support/ManualScheduler.h"
#include "tests/support/QtWait.h"
#include "tests/support/RecordingModule.h"
#include "tests/support/WriteFile.h"

#include <QCoreApplication>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace std::chrono_literals;
using E = SpatialEventBridge;
using Case = E::Case;

// A box from (1, -2, 0) to (11, 6, 4) in feet, with its unit record.
void writeFeetPackage(const QString &folder)
{
    // The unit record asks for feet and for an offset of 0.5 upwards; the tests see these again as
    // a scale of 0.3048 and a resting height of 0.5.
    ASSERT_TRUE(writeFile(folder + "/units.pmeta", R"({"units":"feet","originOffset":{"x":0,"y":0.5,"z":0}})"));
    QByteArray obj = "mtllib box.mtl\n";
    // z changes fastest and x slowest, so vertices 1 to 4 lie at x = 1 and 5 to 8 at x = 11.
    // Vertex 4 is (1, 6, 4). The faces below rely on this numbering: \"f 1 2 4 3\" is the side at
    // x = 1.
    for (const char *x : {"1", "11"})
        for (const char *y : {"-2", "6"})
            for (const char *z : {"0", "4"})
                obj += QByteArray("v ") + x + " " + y + " " + z + "\n";
    obj += "usemtl wall\nf 1 2 4 3\nf 5 7 8 6\nf 1 5 6 2\nf 3 4 8 7\nf 1 3 7 5\nf 2 6 8 4\n";
    ASSERT_TRUE(writeFile(folder + "/box.obj", obj));
    ASSERT_TRUE(writeFile(folder + "/box.mtl", "newmtl wall\nKd 0.8 0.7 0.6\n"));
}

// The real model module in a hub of recording stand-ins, on a view with a scene; scene time and
// the main thread's delays are stepped by hand.
class ModelModuleTest : public SceneClockTest {
protected:
    void SetUp() override
    {
        // The base fixture goes first, as it provides the clock that step() moves.
        SceneClockTest::SetUp();
        Spatial::Modules modules = recordingModules(log, scheduler);
        auto module = std::make_unique<ModelModule>(scheduler);
        model = module.get();
        modules.model = std::move(module);
        spatial = std::make_unique<Spatial>(std::move(modules));
        linkHub(*spatial, network, engine);
        // Subscribed before the modules are set up and also hears the commands that the tests
        // send, which is why those appear in the expected lists.
        events = spatial->event().subscribe([this](const E &value) { sent.push_back(value.kind()); });
        view.setScene(scene);
        spatial->setUpModules(&view);
        // Runs whatever the setup has queued, so that it does not mix with the events of the test.
        QCoreApplication::processEvents();
    }

    // The order is fixed: the clock moves first, the scene then brings its actions up to the new
    // time, the scheduler runs the delays that are due, and last come the events these have
    // queued. step(0ms) only flushes what is already due.
    void step(std::chrono::milliseconds by)
    {
        clock->advance(std::chrono::duration<double>(by).count());
        scene->update();
        scheduler.advance(by);
        QCoreApplication::processEvents();
    }

    // Waits for the pool's part of a load and the main thread's.
    bool settled(std::size_t addedCount)
    {
        // Counts since the list was last cleared, so a test either clears it or asks for a higher
        // number. endLoading is accepted as well because a failed or dropped load sends no
        // addedModel; the caller must check which one came.
        return waitFor([&] {
            return std::count(sent.begin(), sent.end(), Case::addedModel) >= std::ptrdiff_t(addedCount)
                   || std::count(sent.begin(), sent.end(), Case::endLoading) >= std::ptrdiff_t(addedCount);
        });
    }

    // Looked up afresh on each call, and null while no model is attached. While one model replaces
    // another this finds the new one, although the old one is still in the scene on its way out.
    scene::Node::Ptr super() const { return scene->rootNode()->childNode("super", false); }

    // These four are declared before the hub that uses them, so they are still there when it is
    // destroyed.
    DeliveryLog log;
    ManualScheduler scheduler;
    HubNetwork network;
    HubEngine engine;
    ModelModule *model = nullptr;
    std::unique_ptr<Spatial> spatial;
    Subscription events;
    // The kind of every event in the order sent; the contents are not kept.
    std::vector<Case> sent;
    // The hand-off's failure callback given to every load, and how often it ran.
    int failures = 0;
    ModelHandOff::Failed failed = [this] { ++failures; };
    // Filled only in a test that subscribes for it.
    std::optional<E::AddedModel> added;
    std::shared_ptr<scene::Scene> scene = std::make_shared<scene::Scene>();
    scene::render::SceneView view;
    QTemporaryDir folder;
};

TEST_F(ModelModuleTest, AFeetPackageRisesIntoPlaceAtItsScaleAndAnnouncesItsFileBounds)
{
    Subscription bounds = spatial->event().subscribe([this](const E &value) {
        if (const auto *a = value.as<E::AddedModel>())
            added = *a;
    });
    writeFeetPackage(folder.path());
    model->loadModelDirectory(folder.path(), failed);
    ASSERT_TRUE(settled(1));
    // One load from a folder sends beginLoading twice but ends once, and the model is announced
    // only after loading has ended.
    EXPECT_EQ(sent, (std::vector{Case::beginLoading, Case::beginLoading, Case::endLoading, Case::addedModel}));
    ASSERT_TRUE(added);
    // The bounds stay in the units of the file: 11 here means feet, although the node shows it at
    // 3.35 m.
    EXPECT_EQ(added->min, glm::vec3(1, -2, 0));
    EXPECT_EQ(added->max, glm::vec3(11, 6, 4));
    ASSERT_TRUE(spatial->boundingBox());
    EXPECT_EQ(spatial->boundingBox()->max, glm::vec3(11, 6, 4));
    // The network double is told once that loading is over, whichever way the load went; the
    // failure test expects the same.
    EXPECT_EQ(network.loadingCalls(), std::vector<bool>{false});
    EXPECT_TRUE(engine.shown().empty());
    EXPECT_EQ(failures, 0);

    const scene::Node::Ptr node = super();
    ASSERT_TRUE(node);
    ASSERT_EQ(node->children().size(), 1u);
    EXPECT_FLOAT_EQ(node->children()[0]->scale().x, 0.3048f);
    EXPECT_TRUE(node->children()[0]->geometry());
    // Starts invisible, one file-unit height (8) below its offset, and rises over 0.62 s.
    EXPECT_FLOAT_EQ(node->position().y, 0.5f - 8);
    EXPECT_FLOAT_EQ(node->presentedOpacity(), 0);
    // Half of the 0.62 s. The limits are loose so that the test does not fix the easing curve.
    step(310ms);
    EXPECT_GT(node->presentedOpacity(), 0.3f);
    EXPECT_LT(node->presentedOpacity(), 1.0f);
    EXPECT_GT(node->presentedPosition().y, 0.5f - 8);
    EXPECT_LT(node->presentedPosition().y, 0.5f);
    // Brings the total to 630 ms, just past the end of the rise.
    step(320ms);
    EXPECT_FLOAT_EQ(node->presentedOpacity(), 1);
    EXPECT_NEAR(node->presentedPosition().y, 0.5f, 1e-4f);
}

TEST_F(ModelModuleTest, UnderACoverAPackageStandsInPlaceAtOnce)
{
    // Nobody sees an entrance under the screen's loading cover: no frame waits for one.
    view.setCovered(true);
    writeFeetPackage(folder.path());
    model->loadModelDirectory(folder.path(), failed);
    ASSERT_TRUE(settled(1));
    const scene::Node::Ptr node = super();
    ASSERT_TRUE(node);
    // Not a shortened entrance but none at all: without actions the view has no reason to keep
    // drawing.
    EXPECT_FALSE(node->hasActions());
    EXPECT_FLOAT_EQ(node->presentedOpacity(), 1);
    EXPECT_FLOAT_EQ(node->presentedPosition().y, 0.5f);
    ASSERT_EQ(node->children().size(), 1u);
    EXPECT_FLOAT_EQ(node->children()[0]->scale().x, 0.3048f);

    // Uncovered, the next model makes its entrance again.
    view.setCovered(false);
    model->loadModelDirectory(folder.path(), failed);
    // The list was not cleared, so the second load is complete when the count reaches two.
    ASSERT_TRUE(settled(2));
    // The first node is still held here, so its address cannot be reused and a different pointer
    // really means a new node.
    ASSERT_TRUE(super() && super() != node);
    EXPECT_TRUE(super()->hasActions());
    EXPECT_FLOAT_EQ(super()->presentedOpacity(), 0);
}

TEST_F(ModelModuleTest, TheImagesItsMaterialsDrawAreReadOnThePoolBeforeTheModelIsAttached)
{
    // The first frame showing the model has its images when they are read while the mesh is made,
    // not when that frame first asks for them. A specular map is never drawn: it is not read.
    writeFeetPackage(folder.path());
    // Replaces the plain colour of the package by two maps, of which only the diffuse one is
    // drawn.
    ASSERT_TRUE(writeFile(folder.filePath("box.mtl"), "newmtl wall\nmap_Kd wood.png\nmap_Ks shine.png\n"));
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::darkYellow);
    ASSERT_TRUE(image.save(folder.filePath("wood.png")) && image.save(folder.filePath("shine.png")));
    std::vector<scene::render::ImageRead> reads;
    bool attachedFirst = false;
    // Notes whether a model was already in the scene when the reads were announced, which is the
    // order this test is about.
    QObject::connect(&view, &scene::render::SceneView::imagesReadAhead, [&](const auto &announced) {
        reads = announced;
        attachedFirst = super() != nullptr;
    });
    model->loadModelDirectory(folder.path(), failed);
    ASSERT_TRUE(settled(1));

    // Two image files lie in the folder, but only the one that will be drawn is read.
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_FALSE(attachedFirst);
    const scene::Node::Ptr node = super();
    ASSERT_TRUE(node && node->children().size() == 1 && node->children()[0]->geometry());
    const auto *drawn = std::get_if<scene::ImageFile>(
        &node->children()[0]->geometry()->firstMaterial()->diffuse.contents);
    ASSERT_TRUE(drawn);
    EXPECT_EQ(reads[0].path, drawn->path); // what the texture cache looks it up by
    // The announcement carries a future, which may still be running at this point.
    reads[0].image.waitForFinished();
    EXPECT_TRUE(reads[0].image.result().error.isEmpty());
    EXPECT_EQ(reads[0].image.result().levels.at(0).size(), QSize(4, 4));
}

TEST_F(ModelModuleTest, TheHitTestTreeIsBuiltOnThePoolOnceTheModelHasRisen)
{
    writeFeetPackage(folder.path());
    model->loadModelDirectory(folder.path(), failed);
    ASSERT_TRUE(settled(1));
    const scene::Node::Ptr node = super();
    ASSERT_TRUE(node);
    EXPECT_FALSE(scene::HitTester::treesReady(node)) << "the tree is built during the entrance";
    // 10 ms before the entrance ends; the next step reaches exactly 620 ms. This pins the start of
    // the build to the end of the movement.
    step(610ms);
    EXPECT_FALSE(scene::HitTester::treesReady(node)) << "the tree is built during the entrance";
    step(10ms);
    // The build runs on a pool thread, so stepping the clock cannot finish it and the test waits
    // in real time.
    EXPECT_TRUE(waitFor([&] { return scene::HitTester::treesReady(node); }));
    // The box stands from 0.3048 to 3.35 m across, at its offset of 0.5 m up.
    const auto hits = scene::HitTester::segment(scene->rootNode(), {2, 1, 5}, {2, 1, -5});
    // The segment runs towards -z at x = 2 and y = 1, inside the box, so it first meets the side
    // at z = 4 feet, which is 1.2192 m.
    ASSERT_FALSE(hits.empty());
    EXPECT_NEAR(hits[0].worldCoordinates.z, 4 * 0.3048f, 1e-4f);
}

TEST_F(ModelModuleTest, ASecondAddLetsTheFirstLeaveFirst)
{
    writeFeetPackage(folder.path());
    model->loadModelDirectory(folder.path(), failed);
    ASSERT_TRUE(settled(1));
    const scene::Node::Ptr first = super();
    // A tour belongs to the model on show. Setting one here lets the test see that replacing the
    // model clears it.
    spatial->setTour(std::vector<TourItem>{TourItem{}});
    // Drops the events of the first load, so that settled(1) waits for the second.
    sent.clear();
    spatial->event().send(E::AddModel{QUrl::fromLocalFile(folder.filePath("box.obj")), PelmoxMeta{}});
    ASSERT_TRUE(settled(1));
    // removedModel comes before beginLoading: the old model is given up before the new one is
    // read, while its node goes on leaving the scene.
    EXPECT_EQ(sent, (std::vector{Case::addModel, Case::removedModel, Case::beginLoading, Case::endLoading,
                                 Case::addedModel}));
    EXPECT_FALSE(spatial->tour());
    ASSERT_TRUE(spatial->boundingBox());
    EXPECT_EQ(spatial->boundingBox()->min, glm::vec3(1, -2, 0));
    const scene::Node::Ptr second = super();
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);
    EXPECT_FLOAT_EQ(second->children()[0]->scale().x, 1.0f); // meters, as the record says
    // The old node stays attached for its exit and is taken out after 620 ms; until then both
    // models are in the scene.
    EXPECT_TRUE(first->parent());
    step(620ms);
    EXPECT_FALSE(first->parent());
    EXPECT_EQ(super(), second);
}

TEST_F(ModelModuleTest, RemovingWithoutAModelSendsNothing)
{
    spatial->setTour(std::vector<TourItem>{TourItem{}});
    spatial->event().send(E::RemoveModel{});
    QCoreApplication::processEvents();
    // Only the command itself is in the list. With no model there is no removedModel, and so the
    // tour stays too.
    EXPECT_EQ(sent, std::vector{Case::removeModel});
    EXPECT_TRUE(spatial->tour());
}

TEST_F(ModelModuleTest, ALoadStillBeingReadWhenTheModelIsRemovedNeverShows)
{
    writeFeetPackage(folder.path());
    // The screen that asked leaves while the package is read on the pool.
    model->loadModelDirectory(folder.path(), failed);
    spatial->event().send(E::RemoveModel{});
    // Ends on endLoading, as the dropped load sends no addedModel.
    ASSERT_TRUE(settled(1));
    // Gives a late attachment the chance to happen, so that the checks below would notice it.
    drainMainThread();
    EXPECT_EQ(sent, (std::vector{Case::beginLoading, Case::removeModel, Case::endLoading}));
    EXPECT_FALSE(super());
    EXPECT_FALSE(spatial->boundingBox());
    EXPECT_TRUE(engine.shown().empty()) << "nothing failed";
    // The removal cancels the load and does not count as a failure, so the callback stays silent.
    EXPECT_EQ(failures, 0) << "the screen that asked has gone";

    // A load asked for after the removal shows.
    sent.clear();
    // The removal affects only loads that were asked for before it.
    model->loadModelDirectory(folder.path(), failed);
    ASSERT_TRUE(settled(1));
    EXPECT_TRUE(super());
    EXPECT_TRUE(spatial->boundingBox());
}

TEST_F(ModelModuleTest, AUnitsCommandRescalesAndPointsTheCameraFromTheEarlierBounds)
{
    writeFeetPackage(folder.path());
    model->loadModelDirectory(folder.path(), failed);
    ASSERT_TRUE(settled(1));
    // Past the 620 ms entrance, so that its movement does not overlap with the rescale.
    step(700ms);
    // Overwrites the bounds stored by the load, so the camera starts from figures chosen here.
    spatial->setBoundingBox(Spatial::BoundingBox{{0, -2, -5}, {10, 4, 5}});
    std::optional<E::SetCamera> camera;
    Subscription cameras = spatial->event().subscribe([&](const E &value) {
        if (const auto *c = value.as<E::SetCamera>())
            camera = *c;
    });
    spatial->event().send(E::SetModelUnits{ModelUnit::inches});
    step(0ms);
    EXPECT_FALSE(camera) << "a units command waits for the end of its burst";
    // Enough for the delay after the last units command to run out. The camera command is sent
    // then, before the rescale has finished.
    step(200ms);
    ASSERT_TRUE(camera);
    EXPECT_EQ(camera->type, PelmoxCameraType::thirdPerson);
    EXPECT_EQ(camera->location, glm::vec3(0, 5, 5.5f));
    // The command gives a place only and leaves the orientation unset.
    EXPECT_FALSE(camera->orientation);
    step(410ms); // the rescale's 0.4 s, whatever the rounding of the clock's sums
    step(0ms);
    // An inch is 0.0254 m, and the scale is set anew from the file's units rather than multiplied
    // onto the 0.3048 for feet.
    EXPECT_NEAR(super()->children()[0]->scale().x, 0.0254f, 1e-6f);
    // The rescale also drops the offset of 0.5 that came with the unit record, both on the node
    // and in the hub.
    EXPECT_EQ(super()->position(), glm::vec3(0));
    EXPECT_EQ(spatial->originOffset(), PelmoxVector3{});
}

TEST_F(ModelModuleTest, PreviewModeShowsTheSampleLoftOfTheBuild)
{
    qputenv("PELMOX_PREVIEW", "1");
    std::unique_ptr<scene::render::SceneView> preview(PelmoxSceneCoordinator::makeView(*spatial));
    const bool loaded = waitFor([&] { return spatial->boundingBox().has_value(); }, 30000);
    // Cleared before the assertion can leave the test, or later tests would run in preview mode
    // too.
    qunsetenv("PELMOX_PREVIEW");
    ASSERT_TRUE(loaded);
    // The loft is in the scene of the preview's own view, so super(), which looks in the fixture's
    // scene, would not find it.
    const scene::Node::Ptr loft = preview->scene()->rootNode()->childNode("super", false);
    ASSERT_TRUE(loft);
    // 18.4 x 11.2 m and 6.1 m high (walls and ceiling included), in meters.
    const Spatial::BoundingBox box = *spatial->boundingBox();
    EXPECT_NEAR(box.max.x - box.min.x, 18.4f + 0.6f, 0.05f);
    EXPECT_NEAR(box.max.y, 6.35f, 0.05f);
    EXPECT_FLOAT_EQ(loft->children()[0]->scale().x, 1.0f);
    EXPECT_TRUE(engine.shown().empty());
}

// One way for a load to fail. The name becomes part of the test's name unchanged, so it may hold
// only letters, digits and underscores.
struct FailureCase {
    const char *name;
    // Makes what is loaded under the temporary folder; answers the folder to load.
    std::function<QString(const QString &folder)> arrange;
    // Chooses convertModel instead of loadModelDirectory; both must report failures in the same
    // way.
    bool convert = false;
    // Takes the view away from the modules before the load starts.
    bool withoutView = false;
};

class ModelModuleFailures : public ModelModuleTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ModelModuleFailures, EachEndsLoadingAndTellsTheUserAndTheCallerOnce)
{
    const FailureCase &c = GetParam();
    const QString path = c.arrange(folder.path());
    if (c.withoutView) {
        spatial->setUpModules(nullptr);
        QCoreApplication::processEvents();
    }
    if (c.convert)
        model->convertModel(path, failed);
    else
        model->loadModelDirectory(path, failed);
    ASSERT_TRUE(settled(1));
    // Flushes what is still queued, so that a second report would be counted below.
    step(0ms);
    // Exactly one: without it the loading state would stay on, and a second would mean that the
    // failure was handled twice.
    EXPECT_EQ(std::count(sent.begin(), sent.end(), Case::endLoading), 1);
    EXPECT_EQ(std::count(sent.begin(), sent.end(), Case::addedModel), 0);
    EXPECT_EQ(network.loadingCalls(), std::vector<bool>{false});
    const std::vector<NotificationItem> shown = engine.shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].headline, QStringLiteral("Model Error"));
    EXPECT_EQ(shown[0].notificationType, NotificationItem::NotificationType::error);
    EXPECT_FALSE(shown[0].message.isEmpty());
    EXPECT_FALSE(super());
    // The notification is for the user and the callback for the code that asked for the load; a
    // failure has to reach both, once each.
    EXPECT_EQ(failures, 1) << "the caller of the hand-off learns of the failure";
}

INSTANTIATE_TEST_SUITE_P(
    Loads, ModelModuleFailures,
    ::testing::Values(FailureCase{"folder_not_listable", [](const QString &f) { return f + "/missing"; }},
                      FailureCase{"fresh_folder_not_listable", [](const QString &f) { return f + "/missing"; }, true},
                      FailureCase{"no_obj",
                                  [](const QString &f) {
                                      // The folder exists and has a unit record, so the missing
                                      // OBJ is the only thing wrong.
                                      EXPECT_TRUE(writeFile(f + "/units.pmeta", "{}"));
                                      return f;
                                  }},
                      FailureCase{"malformed_obj",
                                  [](const QString &f) {
                                      // \"zero\" is not a number, and the face asks for three
                                      // vertices where at most one is given.
                                      EXPECT_TRUE(writeFile(f + "/m.obj", "v 0 zero 0\nf 1 2 3\n"));
                                      return f;
                                  }},
                      FailureCase{"no_triangles",
                                  [](const QString &f) {
                                      // Reads without a syntax error but has no face, so there is
                                      // nothing to draw.
                                      EXPECT_TRUE(writeFile(f + "/m.obj", "v 0 0 0\n"));
                                      return f;
                                  }},
                      FailureCase{"no_view",
                                  [](const QString &f) {
                                      // The package is sound, so the failure can come only from
                                      // the missing view.
                                      writeFeetPackage(f);
                                      return f;
                                  },
                                  false, true}),
    [](const ::testing::TestParamInfo<FailureCase> &info) { return std::string(info.param.name); });

} // namespace
