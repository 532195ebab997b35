/*
 * Drives the real camera module through the hub, with the other modules replaced by recorders, and
 * checks what ends up on the view. Commands enter through the hub's event bridge: lens settings
 * act at once when sent from the main thread, while camera switches wait for a turn of the event
 * loop. Tests therefore send, process events, and advance a manual clock to finish animations.
 * Later tests cover the choice between tour and orbit after a model is added, the framing of that
 * model, highlight markers and teardown.
 */
#include "tests/support/RecordingModule.h"
#include "RigFixture.h"

#include "scene/CameraModule.h"
#include "scene/ThirdPersonCamera.h"

#include "platform/scene/HitTester.h"

#include "tests/support/QtWait.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <thread>

namespace {

using Case = SpatialEventBridge::Case;
using E = SpatialEventBridge;

// The hub with the real camera module and recording stand-ins for the other seven, set up on the
// rig fixture's view.
class CameraModuleTest : public RigFixture {
protected:
    // Builds the hub in a fixed order: the base fixture first, since it supplies the view, then
    // the modules, then the hub that owns them. The closing turn delivers what set-up queued, so
    // tests start with the first camera already in place.
    void SetUp() override
    {
        RigFixture::SetUp();
        Spatial::Modules modules = recordingModules(log, Scheduler::main());
        auto module = std::make_unique<CameraModule>();
        // The raw pointer is taken before ownership moves into the module set. It stays valid for
        // as long as the hub lives.
        camera = module.get();
        modules.camera = std::move(module);
        spatial = std::make_unique<Spatial>(std::move(modules));
        spatial->setUpModules(&view);
        mainThreadTurn();
    }

    // Runs the events queued so far without blocking; work that arrives later needs waitFor.
    static void mainThreadTurn() { QCoreApplication::processEvents(); }

    // Sends a switch, lets it land, then moves the clock a full second, well past the 0.4 second
    // glide, so that callers look at a settled camera.
    void switchTo(PelmoxCameraType type)
    {
        spatial->event().send(setCamera(type));
        mainThreadTurn();
        clock->advance(1);
    }

    // Reads the lens from the view's current eye node, so a command sent to the wrong rig would
    // show up as no change.
    scene::Camera &drawnCamera() const { return *view.pointOfView()->camera(); }

    // Declared before the hub and so destroyed after it, because the recording modules were
    // created with this log.
    DeliveryLog log;
    CameraModule *camera = nullptr;
    std::unique_ptr<Spatial> spatial;
};

const PelmoxCameraType allTypes[] = {PelmoxCameraType::firstPerson, PelmoxCameraType::thirdPerson,
                                     PelmoxCameraType::thirdPersonOrthographic};

TEST_F(CameraModuleTest, SetUpBuildsTheRigsAndStartsInFirstPerson)
{
    // Asserts that the rig exists before using it, as the following lines dereference the pointer.
    for (const PelmoxCameraType type : allTypes) {
        ASSERT_TRUE(camera->rig(type));
        EXPECT_EQ(camera->rig(type)->type(), type);
        EXPECT_TRUE(camera->rig(type)->customGestures());
    }
    EXPECT_EQ(spatial->camera(), camera);
    EXPECT_EQ(spatial->graph().cameraType, PelmoxCameraType::firstPerson);
    EXPECT_EQ(camera->currentCamera(), camera->rig(PelmoxCameraType::firstPerson));
    EXPECT_EQ(view.pointOfView(), camera->rig(PelmoxCameraType::firstPerson));
    EXPECT_EQ(camera->rig(PelmoxCameraType::firstPerson)->parent(), scene->rootNode());
    // The view's built-in camera control has to be off, since the rigs bring their own gestures.
    EXPECT_FALSE(view.allowsCameraControl());
}

TEST_F(CameraModuleTest, SwitchesLandOnlyAfterAMainThreadTurn)
{
    const auto firstPerson = camera->rig(PelmoxCameraType::firstPerson);
    for (const PelmoxCameraType type :
         {PelmoxCameraType::thirdPerson, PelmoxCameraType::thirdPersonOrthographic, PelmoxCameraType::firstPerson}) {
        SCOPED_TRACE(std::string(caseName(type)));
        // The state before the send is kept to prove that sending alone changes neither the view
        // nor the graph.
        const auto before = view.pointOfView();
        const PelmoxCameraType typeBefore = spatial->graph().cameraType;
        spatial->event().send(setCamera(type));
        EXPECT_EQ(view.pointOfView(), before);
        EXPECT_EQ(spatial->graph().cameraType, typeBefore);

        mainThreadTurn();
        const auto rig = camera->rig(type);
        EXPECT_EQ(spatial->graph().cameraType, type);
        EXPECT_EQ(camera->currentCamera(), rig);
        // The first-person rig is itself the eye, while the orbit rigs look through a child node
        // named tpcCamera.
        EXPECT_EQ(view.pointOfView(), type == PelmoxCameraType::firstPerson ? rig : rig->childNode("tpcCamera"));
        EXPECT_EQ(rig->parent(), scene->rootNode());
        clock->advance(1);
    }
    // Every rig that was current stays in the scene.
    EXPECT_EQ(scene->rootNode()->children().size(), 5u);
}

TEST_F(CameraModuleTest, ASwitchGlidesBetweenTheTwoCamerasOverFourTenths)
{
    const glm::vec3 from = view.pointOfView()->worldPosition();
    // Selects the camera already in use and advances the clock, so anything left over from set-up
    // has ended and the next glide starts from rest.
    switchTo(PelmoxCameraType::firstPerson);
    spatial->event().send(setCamera(PelmoxCameraType::thirdPerson));
    mainThreadTurn();
    const glm::vec3 to = view.pointOfView()->worldPosition();
    // A precondition: with the ends more than 10 apart, being over 1 away from both really means
    // in between.
    ASSERT_GT(glm::distance(from, to), 10);

    // The new eye is current at once, but what is presented still sits at the old position because
    // no time has passed.
    EXPECT_TRUE(near3(view.presentedPointOfView()->worldPosition(), from));
    // Half of the 0.4 second glide.
    clock->advance(0.2);
    const auto eye = view.presentedPointOfView();
    ASSERT_NE(eye, view.pointOfView());
    const glm::vec3 at = eye->worldPosition();
    EXPECT_GT(glm::distance(at, from), 1);
    EXPECT_GT(glm::distance(at, to), 1);
    // The two partial distances add up to the whole only on the straight line between the ends, so
    // this rules out a curved path.
    EXPECT_NEAR(glm::distance(at, from) + glm::distance(at, to), glm::distance(from, to), 1e-2);
    clock->advance(0.2);
    // Once the glide is over, the view presents the real eye node again instead of the one in
    // between.
    EXPECT_EQ(view.presentedPointOfView(), view.pointOfView());
}

TEST_F(CameraModuleTest, SetsTheVerticalLimitsOfEachRig)
{
    struct Limit {
        PelmoxCameraType type;
        float degrees;
    };
    // First person comes last, so its 45 degrees must replace the 85 left by the orbits on the
    // view's one default controller.
    for (const Limit limit :
         {Limit{PelmoxCameraType::thirdPerson, 85}, Limit{PelmoxCameraType::thirdPersonOrthographic, 85},
          Limit{PelmoxCameraType::firstPerson, 45}}) {
        switchTo(limit.type);
        EXPECT_EQ(view.defaultCameraController().minimumVerticalAngle, -limit.degrees);
        EXPECT_EQ(view.defaultCameraController().maximumVerticalAngle, limit.degrees);
    }
}

TEST_F(CameraModuleTest, FirstPersonSwitchPlacesTheRigOrbitSwitchesIgnoreThePlace)
{
    const auto firstPerson = camera->rig(PelmoxCameraType::firstPerson);
    // The switch below gives a place but no rotation, so the facing has to survive it.
    const glm::quat facing = firstPerson->orientation();
    spatial->event().send(setCamera(PelmoxCameraType::firstPerson, glm::vec3(2, 1.585f, -3)));
    mainThreadTurn();
    EXPECT_TRUE(near3(firstPerson->position(), {2, 1.585f, -3}));
    EXPECT_TRUE(sameRotation(firstPerson->orientation(), facing));

    const auto orbit = camera->rig(PelmoxCameraType::thirdPerson);
    // Both a place and a rotation are given, and the orbit rig must take neither: it stays at the
    // origin with the identity rotation.
    spatial->event().send(setCamera(PelmoxCameraType::thirdPerson, glm::vec3(9, 9, 9), glm::vec4(0, 1, 0, 0)));
    mainThreadTurn();
    EXPECT_TRUE(near3(orbit->position(), {0, 0, 0}));
    EXPECT_TRUE(sameRotation(orbit->orientation(), glm::quat(1, 0, 0, 0)));
}

TEST_F(CameraModuleTest, EveryLensCommandReachesTheCameraDrawnOnEveryRig)
{
    // Pairs a command with a predicate that reads the lens, so one loop can check settings of
    // different types.
    struct Command {
        const char *what;
        SpatialEventBridge value;
        std::function<bool(const scene::Camera &)> applied;
    };
    // The order matters: depth of field is switched on before navigation ends it, otherwise the
    // last row would pass without the command doing anything.
    const Command commands[] = {
        {"aperture", E::SetAperture{2.8}, [](const scene::Camera &c) { return c.fStop == 2.8; }},
        {"focus distance", E::SetFocusDistance{3.5}, [](const scene::Camera &c) { return c.focusDistance == 3.5; }},
        {"depth of field", E::SetWantsDepthOfField{true}, [](const scene::Camera &c) { return c.wantsDepthOfField; }},
        {"blade count", E::SetApertureBladeCount{9}, [](const scene::Camera &c) { return c.apertureBladeCount == 9; }},
        {"exposure", E::SetExposureOffset{1.25},
         [](const scene::Camera &c) { return c.exposureOffset.value() == 1.25; }},
        {"navigation ends depth of field", E::NavigationOccurred{},
         [](const scene::Camera &c) { return !c.wantsDepthOfField; }},
    };
    for (const PelmoxCameraType type : allTypes) {
        switchTo(type);
        for (const Command &command : commands) {
            SCOPED_TRACE(std::string(caseName(type)) + ": " + command.what);
            // No event turn follows, so a command from the main thread has to take effect within
            // the send itself.
            spatial->event().send(command.value);
            EXPECT_TRUE(command.applied(drawnCamera()));
            // The node being drawn must share the current rig's lens object; a copy would miss
            // later commands.
            EXPECT_EQ(view.pointOfView()->camera(), camera->currentCamera()->lens());
        }
    }
}

TEST_F(CameraModuleTest, SetFovKeepsThePerspectiveWindowAndSetsTheOrthographicScale)
{
    for (const PelmoxCameraType type : {PelmoxCameraType::firstPerson, PelmoxCameraType::thirdPerson}) {
        switchTo(type);
        // The limits themselves are outside the window: exactly 20 and exactly 120 are dropped and
        // leave 75, while 20.5 is accepted below.
        for (const double dropped : {20.0, 120.0}) {
            spatial->event().send(E::SetFov{dropped});
            EXPECT_EQ(drawnCamera().fieldOfView.value(), 75);
        }
        spatial->event().send(E::SetFov{20.5});
        EXPECT_EQ(drawnCamera().fieldOfView.value(), 20.5);
        // The target changes at once, but the presented angle trails it and arrives after 0.05
        // seconds.
        EXPECT_EQ(drawnCamera().fieldOfView.presented(), 75);
        clock->advance(0.05);
        EXPECT_EQ(drawnCamera().fieldOfView.presented(), 20.5);
    }
    switchTo(PelmoxCameraType::thirdPersonOrthographic);
    // For the orthographic camera the same command sets a scale, and the window does not apply:
    // 500 is taken as it is, and 0 is raised to the minimum.
    spatial->event().send(E::SetFov{500});
    EXPECT_EQ(drawnCamera().orthographicScale.value(), 500);
    spatial->event().send(E::SetFov{0});
    EXPECT_EQ(drawnCamera().orthographicScale.value(), PelmoxCamera::minimumOrthographicScale);
}

TEST_F(CameraModuleTest, CommandsFromAnotherThreadApplyOnTheMainThreadInArrivalOrder)
{
    // Sends twenty exposures, a switch and one more exposure. The last must follow the switch on
    // the main thread, or it would land on the first-person lens.
    std::thread sender([this] {
        for (int i = 1; i <= 20; ++i)
            spatial->event().send(E::SetExposureOffset{double(i)});
        spatial->event().send(setCamera(PelmoxCameraType::thirdPerson));
        spatial->event().send(E::SetExposureOffset{-3});
    });
    // Joining runs no events, so after it the commands are sent but still unapplied, and the lens
    // keeps its starting 0.3.
    sender.join();
    const auto firstPersonLens = camera->rig(PelmoxCameraType::firstPerson)->lens();
    const auto orbitLens = camera->rig(PelmoxCameraType::thirdPerson)->lens();
    EXPECT_EQ(firstPersonLens->exposureOffset.value(), 0.3);

    ASSERT_TRUE(waitFor([&] { return orbitLens->exposureOffset.value() == -3; }));
    // The first-person lens holds 20, the last value sent before the switch; -3 went to the orbit
    // lens. A different order would change one of the two.
    EXPECT_EQ(firstPersonLens->exposureOffset.value(), 20);
}

TEST_F(CameraModuleTest, AddedModelGoesToTheFirstTourStop)
{
    std::vector<TourItem> stops(3);
    stops[0].title = "Hall";
    stops[1].title = "Kitchen";
    stops[2].title = "Garden";
    spatial->setTour(stops);
    // Drops what set-up and setTour recorded, so just the deliveries caused by the added model are
    // counted.
    log.clear();
    spatial->event().send(E::AddedModel{{-1, 0, -1}, {1, 3, 1}});
    // The mode has not changed yet, because the move to the tour is deferred; hence the wait that
    // follows.
    EXPECT_EQ(spatial->mode(), Spatial::Mode::none);
    ASSERT_TRUE(waitFor([&] { return spatial->mode() == Spatial::Mode::tour; }));
    EXPECT_EQ(spatial->drawerMode(), BottomSheetMode::tall);

    std::vector<std::string> toTour;
    for (const Delivery &delivery : log.deliveries())
        if (delivery.receiver == "tour" && delivery.kind == Case::goToTourItem)
            toTour.push_back(delivery.value);
    // Exactly one delivery is required, so going to the stop twice fails as well.
    ASSERT_EQ(toTour.size(), 1u);
    EXPECT_NE(toTour.front().find("Hall"), std::string::npos);
    EXPECT_EQ(spatial->graph().cameraType, PelmoxCameraType::firstPerson);
}

TEST_F(CameraModuleTest, AddedModelGoesToAStopLeftPendingForThatShowcaseOnce)
{
    const Uuid shown = *Uuid::parse("6F9619FF-8B86-D011-B42D-00C04FC964FF");
    const Uuid other = *Uuid::parse("0E984725-C51C-4BF4-9960-E1C80E27ABA0");
    std::vector<TourItem> stops(3);
    for (std::size_t i = 0; i < stops.size(); ++i) {
        stops[i].title = "Stop " + std::to_string(i);
        stops[i].id = Uuid::random();
    }
    // Collects the recorded text of the deliveries, which has the form goToTourItem("Stop 2") and
    // not the bare title.
    const auto goneTo = [this] {
        std::vector<std::string> titles;
        for (const Delivery &delivery : log.deliveries())
            if (delivery.receiver == "tour" && delivery.kind == Case::goToTourItem)
                titles.push_back(delivery.value);
        return titles;
    };
    // Starts a fresh load: empties the log, leaves the tour mode, sets the stops and adds a model.
    // It returns false if no tour delivery arrives before the wait gives up.
    const auto load = [&](const std::vector<TourItem> &tour) {
        log.clear();
        spatial->setMode(Spatial::Mode::none);
        spatial->setTour(tour);
        spatial->event().send(E::AddedModel{{-1, 0, -1}, {1, 3, 1}});
        return waitFor([&] { return !goneTo().empty(); });
    };

    // Pending for another showcase: this one starts at its first stop and the stop stays pending.
    spatial->setPendingTourStop(Spatial::PendingTourStop{stops[2], other});
    // This tour has one stop with a fresh id, so the pending stop is not among those loaded.
    std::vector<TourItem> otherTour(1);
    otherTour[0].title = "Elsewhere";
    otherTour[0].id = Uuid::random();
    ASSERT_TRUE(load(otherTour));
    EXPECT_EQ(goneTo(), std::vector<std::string>{"goToTourItem(\"Elsewhere\")"});
    EXPECT_TRUE(spatial->pendingTourStop());

    // Its own showcase goes to it instead of the first stop, then forgets it.
    spatial->setPendingTourStop(Spatial::PendingTourStop{stops[2], shown});
    ASSERT_TRUE(load(stops));
    EXPECT_EQ(goneTo(), std::vector<std::string>{"goToTourItem(\"Stop 2\")"});
    EXPECT_EQ(spatial->mode(), Spatial::Mode::tour);
    // Going to the pending stop consumes it.
    EXPECT_FALSE(spatial->pendingTourStop());

    // Loading the same tour again starts at Stop 0, which shows that the pending stop worked just
    // once.
    ASSERT_TRUE(load(stops));
    EXPECT_EQ(goneTo(), std::vector<std::string>{"goToTourItem(\"Stop 0\")"});
}

TEST_F(CameraModuleTest, AddedModelWithoutATourAndRemovedModelShowTheOrbit)
{
    // An absent tour and a present but empty one must behave alike.
    for (const auto &tour : {std::optional<std::vector<TourItem>>{}, std::optional(std::vector<TourItem>{})}) {
        // Goes back to first person before each load, so arriving at the orbit is a real change.
        switchTo(PelmoxCameraType::firstPerson);
        spatial->setTour(tour);
        spatial->event().send(E::AddedModel{{-1, 0, -1}, {1, 3, 1}});
        mainThreadTurn();
        EXPECT_EQ(spatial->graph().cameraType, PelmoxCameraType::thirdPerson);
        EXPECT_EQ(spatial->mode(), Spatial::Mode::none);
    }
    // Starts from the other orbit camera for the same reason: removal has to change the camera for
    // the check to mean anything.
    switchTo(PelmoxCameraType::thirdPersonOrthographic);
    spatial->event().send(E::RemovedModel{});
    mainThreadTurn();
    EXPECT_EQ(spatial->graph().cameraType, PelmoxCameraType::thirdPerson);
}

TEST_F(CameraModuleTest, TheOrbitRigsFrameTheModelThatWasAdded)
{
    const struct {
        const char *what;
        glm::vec3 min, max;
    } models[] = {
        {"a room at the origin", {-1, 0, -1}, {1, 3, 1}},
        {"a loft", {-9.5f, -0.1f, -5.7f}, {9.5f, 6.4f, 5.9f}},
        {"a tower far from the origin", {300, 0, -420}, {360, 180, -380}},
    };
    // The projection uses the view's own proportions, as a wide or tall view changes which corners
    // fit.
    const double aspect = double(viewSize.width()) / viewSize.height();
    for (const auto &model : models) {
        // A single stop makes the load go to the tour instead of the orbit, so the orbit rigs must
        // be framed even while they are not in use.
        spatial->setTour(std::vector<TourItem>{TourItem{}});
        spatial->event().send(E::AddedModel{model.min, model.max});
        mainThreadTurn();
        for (const PelmoxCameraType type : {PelmoxCameraType::thirdPerson, PelmoxCameraType::thirdPersonOrthographic}) {
            switchTo(type);
            const scene::Node::Ptr eye = view.pointOfView();
            // Goes from world space to clip space using the eye's presented transform, so the
            // check covers what is drawn and not just the target pose.
            const glm::mat4 clip = drawnCamera().projection(aspect) * glm::inverse(eye->presentationWorldTransform());
            // Every corner in view, and the model no speck in it.
            glm::vec2 low(1), high(-1);
            for (int corner = 0; corner < 8; ++corner) {
                // The three low bits of the counter choose minimum or maximum for x, y and z:
                // corner 5, binary 101, takes the largest x, the smallest y and the largest z.
                const glm::vec3 p{corner & 1 ? model.max.x : model.min.x, corner & 2 ? model.max.y : model.min.y,
                                  corner & 4 ? model.max.z : model.min.z};
                const glm::vec4 projected = clip * glm::vec4(p, 1);
                // A positive w puts the corner in front of a perspective eye. Behind it, the
                // division would flip the signs and could make a hidden corner look visible.
                ASSERT_GT(projected.w, 0) << model.what << ", " << caseName(type);
                const glm::vec3 ndc = glm::vec3(projected) / projected.w;
                EXPECT_LE(glm::abs(ndc.x), 1.0f) << model.what << ", " << caseName(type);
                EXPECT_LE(glm::abs(ndc.y), 1.0f) << model.what << ", " << caseName(type);
                // Staying strictly between -1 and 1 in depth means that neither clipping plane
                // touches the model.
                EXPECT_GT(ndc.z, -1.0f) << model.what << ", " << caseName(type);
                EXPECT_LT(ndc.z, 1.0f) << model.what << ", " << caseName(type);
                // The bounds start inverted, low at 1 and high at -1, so a corner inside the view
                // can replace both.
                low = glm::min(low, glm::vec2(ndc));
                high = glm::max(high, glm::vec2(ndc));
            }
            // The view spans 2 units on each axis, so 0.5 asks the model to fill over a quarter of
            // its width or height.
            EXPECT_GT(std::max(high.x - low.x, high.y - low.y), 0.5f) << model.what << ", " << caseName(type);
        }
    }
}

TEST_F(CameraModuleTest, HighlightMarkersFadeAndGoWithoutEverCatchingAClick)
{
    // Searches the root's children afresh on each call, so markers that have removed themselves
    // are not counted.
    const auto markers = [this] {
        std::vector<scene::Node::Ptr> found;
        for (const auto &child : scene->rootNode()->children())
            if (child->name() == "highlight")
                found.push_back(child);
        return found;
    };
    const glm::vec3 spot{0, 0, -3};
    // The last argument picks the shape: false gives the flat floor marker, true the small sphere.
    // Both get a duration of 2 seconds.
    spatial->event().send(E::HighlightLocation{spot, 2.0, false});
    spatial->event().send(E::HighlightLocation{{5, 1, 0}, 2.0, true});
    scene->update();
    ASSERT_EQ(markers().size(), 2u);
    // Relies on the markers being children of the root in the order they were sent.
    const auto floorMarker = markers()[0];
    const auto wallMarker = markers()[1];
    EXPECT_EQ(floorMarker->geometry()->materials.front()->lightingModel, scene::LightingModel::constant);
    EXPECT_EQ(floorMarker->geometry()->materials.front()->diffuse.color(), glm::vec4(0, 0, 1, 1));
    EXPECT_EQ(floorMarker->geometry()->materials.front()->transparent.number(), 0.68f);
    EXPECT_NEAR(floorMarker->geometry()->boundingBox().max.y, 0.035f, 1e-4); // flat cylinder, height 0.07
    EXPECT_NEAR(wallMarker->geometry()->boundingBox().max.x, 0.05f, 1e-3);   // small sphere

    // Fresh markers (opacity 0) never catch a click: the floor under one does.
    const auto eye = camera->rig(PelmoxCameraType::firstPerson);
    eye->setPosition({0, 1.585f, 0});
    // Aims the eye at the marked spot, so the marker lies between the eye and the floor.
    eye->setOrientation(glm::quatLookAt(glm::normalize(spot - eye->position()), glm::vec3(0, 1, 0)));
    const auto hits = view.hitTest(QPointF(100, 50));
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(hits.front().node, floor);

    // At half the 2 second duration both markers have finished fading in.
    clock->advance(1.0);
    scene->update();
    EXPECT_NEAR(floorMarker->opacity(), 1, 1e-6);
    EXPECT_NEAR(wallMarker->opacity(), 1, 1e-6);
    clock->advance(0.5);
    scene->update();
    // Three quarters through, the floor marker has sunk from 0 to -0.05 while the wall marker is
    // half faded out.
    EXPECT_NEAR(floorMarker->position().y, -0.05f, 1e-4);
    EXPECT_NEAR(wallMarker->opacity(), 0.5f, 1e-4);
    clock->advance(0.5);
    scene->update();
    // When the full duration is over the nodes leave the scene, instead of staying on as invisible
    // children.
    EXPECT_TRUE(markers().empty());
}

TEST_F(CameraModuleTest, TeardownEndsTheCommandsButKeepsTheRigs)
{
    // Teardown cuts the module off from events but does not destroy it. The hub still owns it, so
    // the raw pointer and its rigs remain usable.
    camera->teardown();
    spatial->event().send(E::SetAperture{1.4});
    EXPECT_NE(drawnCamera().fStop, 1.4);
    EXPECT_TRUE(camera->currentCamera());
}

} // namespace
