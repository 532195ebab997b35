#include "RigFixture.h"
#include "tests/support/MathConstants.h"

#include "scene/FirstPersonCamera.h"
#include "scene/ThirdPersonCamera.h"
#include "scene/ThirdPersonOrthographicCamera.h"

#include <gtest/gtest.h>

#include <numbers>

namespace {

using Case = SpatialEventBridge::Case;
using E = SpatialEventBridge;

constexpr float degree = pi / 180;

// Floor-level view points of the fixture's 200 × 100 view (origin at the bottom left).
const QPointF centre{100, 50};
const QPointF lowInView{100, 10};
const QPointF topOfView{100, 99};

class FirstPersonRigTest : public RigFixture {
protected:
    void SetUp() override
    {
        RigFixture::SetUp();
        rig->setPosition({0, PelmoxCamera::eyeHeight, 0});
        scene->rootNode()->addChild(rig);
        view.setPointOfView(rig);
    }

    void faceTheWall() { rig->setEulerAngles({0, -pi / 2, 0}); }

    std::shared_ptr<FirstPersonCamera> rig = FirstPersonCamera::make(event);
};

TEST_F(FirstPersonRigTest, ClickOnAFloorTeleportsOverTheTeleportDuration)
{
    const glm::quat facing = rig->orientation();
    rig->handleTap({lowInView}, &view);

    ASSERT_EQ(sentKinds(), (std::vector{Case::navigationOccurred, Case::highlightLocation}));
    const auto &highlight = sentAt<E::HighlightLocation>(1);
    EXPECT_EQ(highlight.duration, 2.0);
    EXPECT_FALSE(highlight.wall);
    EXPECT_NEAR(highlight.location.y, 0, 1e-4);
    EXPECT_LT(highlight.location.z, -1);
    const glm::vec3 target = highlight.location + glm::vec3(0, PelmoxCamera::eyeHeight, 0);
    EXPECT_TRUE(near3(rig->position(), target));

    const glm::vec3 start{0, PelmoxCamera::eyeHeight, 0};
    EXPECT_TRUE(near3(rig->presentedPosition(), start));
    clock->advance(0.4);
    EXPECT_TRUE(near3(rig->presentedPosition(), (start + target) / 2.0f));
    clock->advance(0.4);
    EXPECT_TRUE(near3(rig->presentedPosition(), target));
    EXPECT_TRUE(sameRotation(rig->orientation(), facing));
}

TEST_F(FirstPersonRigTest, ClicksOffAFloorOnlyReportTheNavigation)
{
    struct Click {
        const char *what;
        QPointF where;
        bool facingWall;
    };
    for (const Click &click : {Click{"empty space", topOfView, false}, Click{"a wall", centre, true}}) {
        SCOPED_TRACE(click.what);
        sent.clear();
        rig->setEulerAngles({0, click.facingWall ? -pi / 2 : 0, 0});
        rig->handleTap({click.where}, &view);
        EXPECT_EQ(sentKinds(), std::vector{Case::navigationOccurred});
        EXPECT_TRUE(near3(rig->position(), {0, PelmoxCamera::eyeHeight, 0}));
    }
    sent.clear();
    rig->handleTap({centre}, nullptr);
    EXPECT_EQ(sentKinds(), std::vector{Case::navigationOccurred});
}

TEST_F(FirstPersonRigTest, DoubleClickOnAWallWalksToTheFloorBehindIt)
{
    faceTheWall();
    rig->handleDoubleTap({centre}, &view);

    ASSERT_EQ(sentKinds(), (std::vector{Case::navigationOccurred, Case::highlightLocation, Case::highlightLocation}));
    const auto &atWall = sentAt<E::HighlightLocation>(1);
    EXPECT_TRUE(atWall.wall);
    EXPECT_EQ(atWall.duration, 2.0);
    EXPECT_TRUE(near3(atWall.location, {5, PelmoxCamera::eyeHeight, 0}));
    const auto &behind = sentAt<E::HighlightLocation>(2);
    EXPECT_FALSE(behind.wall);
    EXPECT_TRUE(near3(behind.location, {5.25f, 0, 0.25f}));

    clock->advance(0.8);
    EXPECT_TRUE(near3(rig->presentedPosition(), {5.25f, PelmoxCamera::eyeHeight, 0.25f}));
}

TEST_F(FirstPersonRigTest, DoubleClickOnAFloorLeavesItToTheClick)
{
    rig->handleDoubleTap({lowInView}, &view);
    EXPECT_EQ(sentKinds(), std::vector{Case::navigationOccurred});
    EXPECT_TRUE(near3(rig->position(), {0, PelmoxCamera::eyeHeight, 0}));
}

TEST_F(FirstPersonRigTest, DoubleClickUnderACeilingWithNothingBelowStandsAtEyeHeight)
{
    floor->removeFromParent();
    auto ceiling = addBox("ceiling", 4, 0.1f, 4, {0, 3.05f, 0});
    rig->setEulerAngles({pi / 2 - 0.01f, 0, 0}); // looking up
    rig->handleDoubleTap({centre}, &view);
    ASSERT_EQ(sentKinds(), (std::vector{Case::navigationOccurred, Case::highlightLocation, Case::highlightLocation}));
    const glm::vec3 hit = sentAt<E::HighlightLocation>(1).location;
    EXPECT_NEAR(hit.y, 3, 1e-3);
    EXPECT_TRUE(near3(sentAt<E::HighlightLocation>(2).location, {hit.x + 0.25f, 3, hit.z + 0.25f}, 1e-3f));
    EXPECT_TRUE(near3(rig->position(), {hit.x + 0.25f, 3 + PelmoxCamera::eyeHeight, hit.z + 0.25f}, 1e-3f));
}

TEST_F(FirstPersonRigTest, PinchAndScrollChangeTheFieldOfViewWithinItsWindow)
{
    struct Step {
        const char *what;
        double start;
        std::optional<double> magnification; // else a scroll of deltaY
        double deltaY;
        double expected;
    };
    const Step steps[] = {
        {"pinch 1.1 at 75", 75, 1.1, 0, 67.5},
        {"pinch 1.0 keeps it", 75, 1.0, 0, 75},
        {"pinch reaching 120 is dropped", 75, 0.4, 0, 75},
        {"pinch reaching 20 is dropped", 25, 1.2, 0, 25},
        {"scroll -10 at 75", 75, std::nullopt, -10, 73},
        {"scroll +5 widens by one", 75, std::nullopt, 5, 76},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        rig->camera()->fieldOfView = scene::AnimatableValue<double>(step.start);
        if (step.magnification) {
            MagnificationGesture pinch{GestureState::changed, centre, *step.magnification};
            rig->handlePinch(pinch, &view);
            EXPECT_EQ(pinch.magnification, 1.0);
        } else {
            rig->handleScroll({0, step.deltaY});
        }
        EXPECT_NEAR(rig->camera()->fieldOfView.value(), step.expected, 1e-9);
    }
}

TEST_F(FirstPersonRigTest, FieldOfViewSetterDropsTheBoundsAndAnimatesFiveHundredths)
{
    for (const double dropped : {20.0, 120.0, 5.0, 500.0}) {
        rig->setFieldOfViewAnimated(dropped);
        EXPECT_EQ(rig->camera()->fieldOfView.value(), 75) << dropped;
    }
    rig->setFieldOfViewAnimated(20.5);
    EXPECT_EQ(rig->camera()->fieldOfView.value(), 20.5);
    EXPECT_EQ(rig->camera()->fieldOfView.presented(), 75);
    clock->advance(0.05);
    EXPECT_EQ(rig->camera()->fieldOfView.presented(), 20.5);
}

TEST_F(FirstPersonRigTest, DragLooksAroundThroughTheCameraController)
{
    view.defaultCameraController().minimumVerticalAngle = -45;
    view.defaultCameraController().maximumVerticalAngle = 45;
    rig->handlePan({GestureState::began, {100, 50}, {}, {}}, &view);
    rig->handlePan({GestureState::changed, {150, 50}, {50, 0}, {}}, &view);
    // Sensitivity -0.5 turns the view a quarter of pi per half width, towards the pointer: right.
    const glm::vec3 looking = rig->worldOrientation() * glm::vec3(0, 0, -1);
    EXPECT_TRUE(near3(looking, {std::sin(pi / 8), 0, -std::cos(pi / 8)}, 1e-3f));
    rig->handlePan({GestureState::changed, {150, 250}, {50, 200}, {}}, &view);
    const glm::vec3 raised = rig->worldOrientation() * glm::vec3(0, 0, -1);
    EXPECT_NEAR(std::asin(raised.y) / degree, 45, 1e-2); // held at the controller's limit
    rig->handlePan({GestureState::ended, {150, 250}, {50, 200}, {}}, &view);
}

template <class Rig>
class OrbitRigTest : public RigFixture {
protected:
    void SetUp() override
    {
        RigFixture::SetUp();
        scene->rootNode()->addChild(rig);
        view.setPointOfView(rig->cameraNode());
    }

    void lookAtTheWallFromAfar()
    {
        rig->orbitNode()->setPosition({0, 1.5f, 0});
        rig->orbitNode()->setEulerAngles({0, -pi / 2, 0});
    }

    std::shared_ptr<Rig> rig = Rig::make(event);
};

using ThirdPersonRigTest = OrbitRigTest<ThirdPersonCamera>;
using OrthographicRigTest = OrbitRigTest<ThirdPersonOrthographicCamera>;

TEST_F(ThirdPersonRigTest, IsBuiltAsAPivotWithACameraEightyOut)
{
    EXPECT_EQ(rig->type(), PelmoxCameraType::thirdPerson);
    EXPECT_EQ(rig->childNode("tpcOrbit"), rig->orbitNode());
    EXPECT_EQ(rig->orbitNode()->childNode("tpcCamera"), rig->cameraNode());
    EXPECT_EQ(rig->lens(), rig->cameraNode()->camera());
    EXPECT_FALSE(rig->lens()->usesOrthographicProjection);
    EXPECT_EQ(rig->z(), 80);
    EXPECT_TRUE(near3(rig->cameraNode()->position(), {0, 0, 80}));
    EXPECT_NEAR(rig->orbitNode()->eulerAngles().x, -pi / 4, 1e-6);
    EXPECT_TRUE(rig->customGestures());
}

TEST_F(ThirdPersonRigTest, DragStartMovesThePivotOntoTheSurfaceOverSixTenths)
{
    const QPointF offCentre{90, 45};
    rig->handlePan({GestureState::began, offCentre, {}, {}}, &view);
    ASSERT_EQ(sentKinds(), std::vector{Case::highlightLocation});
    const auto &highlight = sentAt<E::HighlightLocation>(0);
    EXPECT_EQ(highlight.duration, 4.6);
    EXPECT_FALSE(highlight.wall);
    EXPECT_NEAR(highlight.location.y, 0, 1e-3);

    const auto &pivot = rig->orbitNode();
    EXPECT_TRUE(near3(pivot->position(), highlight.location));
    EXPECT_TRUE(near3(pivot->presentedPosition(), {0, 0, 0}));
    clock->advance(0.3);
    EXPECT_TRUE(near3(pivot->presentedPosition(), highlight.location / 2.0f, 1e-3f));
    clock->advance(0.3);
    EXPECT_TRUE(near3(pivot->presentedPosition(), highlight.location));
}

TEST_F(ThirdPersonRigTest, DragOverEmptySpaceOrbitsTheUnchangedPivot)
{
    rig->orbitNode()->setPosition({1, 0, 1});
    rig->handlePan({GestureState::began, topOfView, {}, {}}, &view);
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(rig->originalEulers());
    EXPECT_TRUE(near3(rig->orbitNode()->position(), {1, 0, 1}));
}

struct PitchStep {
    double translationY;
    float expectedPitchDegrees;
};

// A drag across half the width (yaw a quarter turn) through the vertical translations of the steps.
template <class Rig>
void dragThrough(const std::shared_ptr<Rig> &rig, scene::render::SceneView &view, const std::vector<PitchStep> &steps)
{
    rig->handlePan({GestureState::began, topOfView, {}, {}}, &view);
    for (const PitchStep &step : steps) {
        SCOPED_TRACE(step.translationY);
        rig->handlePan({GestureState::changed, topOfView, {100, step.translationY}, {}}, &view);
        const glm::vec3 euler = rig->orbitNode()->eulerAngles();
        EXPECT_NEAR(euler.x / degree, step.expectedPitchDegrees, 1e-3);
        EXPECT_NEAR(euler.y, -pi / 2, 1e-5); // half the width turns the yaw by a quarter turn
    }
    rig->handlePan({GestureState::ended, topOfView, {}, {}}, &view);
    EXPECT_FALSE(rig->originalEulers());
}

TEST_F(ThirdPersonRigTest, DragPitchStaysWithinMinusNinetyAndThirty)
{
    // From -45°: a drag over the whole height (100) turns the pitch by 180°. A quarter of it down lands on
    // -90° exactly, where float rounding must not let it through.
    dragThrough(rig, view, {{20, -9}, {50, -9}, {40, 27}, {-20, -81}, {-25, -81}, {-30, -81}});
}

TEST_F(OrthographicRigTest, DragPitchStaysBelowTheLevelOfThePivot)
{
    dragThrough(rig, view, {{-10, -18}, {10, -18}, {0, -18}, {-40, -72}, {-50, -72}, {-60, -72}});
}

TEST_F(ThirdPersonRigTest, ChangedWithoutABeganDragDoesNothing)
{
    const glm::vec3 before = rig->orbitNode()->eulerAngles();
    rig->handlePan({GestureState::changed, centre, {50, 20}, {}}, &view);
    EXPECT_TRUE(near3(rig->orbitNode()->eulerAngles(), before));
}

TEST_F(ThirdPersonRigTest, PinchAndScrollMoveTheCameraButNeverOntoThePivot)
{
    struct Step {
        const char *what;
        std::optional<double> magnification;
        double deltaY;
        float expectedZ;
    };
    const Step steps[] = {
        {"pinch 1.0 keeps z", 1.0, 0, 80},
        {"pinch 1.5 halves z", 1.5, 0, 40},
        {"scroll 10 moves five away", std::nullopt, 10, 45},
        {"pinch 2.0 stops at the minimum", 2.0, 0, PelmoxCamera::minimumOrbitDistance},
        {"pinch 0.5 moves away again", 0.5, 0, PelmoxCamera::minimumOrbitDistance * 1.5f},
        {"a long scroll in stops at the minimum", std::nullopt, -1000, PelmoxCamera::minimumOrbitDistance},
        {"a pinch past 2 stops there too", 3.0, 0, PelmoxCamera::minimumOrbitDistance},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        if (step.magnification) {
            MagnificationGesture pinch{GestureState::changed, centre, *step.magnification};
            rig->handlePinch(pinch, &view);
            EXPECT_EQ(pinch.magnification, 1.0);
        } else {
            rig->handleScroll({3, step.deltaY});
        }
        EXPECT_NEAR(rig->z(), step.expectedZ, 1e-5);
        EXPECT_TRUE(near3(rig->cameraNode()->position(), {0, 0, rig->z()}));
    }
}

TEST_F(OrthographicRigTest, PinchAndScrollChangeTheScaleButNeverToZero)
{
    const auto &lens = rig->lens();
    EXPECT_TRUE(lens->usesOrthographicProjection);
    EXPECT_EQ(lens->orthographicScale.value(), 50);
    EXPECT_EQ(lens->bloomIntensity, 0);
    EXPECT_EQ(rig->attribute("nodeType"), "camera");
    EXPECT_NEAR(rig->orbitNode()->eulerAngles().x, 0, 1e-6);

    struct Step {
        const char *what;
        std::optional<double> magnification;
        double deltaY;
        double expectedScale;
    };
    const Step steps[] = {
        {"pinch 1.0 keeps the scale", 1.0, 0, 50},
        {"pinch 1.5 halves scale 50", 1.5, 0, 25},
        {"scroll 10 raises it by 2", std::nullopt, 10, 27},
        {"scrolling accumulates", std::nullopt, 10, 29},
        {"pinch 2.0 stops at the minimum", 2.0, 0, PelmoxCamera::minimumOrthographicScale},
        {"a long scroll in stops there", std::nullopt, -1000, PelmoxCamera::minimumOrthographicScale},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        if (step.magnification) {
            MagnificationGesture pinch{GestureState::changed, centre, *step.magnification};
            rig->handlePinch(pinch, &view);
        } else {
            rig->handleScroll({0, step.deltaY});
        }
        EXPECT_NEAR(lens->orthographicScale.value(), step.expectedScale, 1e-9);
    }
    rig->setFieldOfViewAnimated(150); // no perspective window here
    EXPECT_EQ(lens->orthographicScale.value(), 150);
    EXPECT_EQ(lens->fieldOfView.value(), 75);
}

TEST_F(ThirdPersonRigTest, DoubleClickStandsInFirstPersonWhereItLands)
{
    rig->handleDoubleTap({centre}, &view);
    ASSERT_EQ(sentKinds(), std::vector{Case::setCamera});
    const auto &onFloor = sentAt<E::SetCamera>(0);
    EXPECT_EQ(onFloor.type, PelmoxCameraType::firstPerson);
    EXPECT_TRUE(near3(*onFloor.location, {0, PelmoxCamera::eyeHeight, 0}, 1e-3f));
    const glm::quat q = rig->cameraNode()->worldOrientation();
    EXPECT_TRUE(sameRotation(
        glm::quat(onFloor.orientation->w, onFloor.orientation->x, onFloor.orientation->y, onFloor.orientation->z), q));

    lookAtTheWallFromAfar();
    sent.clear();
    rig->handleDoubleTap({centre}, &view);
    ASSERT_EQ(sentKinds(), std::vector{Case::setCamera});
    EXPECT_TRUE(near3(*sentAt<E::SetCamera>(0).location, {5.25f, PelmoxCamera::eyeHeight, 0.25f}, 1e-3f));

    sent.clear();
    rig->handleDoubleTap({topOfView}, &view);
    rig->handleTap({centre}, &view);
    EXPECT_TRUE(sent.empty());
}

TEST_F(OrthographicRigTest, DoubleClickOnAWallWithNothingBelowStaysAtTheHitHeight)
{
    floor->removeFromParent();
    lookAtTheWallFromAfar();
    rig->handleDoubleTap({centre}, &view);
    ASSERT_EQ(sentKinds(), std::vector{Case::setCamera});
    EXPECT_TRUE(near3(*sentAt<E::SetCamera>(0).location, {5.25f, 1.5f, 0.25f}, 1e-3f));
}

} // namespace
