/*
 * Checks the graph that the hub keeps: how it is written to and read from JSON, what counts as
 * equal, and how its bridges pass reads and writes on to live objects. A bridge goes from the back
 * reference to the hub and its modules, and from there to the lens, the sun or the scene, so
 * setters work even on a const graph. The bridge tests depend on order: build the hub, set up its
 * modules with a view, run the event loop, then use the bridges.
 */
#include "tests/support/RecordingModule.h"
#include "RigFixture.h"

#include "scene/CameraModule.h"
#include "scene/SceneEnvironment.h"
#include "scene/SceneGraph.h"
#include "scene/Sun.h"

#include "foundation/coding/JsonCoding.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <unordered_set>

namespace {

using E = SpatialEventBridge;

TEST(SceneGraphCoding, ANewGraphWritesOnlyTheBackReferenceAndTheCameraType)
{
    EXPECT_EQ(json_coding::encodeString(SceneGraph{}), R"({"spatial":{},"cameraType":{"firstPerson":{}}})");

    SceneGraph full;
    full.tour = std::vector<TourItem>(1);
    full.tour->front().title = "Hall";
    full.skybox = SkyboxData::Micro{};
    full.sunGeoPosition = SunGeoPosition{51.5, -0.1, *Timestamp::parseIso8601("2021-06-21T12:00:00Z")};
    full.cameraType = PelmoxCameraType::thirdPersonOrthographic;
    const Json written = json_coding::encode(full);
    std::vector<std::string> keys;
    for (const auto &[key, value] : written.items())
        keys.push_back(key);
    // The order is compared too: keys stay in the order they are written, which isn't
    // alphabetical, with the back reference second.
    EXPECT_EQ(keys, (std::vector<std::string>{"tour", "spatial", "skybox", "sunGeoPosition", "cameraType"}));
    EXPECT_EQ(json_coding::decode<SceneGraph>(written.dump()), full);
}

TEST(SceneGraphCoding, ReadingNeedsTheBackReferenceKeyAndOneCameraType)
{
    // The key spatial has to be present, but its value is ignored: null, an object or an array
    // will do, and the pointer stays null. A null tour counts as absent.
    const SceneGraph minimal = json_coding::decode<SceneGraph>(
        R"({"spatial":null,"cameraType":{"thirdPerson":{}},"tour":null})");
    EXPECT_FALSE(minimal.tour);
    EXPECT_FALSE(minimal.skybox);
    EXPECT_FALSE(minimal.sunGeoPosition);
    EXPECT_EQ(minimal.cameraType, PelmoxCameraType::thirdPerson);
    EXPECT_EQ(minimal.spatial, nullptr);
    EXPECT_EQ(json_coding::decode<SceneGraph>(R"({"spatial":[1,2],"cameraType":{"firstPerson":{}}})").cameraType,
              PelmoxCameraType::firstPerson);

    // A required key left out, an empty camera type, an incomplete sun position, an object in
    // place of the tour's list and a top level that is no object each make the whole read fail; no
    // default steps in.
    for (const char *bad : {
             R"({"cameraType":{"firstPerson":{}}})",
             R"({"spatial":{}})",
             R"({"spatial":{},"cameraType":{}})",
             R"({"spatial":{},"cameraType":{"firstPerson":{}},"sunGeoPosition":{"latitude":1}})",
             R"({"spatial":{},"cameraType":{"firstPerson":{}},"tour":{}})",
             R"([])",
         })
        EXPECT_ANY_THROW(json_coding::decode<SceneGraph>(bad)) << bad;
}

TEST(SceneGraphEquality, IgnoresTheBackReference)
{
    DeliveryLog log;
    Spatial hub(recordingModules(log, Scheduler::main()));
    SceneGraph linked = hub.graph();
    EXPECT_EQ(linked.spatial, &hub);
    SceneGraph detached = linked;
    detached.spatial = nullptr;
    EXPECT_EQ(linked, detached);
    // Equal graphs must hash alike, or unordered containers would treat them as different, so the
    // hash has to leave out the back reference as well.
    EXPECT_EQ(std::hash<SceneGraph>{}(linked), std::hash<SceneGraph>{}(detached));

    detached.cameraType = PelmoxCameraType::thirdPerson;
    EXPECT_NE(linked, detached);
    detached = linked;
    detached.sunGeoPosition = SunGeoPosition{};
    EXPECT_NE(linked, detached);
}

// A stand-in environment module that offers its sun and view to the graph's bridges.
class StubEnvironment final : public SpatialModule, public SceneEnvironment {
public:
    void setup(scene::render::SceneView *view, Spatial &) override { view_ = view; }
    void teardown() override {}
    Sun *sun() const override { return sun_.get(); }
    scene::render::SceneView *view() const override { return view_; }
    bool loadsSky() const override { return false; }
    Subject<bool> &skyLoading() override { return skyLoading_; }

private:
    // Made together with the module, whereas the view is null until set-up. The test without
    // set-up relies on this: it can read the sun's properties but not the scene's values.
    std::shared_ptr<Sun> sun_ = Sun::make();
    Subject<bool> skyLoading_;
    scene::render::SceneView *view_ = nullptr;
};

class SceneGraphBridgeTest : public RigFixture {
protected:
    void SetUp() override
    {
        RigFixture::SetUp();
        Spatial::Modules modules = recordingModules(log, Scheduler::main());
        modules.camera = std::make_unique<CameraModule>();
        auto environment = std::make_unique<StubEnvironment>();
        sun = environment->sun();
        modules.environment = std::move(environment);
        spatial = std::make_unique<Spatial>(std::move(modules));
    }

    // Separate from SetUp, whose name differs only in case, so that a test can look at the hub
    // before its modules have a view. Tests that need a lens or the scene call this first.
    void setUp()
    {
        spatial->setUpModules(&view);
        QCoreApplication::processEvents();
    }

    void switchTo(PelmoxCameraType type)
    {
        spatial->event().send(setCamera(type));
        QCoreApplication::processEvents();
    }

    DeliveryLog log;
    Sun *sun = nullptr;
    std::unique_ptr<Spatial> spatial;
};

TEST_F(SceneGraphBridgeTest, ReadAbsentAndWriteNothingWhileALinkIsMissing)
{
    // The camera module has no rigs and the environment no view before set-up.
    const SceneGraph &graph = spatial->graph();
    EXPECT_FALSE(graph.fieldOfView());
    EXPECT_FALSE(graph.fStop());
    // A write that can't get through is dropped without an error: the read after it is empty and
    // the scene's intensity is still 1.
    graph.setLightingEnvironmentIntensity(3);
    EXPECT_FALSE(graph.lightingEnvironmentIntensity());
    EXPECT_FALSE(graph.wantsScreenSpaceReflection());
    EXPECT_EQ(scene->lightingEnvironment.intensity.value(), 1);
    // The sun needs no view.
    EXPECT_TRUE(graph.sunProperties());

    // Decoding yields a graph without a hub, so here even the sun is out of reach.
    SceneGraph decoded = json_coding::decode<SceneGraph>(json_coding::encodeString(graph));
    EXPECT_FALSE(decoded.sunProperties());
    decoded.setExposureOffset(4);
    EXPECT_FALSE(decoded.exposureOffset());
}

TEST_F(SceneGraphBridgeTest, CameraBridgesReachTheLensOfEachRig)
{
    setUp();
    const SceneGraph &graph = spatial->graph();
    // The orthographic rig has to come last, because the checks right after the loop use the rig
    // it leaves in place.
    for (const PelmoxCameraType type :
         {PelmoxCameraType::firstPerson, PelmoxCameraType::thirdPerson, PelmoxCameraType::thirdPersonOrthographic}) {
        SCOPED_TRACE(std::string(caseName(type)));
        switchTo(type);
        const scene::Camera &drawn = *view.pointOfView()->camera();
        graph.setFStop(0.056); // f/5.6, in f-number / 100
        graph.setFocusDistance(4);
        graph.setWantsDepthOfField(true);
        graph.setExposureOffset(-1);
        EXPECT_NEAR(drawn.fStop, 5.6, 1e-12);
        EXPECT_EQ(drawn.focusDistance, 4);
        EXPECT_TRUE(drawn.wantsDepthOfField);
        EXPECT_EQ(drawn.exposureOffset.value(), -1);
        EXPECT_NEAR(*graph.fStop(), 0.056, 1e-12);
        EXPECT_EQ(graph.focusDistance(), 4);
        EXPECT_EQ(graph.wantsDepthOfField(), true);
        EXPECT_EQ(graph.exposureOffset(), -1);
        EXPECT_EQ(graph.fieldOfView(), 75);
    }
    // On the orthographic rig the field of view reads 75 and a write sets the scale.
    graph.setFieldOfView(30);
    EXPECT_EQ(graph.fieldOfView(), 75);
    EXPECT_EQ(view.pointOfView()->camera()->orthographicScale.value(), 30);
    switchTo(PelmoxCameraType::thirdPerson);
    // 130 is refused, not brought down to a limit, so 75 stays, while 60 is taken. The 75 also
    // shows that the 30 written on the orthographic rig didn't reach this lens.
    graph.setFieldOfView(130);
    EXPECT_EQ(graph.fieldOfView(), 75);
    graph.setFieldOfView(60);
    EXPECT_EQ(graph.fieldOfView(), 60);
}

TEST_F(SceneGraphBridgeTest, EnvironmentBridgesReachTheSunAndTheScene)
{
    setUp();
    const SceneGraph &graph = spatial->graph();
    graph.setSunProperties(SunProperties{.shadowOpacity = 0.4f});
    EXPECT_EQ(sun->shadowOpacity(), 0.4f);
    EXPECT_EQ(graph.sunProperties()->shadowOpacity, 0.4f);

    graph.setWantsScreenSpaceReflection(true);
    EXPECT_TRUE(scene->wantsScreenSpaceReflection);
    EXPECT_EQ(graph.wantsScreenSpaceReflection(), true);

    graph.setLightingEnvironmentIntensity(2.5f);
    EXPECT_EQ(graph.lightingEnvironmentIntensity(), 2.5f);
    // Shown without advancing the clock, since this write isn't inside a transaction with a
    // duration.
    EXPECT_EQ(scene->lightingEnvironment.intensity.presented(), 2.5f);
}

TEST_F(SceneGraphBridgeTest, WritesInsideADurationAnimate)
{
    setUp();
    const SceneGraph &graph = spatial->graph();
    scene::Transaction::begin();
    scene::Transaction::setAnimationDuration(0.05);
    graph.setLightingEnvironmentIntensity(3);
    graph.setExposureOffset(2.3);
    sun->sunLightNode()->light()->intensity.set(5);
    scene::Transaction::commit();

    const scene::Camera &lens = *view.pointOfView()->camera();
    // At first the old values are still shown. After 0.025 of the 0.05 each is midway: 1 to 3
    // gives 2, 0.3 to 2.3 gives 1.3, and 1 to 5 gives 3.
    EXPECT_EQ(scene->lightingEnvironment.intensity.presented(), 1);
    EXPECT_NEAR(lens.exposureOffset.presented(), 0.3, 1e-9);
    EXPECT_EQ(sun->sunLightNode()->light()->intensity.presented(), 1);
    clock->advance(0.025);
    EXPECT_NEAR(scene->lightingEnvironment.intensity.presented(), 2, 1e-5);
    EXPECT_NEAR(lens.exposureOffset.presented(), 1.3, 1e-9);
    EXPECT_NEAR(sun->sunLightNode()->light()->intensity.presented(), 3, 1e-5);
    clock->advance(0.025);
    EXPECT_EQ(scene->lightingEnvironment.intensity.presented(), 3);
    EXPECT_EQ(lens.exposureOffset.presented(), 2.3);
}

TEST_F(SceneGraphBridgeTest, HubPublishesGraphChanges)
{
    int changes = 0;
    QObject::connect(spatial.get(), &Spatial::changed, [&changes] { ++changes; });
    SceneGraph graph;
    graph.cameraType = PelmoxCameraType::thirdPerson;
    // The graph passed in has no back reference; the hub fills in its own, without which the
    // bridges would reach nothing. The signal comes during the call, as no event loop runs before
    // the count is read.
    spatial->setGraph(graph);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(spatial->graph().cameraType, PelmoxCameraType::thirdPerson);
    EXPECT_EQ(spatial->graph().spatial, spatial.get());
}

} // namespace
