/*
 * Drives the tour module through go-to, highlight, capture and snapshot calls and checks what the
 * camera, the sun, the sky and the scene's opacity do in response. The real modules run in a hub
 * with a recording network and a hand-stepped clock, so each test picks the exact moment of a move
 * that it looks at. Values held by a node or light change when a go-to is sent, while the
 * presented ones follow as time is stepped; many checks compare the two. Work posted to the main
 * thread runs only when events are processed, which step does after each scene update.
 */
#include "scene/modules/TourModule.h"

#include "HubDoubles.h"
#include "TourModules.h"

#include "../../platform/scene/SceneTesting.h"

#include "scene/CameraModule.h"
#include "scene/Spatial.h"
#include "scene/Sun.h"
#include "scene/modules/EnvironmentModule.h"

#include "foundation/coding/JsonCoding.h"

#include "platform/scene/Light.h"
#include "platform/scene/Primitives.h"
#include "platform/scene/Scene.h"
#include "platform/scene/render/SceneView.h"

#include "tests/support/ManualScheduler.h"
#include "tests/support/QtWait.h"
#include "tests/support/StdoutCapture.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

using E = SpatialEventBridge;
using Case = E::Case;

// Builds a stop with just a pose, field of view and title; the optional lens, sun and sky values
// stay unset for a test to fill in. The turn is 0.6 radians about the y axis, stored as x, y, z,
// w: about (0, 0.296, 0, 0.955).
TourItem stopAt(const glm::vec3 &at, double fieldOfView = 50)
{
    TourItem stop;
    stop.camPosition = {at.x, at.y, at.z};
    const glm::quat turn = glm::angleAxis(0.6f, glm::vec3(0, 1, 0));
    stop.camOrientation = {turn.x, turn.y, turn.z, turn.w};
    stop.camPov = fieldOfView;
    stop.title = "Stop";
    return stop;
}

// The real camera, environment and tour modules in a hub, on a view of a room with a floor whose
// top is at y = 0 and a wall from x = 5 to x = 5.2; scene time is stepped by hand. Sky downloads are
// recorded and fail; the environment shows the generated studio grid.
class TourModuleTest : public SceneClockTest {
protected:
    static constexpr glm::vec3 eye{0, 1.6f, 0};

    // The hub is linked to its network and engine before the modules are set up, and the download
    // stub is in place before any sky can be asked for.
    void SetUp() override
    {
        SceneClockTest::SetUp();
        addBox("floor", 40, 0.1f, 40, {0, -0.05f, 0});
        addBox("wall", 0.2f, 6, 40, {5.1f, 3, 0});
        TourModules parts(scheduler);
        // These pointers are copied out before the modules move into the hub, which then owns the
        // objects behind them.
        cameraModule = parts.camera;
        environmentModule = parts.environment;
        tour = parts.tour;
        spatial = std::make_unique<Spatial>(std::move(parts.modules));
        linkHub(*spatial, network, engine);
        // Answers inside the call itself, so a request is both recorded and finished when the
        // caller goes on, and no real network is needed.
        network.download = [this](const QUrl &url, SpatialNetwork::CachedFile done) {
            requested.push_back(url.toString());
            done(std::nullopt);
        };
        view.resize(200, 100);
        view.setScene(scene);
        spatial->setUpModules(&view);
        QCoreApplication::processEvents(); // the camera module's first switch
        // The studio grid arrives from the pool; wait so that it cannot land in the middle of a test.
        ASSERT_TRUE(waitFor([this] { return std::holds_alternative<QImage>(scene->background.contents); }));
        // Placed last, so the camera module's own setup cannot move it again.
        walker()->setPosition(eye);
        // Subscribing at the end keeps the events of the setup out of the record.
        events = spatial->event().subscribe([this](const E &value) { sent.push_back(value); });
    }

    void addBox(const char *name, float width, float height, float length, const glm::vec3 &at)
    {
        auto node = scene::Node::make(name);
        node->setGeometry(scene::Primitives::box(width, height, length));
        node->setPosition(at);
        scene->rootNode()->addChild(node);
    }

    // The clock moves first, the scene then evaluates its animations at the new time, and the
    // events processed last run whatever those animations posted on ending.
    void step(double seconds)
    {
        clock->advance(seconds);
        scene->update();
        QCoreApplication::processEvents();
    }

    // Steps in tenths until the move has surely ended.
    void finishMove()
    {
        // 25 steps of 0.1 s make 2.5 s, more than the longest transition of 2.2 s.
        for (int i = 0; i < 25; ++i)
            step(0.1);
    }

    // The change of rig takes effect on a turn of the event loop, hence the processing before the
    // check. A failed assertion here leaves only this helper, not the test that called it.
    void switchTo(PelmoxCameraType type)
    {
        cameraModule->setCamera(type, false);
        QCoreApplication::processEvents();
        ASSERT_EQ(spatial->graph().cameraType, type);
    }

    // Gives the first-person rig whichever rig is current, so tests can place it and read it while
    // another one is shown.
    std::shared_ptr<PelmoxCamera> walker() const { return cameraModule->rig(PelmoxCameraType::firstPerson); }

    // Keeps the order of sending and any repeats, so a comparison with a list also checks the
    // sequence.
    std::vector<Case> sentOf(std::initializer_list<Case> cases) const
    {
        std::vector<Case> kinds;
        for (const E &value : sent)
            if (std::find(cases.begin(), cases.end(), value.kind()) != cases.end())
                kinds.push_back(value.kind());
        return kinds;
    }

    // The scheduler, network and engine are declared before the hub and so are destroyed after it.
    ManualScheduler scheduler;
    HubNetwork network;
    HubEngine engine;
    CameraModule *cameraModule = nullptr;
    EnvironmentModule *environmentModule = nullptr;
    TourModule *tour = nullptr;
    std::unique_ptr<Spatial> spatial;
    std::shared_ptr<scene::Scene> scene = std::make_shared<scene::Scene>();
    scene::render::SceneView view;
    Subscription events;
    std::vector<E> sent;
    std::vector<QString> requested;
};

// The rows fit (27 + distance) / 35, capped at 2.2: distance 10 gives 37 / 35 = 1.0571, distance
// 50 gives 77 / 35 = 2.2 exactly, and distance 100 would give 3.63 without the cap. Even a move of
// no distance takes 0.7714 s.
TEST_F(TourModuleTest, TheTransitionLengthGrowsWithTheDistanceUpTo2Point2Seconds)
{
    const struct {
        float distance;
        double duration;
        const char *line;
    } cases[] = {
        {0, 0.77142857142857, "Transition duration: 0.77142857142857 Distance: 0\n\n"},
        {10, 1.05714285714286, "Transition duration: 1.05714285714286 Distance: 10\n\n"},
        {20, 1.34285714285715, "Transition duration: 1.34285714285715 Distance: 20\n\n"},
        {50, 2.2, "Transition duration: 2.2 Distance: 50\n\n"},
        {100, 2.2, "Transition duration: 2.2 Distance: 100\n\n"},
    };
    // The length held before the first move, which does not come from the distance rule.
    EXPECT_EQ(tour->transitionDuration(), 0.8);
    for (const auto &c : cases) {
        // Each move leaves the walker at its stop, so it goes back to the start to make the
        // distance that of the row.
        walker()->setPosition(eye);
        StdoutCapture out;
        tour->goToTourItem(stopAt(eye - glm::vec3(0, 0, c.distance)));
        EXPECT_NEAR(tour->transitionDuration(), c.duration, 1e-12) << c.distance;
        EXPECT_EQ(out.text(), c.line);
        finishMove();
    }
    EXPECT_NEAR(TourModule::transitionDurationFor(10), 1.0571, 1e-4);
    EXPECT_NEAR(TourModule::transitionDurationFor(20), 1.3429, 1e-4);
}

TEST_F(TourModuleTest, AGoToEndsOnTheWalkerAtTheStopWhateverRigWasCurrent)
{
    for (const PelmoxCameraType type :
         {PelmoxCameraType::firstPerson, PelmoxCameraType::thirdPerson, PelmoxCameraType::thirdPersonOrthographic}) {
        switchTo(type);
        const scene::Node::Ptr before = view.pointOfView();
        TourItem stop = stopAt({-3, 1.5f, -4}, 42);
        tour->goToTourItem(stop);
        // The switch belongs to the move: the view glides from the eye it showed.
        EXPECT_EQ(view.pointOfView(), walker());
        EXPECT_EQ(spatial->graph().cameraType, PelmoxCameraType::firstPerson);
        // Half of the move's own length, so the check falls inside the flight whatever the
        // distance from the starting rig is.
        step(tour->transitionDuration() / 2);
        // The fourth column of a world transform is the position. The presented transform is read
        // because the walker's own one may hold the target already.
        const glm::vec3 halfway = glm::vec3(view.presentedPointOfView()->presentationWorldTransform()[3]);
        EXPECT_FALSE(near3(halfway, {-3, 1.5f, -4}, 0.05f)) << caseName(type);
        finishMove();
        const scene::Node::Ptr shown = view.presentedPointOfView();
        EXPECT_TRUE(near3(glm::vec3(shown->presentationWorldTransform()[3]), {-3, 1.5f, -4})) << caseName(type);
        EXPECT_TRUE(sameRotation(shown->presentedOrientation(), glm::angleAxis(0.6f, glm::vec3(0, 1, 0))));
        EXPECT_NEAR(shown->camera()->fieldOfView.presented(), 42, 1e-9);
        // The presented view and the walker's stored values must agree at the end; otherwise the
        // view would jump once the animation is gone.
        EXPECT_TRUE(near3(walker()->position(), {-3, 1.5f, -4}));
        EXPECT_NEAR(walker()->lens()->fieldOfView.value(), 42, 1e-9);
        EXPECT_EQ(tour->currentTourItem(), stop);
        (void)before;
    }
}

TEST_F(TourModuleTest, LensCommandsGoOutOnlyForWhatTheStopCarriesAndReachTheWalker)
{
    TourItem full = stopAt({-2, 1.6f, 0});
    full.exposureOffset = 0.5f;
    full.enableDepthOfField = true;
    full.aperture = 2.8f;
    full.focusDistance = 3.5f;
    // The stops lie at different z values, so every row is a real move from the one before.
    TourItem apertureOnly = stopAt({-2, 1.6f, 1});
    apertureOnly.aperture = 4;
    const struct {
        const char *what;
        TourItem stop;
        std::vector<Case> lens;
    } cases[] = {
        {"every lens field",
         full,
         {Case::setExposureOffset, Case::setWantsDepthOfField, Case::setAperture, Case::setFocusDistance}},
        {"aperture only", apertureOnly, {Case::setAperture}},
        {"no lens field", stopAt({-2, 1.6f, 2}), {}},
    };
    const auto lensCases = {Case::setExposureOffset, Case::setWantsDepthOfField, Case::setAperture,
                            Case::setFocusDistance};
    for (const auto &c : cases) {
        // Starting from the orbit rig shows that the commands reach the walker: had they gone out
        // before the switch, they could have changed the wrong lens.
        switchTo(PelmoxCameraType::thirdPerson);
        // Cleared after the switch, so events sent by changing the rig are not counted.
        sent.clear();
        tour->goToTourItem(c.stop);
        EXPECT_EQ(sentOf(lensCases), c.lens) << c.what;
        finishMove();
    }
    const scene::Camera::Ptr lens = walker()->lens();
    EXPECT_NEAR(lens->fStop, 4, 1e-6); // the last stop's aperture, on the walker
    // These three values come from the first row. The later stops did not carry them, and a value
    // that is not carried is left as it was.
    EXPECT_TRUE(lens->wantsDepthOfField);
    EXPECT_NEAR(lens->exposureOffset.value(), 0.5, 1e-6);
    EXPECT_NEAR(lens->focusDistance, 3.5, 1e-6);
}

TEST_F(TourModuleTest, SunStepsAreFiveGraphChangesAndTheLightingIntensityFollows)
{
    Sun &sun = *environmentModule->sun();
    const SunProperties before = sun.properties();
    int changes = 0;
    // Counts the hub's change signals, not the values that differ, so a write of an unchanged
    // value can count too.
    QObject::connect(spatial.get(), &Spatial::changed, [&changes] { ++changes; });

    TourItem lit = stopAt({-2, 1.6f, 0});
    lit.sunAzimuth = 1.2f;
    lit.sunAltitude = 0.4f;
    lit.sunIntensity = 3;
    lit.shadowRadius = 6;
    lit.shadowOpacity = 0.5f;
    lit.lightingEnvironmentIntensity = 1.7f;
    tour->goToTourItem(lit);
    // One change each for azimuth, altitude, intensity, shadow radius and shadow opacity. The
    // lighting intensity is the sixth value set on the stop, but it travels as an event and adds
    // no change.
    EXPECT_EQ(changes, 5);
    EXPECT_EQ(sun.azimuth(), 1.2f);
    EXPECT_EQ(sun.altitude(), 0.4f);
    EXPECT_EQ(sun.sunLightNode()->light()->shadowRadius, 6);
    EXPECT_EQ(sun.shadowOpacity(), 0.5f);
    ASSERT_EQ(sentOf({Case::setLightingEnvironmentIntensity}).size(), 1u);
    // The event is also the last one sent by the go-to, so it can be read from the back of the
    // record.
    EXPECT_NEAR(sent.back().as<E::SetLightingEnvironmentIntensity>()->intensity, 1.7, 1e-6);
    finishMove();
    EXPECT_NEAR(scene->lightingEnvironment.intensity.value(), 1.7, 1e-6);

    // A stop without sun values still makes five changes, each writing back what the sun has.
    changes = 0;
    sent.clear();
    tour->goToTourItem(stopAt({-2, 1.6f, 2}));
    EXPECT_EQ(changes, 5);
    EXPECT_EQ(sun.azimuth(), 1.2f);
    EXPECT_EQ(sun.shadowOpacity(), 0.5f);
    EXPECT_TRUE(sentOf({Case::setLightingEnvironmentIntensity}).empty());
    // Confirms that the first stop really moved the sun; if it had started at 1.2, the checks
    // above would prove nothing.
    EXPECT_NE(before.azimuth, sun.properties().azimuth);
}

TEST_F(TourModuleTest, SkiesLoadAfterTheMoveOnlyWhereTheyDifferFromTheActiveOnes)
{
    const std::string background = "https://sky.test/background.jpg";
    const std::string lighting = "https://sky.test/lighting.hdr";
    // The two skies are compared separately, so one may load while the other is skipped. When both
    // load, the background comes first.
    const struct {
        const char *what;
        std::optional<std::string> activeBackground, activeLighting;
        std::optional<std::string> stopBackground, stopLighting;
        std::vector<QString> loads;
    } cases[] = {
        {"none active",
         {},
         {},
         background,
         lighting,
         {QString::fromStdString(background), QString::fromStdString(lighting)}},
        {"background active", background, {}, background, lighting, {QString::fromStdString(lighting)}},
        {"both active", background, lighting, background, lighting, {}},
        {"others active",
         "https://sky.test/old.jpg",
         "https://sky.test/old.hdr",
         background,
         lighting,
         {QString::fromStdString(background), QString::fromStdString(lighting)}},
        {"lighting only on the stop", {}, {}, {}, lighting, {QString::fromStdString(lighting)}},
        {"no sky on the stop", {}, {}, {}, {}, {}},
    };
    for (const auto &c : cases) {
        const auto toQ = [](const std::optional<std::string> &s) {
            return s ? std::optional<QString>(QString::fromStdString(*s)) : std::nullopt;
        };
        // Both active addresses are set anew for every row, none included, so nothing carries over
        // from the row before.
        environmentModule->setActiveSkyboxBackgroundImageURL(toQ(c.activeBackground));
        environmentModule->setActiveSkyboxLightingEnvironmentImageURL(toQ(c.activeLighting));
        TourItem stop = stopAt({-2, 1.6f, 0});
        stop.skyboxBackgroundImageURL = c.stopBackground;
        stop.skyboxLightingEnvironmentImageURL = c.stopLighting;
        walker()->setPosition(eye);
        // Cleared right before the go-to, so only requests caused by this stop are counted.
        requested.clear();
        tour->goToTourItem(stop);
        // From the eye to this stop is about 2 units, a move of 29 / 35 = 0.83 s, so 0.1 s is
        // still early in the flight.
        step(0.1);
        EXPECT_TRUE(requested.empty()) << c.what << ": nothing before the move ends";
        finishMove();
        EXPECT_EQ(requested, c.loads) << c.what;
    }
}

TEST_F(TourModuleTest, APathThroughAWallFadesTheSceneForTheNewTransition)
{
    const scene::Node::Ptr root = scene->rootNode();
    // Through the wall at x = 5: distance 10, so 1.0571 s (not the 0.8 s held before).
    tour->goToTourItem(stopAt(eye + glm::vec3(10, 0, 0)));
    const double duration = tour->transitionDuration();
    ASSERT_NEAR(duration, 1.0571, 1e-4);
    // At 0.04 s the fade is part of the way from 1 down to 0.3.
    step(0.04);
    EXPECT_GT(root->presentedOpacity(), 0.3f);
    EXPECT_LT(root->presentedOpacity(), 1.0f);
    // At 0.1 s it has reached 0.3.
    step(0.06);
    EXPECT_NEAR(root->presentedOpacity(), 0.3f, 1e-5);
    // Brings the time to 0.085 s before the end, about 0.972 s, just ahead of the fade back in.
    // Had the fade used the former length of 0.8 s, the scene would be opaque again by now.
    step(duration - 0.08 - 0.1 - 0.005);
    EXPECT_NEAR(root->presentedOpacity(), 0.3f, 1e-5) << "held until 0.08 s before the end";
    // Now 0.04 s before the end, in the middle of the way back up.
    step(0.045);
    EXPECT_GT(root->presentedOpacity(), 0.3f);
    EXPECT_LT(root->presentedOpacity(), 1.0f);
    // Now 0.01 s past the end: full opacity must be back and the action gone from the root, or the
    // scene would stay dimmed.
    step(0.05);
    EXPECT_FLOAT_EQ(root->presentedOpacity(), 1.0f);
    EXPECT_FALSE(root->hasActions());

    // A clear path, on along the same side of the wall: no fade.
    tour->goToTourItem(stopAt(eye + glm::vec3(14, 0, 0)));
    // The walker stands at x = 10 by now and goes on to x = 14, clear of the wall that ends at
    // 5.2.
    EXPECT_FALSE(root->hasActions());
    step(0.1);
    EXPECT_FLOAT_EQ(root->presentedOpacity(), 1.0f);
}

TEST_F(TourModuleTest, UnderACoverAGoToTakesTheStopsPoseAtOnce)
{
    // Nobody sees the flight under the screen's loading cover: the first frame shown is at the stop.
    view.setCovered(true);
    const scene::Node::Ptr root = scene->rootNode();
    for (const PelmoxCameraType type :
         {PelmoxCameraType::firstPerson, PelmoxCameraType::thirdPerson, PelmoxCameraType::thirdPersonOrthographic}) {
        switchTo(type);
        // The round before left the walker at x = 10, on the far side of the wall, so it is put
        // back for the path to cross the wall again.
        walker()->setPosition(eye);
        // Through the wall at x = 5, which an uncovered move fades the scene for.
        const TourItem stop = stopAt(eye + glm::vec3(10, 0, 0), 42);
        tour->goToTourItem(stop);
        // No time is stepped and no events are processed between the go-to and these checks, so
        // the pose has to be in place when the call returns.
        EXPECT_EQ(tour->transitionDuration(), 0) << caseName(type);
        EXPECT_FALSE(root->hasActions()) << caseName(type);
        const scene::Node::Ptr shown = view.presentedPointOfView();
        ASSERT_EQ(shown, walker()) << caseName(type);
        EXPECT_TRUE(near3(glm::vec3(shown->presentationWorldTransform()[3]), eye + glm::vec3(10, 0, 0)))
            << caseName(type);
        EXPECT_TRUE(sameRotation(shown->presentedOrientation(), glm::angleAxis(0.6f, glm::vec3(0, 1, 0))));
        EXPECT_NEAR(shown->camera()->fieldOfView.presented(), 42, 1e-9);
    }

    // The sun, which turns over a while in the open, stands at the stop's angles at once.
    Sun &sun = *environmentModule->sun();
    TourItem lit = stopAt(eye);
    lit.sunAzimuth = 1.2f;
    lit.sunAltitude = 0.4f;
    // The shown direction is kept from before the go-to, since the next checks need proof that it
    // turned as well as that it arrived.
    const glm::quat from = sun.presentedOrientation();
    tour->goToTourItem(lit);
    EXPECT_FALSE(sameRotation(sun.presentedOrientation(), from));
    EXPECT_TRUE(sameRotation(sun.presentedOrientation(), sun.orientation()));
    view.setCovered(false);
    lit.sunAzimuth = 0.2f;
    // The same stop with the azimuth changed from 1.2 to 0.2. As no time passes, the shown sun
    // still lags behind its new angles.
    tour->goToTourItem(lit);
    EXPECT_FALSE(sameRotation(sun.presentedOrientation(), sun.orientation())) << "uncovered, it turns";
}

TEST_F(TourModuleTest, HighlightLocationForgetsTheStopButLetsTheMoveFinish)
{
    TourItem stop = stopAt({-4, 1.6f, 0});
    stop.skyboxBackgroundImageURL = "https://sky.test/b.jpg";
    tour->goToTourItem(stop);
    // The distance of 4 makes a move of 31 / 35 = 0.89 s, so the highlight arrives in mid-flight.
    step(0.3);
    // Capturing starts after the go-to, which keeps its transition line out of the text.
    StdoutCapture out;
    spatial->event().send(E::HighlightLocation{glm::vec3(1, 0, 1), 0.5, false});
    EXPECT_NE(out.text().find("Setting nil\n"), std::string::npos);
    EXPECT_TRUE(tour->currentTourItem()) << "cleared on a later turn of the main thread";
    QCoreApplication::processEvents();
    EXPECT_FALSE(tour->currentTourItem());
    finishMove();
    EXPECT_TRUE(near3(glm::vec3(view.presentedPointOfView()->presentationWorldTransform()[3]), {-4, 1.6f, 0}));
    // The stop's sky still loads once the move ends, though the module no longer has the stop as
    // its current one.
    EXPECT_EQ(requested, std::vector<QString>{QStringLiteral("https://sky.test/b.jpg")});
}

TEST_F(TourModuleTest, CaptureReadsThePoseLensSunLightAndSkyAndRoundTripsAsJson)
{
    // The walker is set directly and the lens values go through events, so the capture has to read
    // the state of the rig and not a go-to it remembers.
    walker()->setPosition({1, 1.6f, 2});
    walker()->setOrientation(glm::angleAxis(0.3f, glm::vec3(0, 1, 0)));
    walker()->lens()->fieldOfView.set(55);
    spatial->event().send(E::SetExposureOffset{0.25});
    spatial->event().send(E::SetAperture{2});
    spatial->event().send(E::SetFocusDistance{4});
    spatial->event().send(E::SetWantsDepthOfField{true});
    spatial->event().send(E::SetLightingEnvironmentIntensity{1.5});
    SceneGraph graph = spatial->graph();
    // The intensity is passed as none here, while the captured stop is expected to hold one: the
    // capture reads it from the sun. Its amount is not checked.
    graph.setSunProperties(SunProperties{0.7f, 0.3f, std::nullopt, 5.0f, 0.6f});
    environmentModule->setActiveSkyboxBackgroundImageURL(QStringLiteral("https://sky.test/b.jpg"));
    environmentModule->setActiveSkyboxLightingEnvironmentImageURL(QStringLiteral("https://sky.test/l.hdr"));

    std::optional<TourItem> captured;
    StdoutCapture out;
    spatial->event().send(
        E::AddTourItem{QStringLiteral("Hall"), [&](const std::optional<TourItem> &stop) { captured = stop; }});
    EXPECT_EQ(out.text(), "TourModule adding tour item\n");
    // The event loop has not run since the send, so the completion must have been called within
    // it.
    ASSERT_TRUE(captured);
    const TourItem &stop = *captured;
    EXPECT_EQ(stop.camPosition, (PelmoxVector3{1, 1.6f, 2}));
    EXPECT_TRUE(sameRotation(
        glm::quat(stop.camOrientation.w, stop.camOrientation.x, stop.camOrientation.y, stop.camOrientation.z),
        glm::angleAxis(0.3f, glm::vec3(0, 1, 0))));
    EXPECT_EQ(stop.camPov, 55);
    EXPECT_EQ(stop.title, "Hall");
    // The image address is an empty string, present but blank, unlike the fields below, which are
    // not set at all.
    EXPECT_EQ(stop.imageURL, std::string());
    EXPECT_FALSE(stop.id);
    EXPECT_FALSE(stop.description);
    EXPECT_FALSE(stop.duration);
    EXPECT_FALSE(stop.showcase);
    EXPECT_EQ(stop.exposureOffset, 0.25f);
    EXPECT_EQ(stop.aperture, 2.0f);
    EXPECT_EQ(stop.focusDistance, 4.0f);
    EXPECT_EQ(stop.enableDepthOfField, true);
    EXPECT_EQ(stop.sunAzimuth, 0.7f);
    EXPECT_EQ(stop.sunAltitude, 0.3f);
    EXPECT_TRUE(stop.sunIntensity);
    EXPECT_EQ(stop.shadowRadius, 5.0f);
    EXPECT_EQ(stop.shadowOpacity, 0.6f);
    EXPECT_EQ(stop.lightingEnvironmentIntensity, 1.5f);
    EXPECT_EQ(stop.skyboxBackgroundImageURL, "https://sky.test/b.jpg");
    EXPECT_EQ(stop.skyboxLightingEnvironmentImageURL, "https://sky.test/l.hdr");
    // Equality after decoding covers the unset fields too: they must come back as none and not as
    // zero or empty.
    EXPECT_EQ(json_coding::decode<TourItem>(json_coding::encodeString(stop)), stop);

    // From the orbit rig the stop is where its eye is in the world, not its offset from the pivot.
    switchTo(PelmoxCameraType::thirdPerson);
    tour->addTourItem(QStringLiteral("Above"), [&](const std::optional<TourItem> &taken) { captured = taken; });
    ASSERT_TRUE(captured);
    const glm::vec3 world = view.pointOfView()->worldPosition();
    // Compared exactly and not within a tolerance, so the capture has to take over the eye's world
    // position unchanged.
    EXPECT_EQ(captured->camPosition, (PelmoxVector3{world.x, world.y, world.z}));
}

TEST_F(TourModuleTest, WithoutViewHubOrRigTheCompletionsStillComeAndNothingMoves)
{
    // No view: no stop, a null snapshot, and a go-to only remembers the stop.
    TourModule alone;
    // The outer optional records that the completion ran, the inner one that it brought no stop.
    std::optional<std::optional<TourItem>> captured;
    alone.addTourItem(QStringLiteral("Hall"), [&](const std::optional<TourItem> &stop) { captured = stop; });
    ASSERT_TRUE(captured);
    EXPECT_FALSE(*captured);
    // The check inside the callback would be skipped silently if the callback never ran, so the
    // flag proves the call.
    bool snapped = false;
    alone.takeSnapshot([&](const QImage &image) {
        snapped = true;
        EXPECT_TRUE(image.isNull());
    });
    EXPECT_TRUE(snapped);
    alone.goToTourItem(stopAt({1, 1, 1}));
    EXPECT_TRUE(alone.currentTourItem());

    // A hub without a camera module: no rig, so no move, no fade and no transition line.
    Spatial::Modules modules;
    auto module = std::make_unique<TourModule>();
    // Kept to read the module's state after the hub has taken ownership of it.
    TourModule *rigless = module.get();
    modules.tourModule = std::move(module);
    Spatial hub(std::move(modules));
    // Uses the fixture's view and its scene, so the wall is there and the path below would call
    // for a fade if a move began.
    hub.setUpModules(&view);
    StdoutCapture out;
    hub.event().send(E::GoToTourItem{stopAt(eye + glm::vec3(10, 0, 0))});
    EXPECT_EQ(out.text(), "");
    EXPECT_FALSE(scene->rootNode()->hasActions());
    // Still the starting value; a real move over this distance of 10 would have set 1.0571.
    EXPECT_EQ(rigless->transitionDuration(), 0.8);
    EXPECT_TRUE(rigless->currentTourItem());
}

} // namespace
