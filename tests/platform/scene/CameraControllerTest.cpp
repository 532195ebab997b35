/*
 * Turns a camera node by simulated drags and compares its direction with angles worked out by
 * hand. At sensitivity 1 a drag over the whole width or height of the viewport stands for half a
 * turn, and the sign of the sensitivity chooses whether the view follows the pointer or the scene
 * does. The controller changes the node it was given, so the tests read the outcome from the node.
 * Inertia depends on the clock and moves on only when update is called.
 */
#include "SceneTesting.h"
#include "tests/support/MathConstants.h"

#include "platform/scene/CameraController.h"
#include "platform/scene/Node.h"

#include <glm/gtc/constants.hpp>

using namespace scene;

namespace {

const glm::vec2 viewport{800, 400};

class CameraControllerTest : public SceneClockTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up first, as overriding SetUp would otherwise skip it.
        SceneClockTest::SetUp();
        controller.setPointOfView(eye);
    }
    // A camera looks along its own negative z axis.
    glm::vec3 forward() const { return eye->orientation() * glm::vec3(0, 0, -1); }
    float pitchDegrees() const { return glm::degrees(std::asin(forward().y)); }
    void drag(const glm::vec2 &from, const glm::vec2 &to, float sensitivity)
    {
        controller.beginInteraction(from, viewport);
        controller.continueInteraction(to, viewport, sensitivity);
    }

    Node::Ptr eye = Node::make("eye");
    CameraController controller;
};

} // namespace

TEST_F(CameraControllerTest, FlyDragTurnsByTheDocumentedAngles)
{
    // Half the width at sensitivity -0.5 turns the view a quarter of pi towards the pointer.
    drag({400, 200}, {800, 200}, -0.5f);
    EXPECT_TRUE(near3(forward(), {std::sin(pi / 4), 0, -std::cos(pi / 4)}));
    EXPECT_TRUE(near3(eye->position(), glm::vec3(0)));

    // Up by a quarter of the height at sensitivity -0.5: pitch + pi/8 (looks up).
    controller.continueInteraction({800, 300}, viewport, -0.5f);
    // 100 of 400 pixels is a quarter: 0.25 x 0.5 x 180 = 22.5 degrees.
    EXPECT_NEAR(pitchDegrees(), 22.5f, 1e-3f);

    // A positive sensitivity drags the scene: the view turns away from the pointer.
    eye->setOrientation(glm::quat(1, 0, 0, 0));
    // Half the width at full sensitivity is a quarter turn, from -z to -x.
    drag({0, 0}, {400, 0}, 1);
    EXPECT_TRUE(near3(forward(), {-1, 0, 0}, 1e-4f));
}

TEST_F(CameraControllerTest, VerticalAngleLimits)
{
    const struct {
        float minimum, maximum, dragY, expected;
    } cases[] = {
        {-45, 45, 400, 45},   // pi/2 up stops at 45
        {-45, 45, -400, -45}, // and down at -45
        {-85, 85, 100, 22.5f},
        {0, 0, 400, 89.9f}, // no limits: short of straight up
    };
    for (const auto &c : cases) {
        eye->setOrientation(glm::quat(1, 0, 0, 0));
        controller.minimumVerticalAngle = c.minimum;
        controller.maximumVerticalAngle = c.maximum;
        drag({0, 0}, {0, c.dragY}, -0.5f);
        EXPECT_NEAR(pitchDegrees(), c.expected, 0.01f) << c.minimum << " " << c.maximum << " " << c.dragY;
    }
}

TEST_F(CameraControllerTest, OrbitKeepsTheDistanceAndLooksAtTheTarget)
{
    controller.interactionMode = CameraController::InteractionMode::orbit;
    controller.target = {1, 0, 1};
    eye->setPosition({1, 0, 11});
    drag({0, 0}, {400, 100}, 1);
    const glm::vec3 offset = eye->position() - controller.target;
    EXPECT_NEAR(glm::length(offset), 10, 1e-4f);
    EXPECT_TRUE(near3(forward(), -glm::normalize(offset)));
    // The eye ends at an offset of about (7.07, 7.07, 0) from the target.
    EXPECT_NEAR(std::atan2(offset.x, offset.z), pi / 2, 1e-4f); // a quarter turn around
    EXPECT_NEAR(offset.y, 10 * std::sin(pi / 4), 1e-3f);        // raised by pi/4
}

TEST_F(CameraControllerTest, InertiaCarriesOnAndDies)
{
    controller.inertiaEnabled = true;
    controller.beginInteraction({0, 0}, viewport);
    controller.endInteraction({0, 0}, viewport, {800, 0}); // one width per second: pi rad/s at sensitivity 1
    ASSERT_TRUE(controller.isInertiaRunning());
    const double tau = CameraController::inertiaTimeConstant;
    clock->set(tau);
    controller.update();
    // The speed decays exponentially, so the angle after time t is speed x tau x (1 - exp(-t /
    // tau)). After one time constant that is about 63% of the full way.
    const float expectedYaw = pi * float(tau * (1 - std::exp(-1.0)));
    EXPECT_NEAR(std::atan2(-forward().x, -forward().z), expectedYaw, 1e-4f);
    clock->set(10);
    controller.update();
    EXPECT_FALSE(controller.isInertiaRunning());
    // The clock stands at 10 seconds, but the expected angle is that of six time constants, where
    // the motion ends. A late update adds nothing beyond it.
    EXPECT_NEAR(std::atan2(-forward().x, -forward().z), pi * float(tau * (1 - std::exp(-6.0))), 1e-4f);

    controller.endInteraction({0, 0}, viewport, {800, 0});
    controller.beginInteraction({0, 0}, viewport); // a new drag stops it
    EXPECT_FALSE(controller.isInertiaRunning());

    controller.inertiaEnabled = false;
    controller.endInteraction({0, 0}, viewport, {800, 0});
    EXPECT_FALSE(controller.isInertiaRunning());
}

TEST_F(CameraControllerTest, ClearRollKeepsTheViewingDirection)
{
    // The roll about the viewing axis is applied first, so it does not affect the direction that
    // yaw and pitch give.
    const glm::quat rolled = glm::angleAxis(0.7f, glm::vec3(0, 1, 0)) * glm::angleAxis(-0.3f, glm::vec3(1, 0, 0))
                             * glm::angleAxis(0.9f, glm::vec3(0, 0, 1));
    eye->setOrientation(rolled);
    const glm::vec3 before = forward();
    controller.clearRoll();
    EXPECT_TRUE(near3(forward(), before));
    const glm::vec3 right = eye->orientation() * glm::vec3(1, 0, 0);
    EXPECT_NEAR(right.y, 0, 1e-5f) << "no roll: the right axis stays level";
}
