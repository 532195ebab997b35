/*
 * Drives node actions with a clock set by hand and compares the node's values with ones worked out
 * from the elapsed time. An action starts at the clock's time when it is given to a node, and each
 * later step sets the clock and updates the scene, which moves the running actions on and calls
 * their completions. Nodes must hang below the scene's root to be reached by that update. Times
 * within a test therefore only go forward, unless the clock is set back before a new action
 * starts.
 */
#include "SceneTesting.h"

#include "platform/scene/Action.h"
#include "platform/scene/Scene.h"

#include <glm/gtc/constants.hpp>

#include <string>
#include <vector>

using namespace scene;

namespace {

class ActionTest : public SceneClockTest {
protected:
    Node::Ptr addNode(const std::string &name = "node")
    {
        auto node = Node::make(name);
        scene.rootNode()->addChild(node);
        return node;
    }
    void stepTo(double time)
    {
        // The clock has to be set first, since the update reads the time from it.
        clock->set(time);
        scene.update();
    }

    Scene scene;
    // Completion callbacks append here, so the contents show the order in which actions ended.
    std::vector<std::string> log;
};

} // namespace

TEST_F(ActionTest, TimingModesShapeTheProgress)
{
    const struct {
        TimingMode mode;
        float atQuarter;
        float atHalf;
    } cases[] = {
        {TimingMode::linear, 0.25f, 0.5f},
        {TimingMode::easeIn, 0.0625f, 0.25f},
        {TimingMode::easeOut, 0.4375f, 0.75f},
        {TimingMode::easeInEaseOut, 0.15625f, 0.5f},
    };
    // At quarter time the curves give t² = 0.0625, 1 - (1 - t)² = 0.4375 and 3t² - 2t³ = 0.15625.
    // The action lasts 2 seconds, so a quarter is 0.5 on the clock.
    for (const auto &c : cases) {
        // The previous case left the clock at 5, and the new action must start from 0.
        clock->set(0);
        auto node = addNode();
        auto move = Action::moveBy({4, 0, 0}, 2);
        move->setTimingMode(c.mode);
        node->runAction(move);
        stepTo(0.5);
        EXPECT_NEAR(node->position().x, 4 * c.atQuarter, 1e-4f);
        stepTo(1);
        EXPECT_NEAR(node->position().x, 4 * c.atHalf, 1e-4f);
        // Far past the end the value stays on the target instead of running beyond it.
        stepTo(5);
        EXPECT_NEAR(node->position().x, 4, 1e-5f);
        EXPECT_FALSE(node->hasActions());
    }
}

TEST_F(ActionTest, EveryKindReachesItsTarget)
{
    auto node = addNode();
    node->setPosition({1, 1, 1});
    node->setOpacity(0.5f);
    node->runAction(Action::group({Action::scaleTo(3, 1), Action::moveTo({5, 6, 7}, 1), Action::fadeOpacityBy(0.25f, 1),
                                   Action::rotateBy({0, glm::half_pi<float>(), 0}, 1)}));
    // Halfway, scale goes from 1 to 2 on its way to 3, and opacity is 0.5 plus half of 0.25.
    stepTo(0.5);
    EXPECT_TRUE(near3(node->scale(), glm::vec3(2)));
    EXPECT_TRUE(near3(node->position(), {3, 3.5f, 4}));
    EXPECT_NEAR(node->opacity(), 0.625f, 1e-5f);
    stepTo(1);
    // A quarter turn about y takes the z axis to the x axis.
    EXPECT_TRUE(near3(node->orientation() * glm::vec3(0, 0, 1), {1, 0, 0}));
    EXPECT_NEAR(node->opacity(), 0.75f, 1e-5f);

    node->runAction(Action::fadeOut(1));
    stepTo(2);
    EXPECT_EQ(node->opacity(), 0);
    node->runAction(Action::fadeIn(1));
    stepTo(3);
    EXPECT_EQ(node->opacity(), 1);
}

TEST_F(ActionTest, RelativeActionsAddUp)
{
    auto node = addNode();
    node->runAction(Action::moveBy({2, 0, 0}, 1));
    node->runAction(Action::moveBy({0, 0, -4}, 2));
    stepTo(1);
    // The first action has finished with 2 along x, the second is half done with -2 along z. Each
    // adds its own share, so neither overwrites the other's.
    EXPECT_TRUE(near3(node->position(), {2, 0, -2}));
    stepTo(2);
    EXPECT_TRUE(near3(node->position(), {2, 0, -4}));
}

TEST_F(ActionTest, ZeroDurationAppliesAtOnce)
{
    // This node is in no scene and is never updated, so whatever happens to it happens inside
    // runAction, the completion included.
    auto detached = Node::make();
    bool completed = false;
    detached->runAction(Action::scaleTo(0.3048f, 0), [&] { completed = true; });
    EXPECT_TRUE(completed);
    EXPECT_TRUE(near3(detached->scale(), glm::vec3(0.3048f)));
    detached->runAction(Action::rotateBy({-glm::half_pi<float>(), 0, 0}, 0));
    EXPECT_TRUE(near3(detached->orientation() * glm::vec3(0, 0, 1), {0, 1, 0}));

    Transaction::begin(); // an open animated transaction does not animate what actions change
    Transaction::setAnimationDuration(0.4);
    detached->runAction(Action::fadeOpacityTo(0, 0));
    Transaction::commit();
    // Under an animation of 0.4 seconds the presented value would still be near 1 right after the
    // commit.
    EXPECT_EQ(detached->presentedOpacity(), 0);
}

TEST_F(ActionTest, SequenceRunsStepsInTurnAndCompletesInOrder)
{
    // The wall marker: fade in, fade out, remove.
    auto marker = addNode("marker");
    marker->setOpacity(0);
    marker->runAction(Action::sequence({Action::fadeIn(1), Action::fadeOut(1), Action::removeFromParent()}),
                      [&] { log.push_back("marker done"); });
    auto mover = addNode("mover");
    mover->runAction(Action::wait(1.5), [&] { log.push_back("wait done"); });
    mover->runAction(Action::moveBy({0, -0.1f, 0}, 0.5), [&] { log.push_back("move done"); });

    stepTo(0.5);
    EXPECT_NEAR(marker->opacity(), 0.5f, 1e-5f);
    stepTo(1.0);
    EXPECT_NEAR(marker->opacity(), 1.0f, 1e-5f);
    // The wait was started before the move but ends later: completions follow the end times, not
    // the order of the calls.
    EXPECT_EQ(log, (std::vector<std::string>{"move done"}));
    stepTo(1.5);
    EXPECT_NEAR(marker->opacity(), 0.5f, 1e-5f);
    // The removal is the last step, so the marker stays in the tree through the whole fade out.
    EXPECT_EQ(marker->parent(), scene.rootNode());
    stepTo(2.0);
    EXPECT_EQ(marker->opacity(), 0);
    EXPECT_EQ(marker->parent(), nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"move done", "wait done", "marker done"}));
}

TEST_F(ActionTest, SequenceStepsCaptureValuesWhenTheyStart)
{
    auto node = addNode();
    node->runAction(Action::sequence({Action::moveTo({10, 0, 0}, 1), Action::moveTo({10, 10, 0}, 1)}));
    // One update jumps over the boundary at 1. The first step must still be brought to its end, so
    // that the second starts from x = 10 and has half a second behind it. Had it captured its
    // start at time 0, x would be 5 here.
    stepTo(1.5);
    EXPECT_TRUE(near3(node->position(), {10, 5, 0}));
}

TEST_F(ActionTest, GroupWithTimingModeLastsAsLongAsItsLongestMember)
{
    // The model entrance: rise by h and fade in together, eased out.
    auto node = addNode();
    node->setPosition({0, -2, 0});
    node->runAction(Action::fadeOpacityTo(0, 0));
    auto rise = Action::moveBy({0, 2, 0}, 0.62);
    rise->setTimingMode(TimingMode::easeOut);
    auto entrance = Action::group({rise, Action::fadeOpacityTo(1, 0.31)});
    entrance->setTimingMode(TimingMode::easeOut);
    EXPECT_DOUBLE_EQ(entrance->duration(), 0.62);
    bool done = false;
    node->runAction(entrance, [&] { done = true; });
    // Half time eased out is 0.75, which puts the group at 0.465 of its 0.62 seconds. The fade of
    // 0.31 is over by then, while the rise, eased once more, has covered 0.9375 of its way and
    // stands at y = -0.125.
    stepTo(0.31);
    EXPECT_FALSE(done);
    EXPECT_LT(node->position().y, 0);
    EXPECT_GT(node->opacity(), 0.9f) << "the short member ends early in eased group time";
    stepTo(0.62);
    EXPECT_TRUE(done);
    EXPECT_TRUE(near3(node->position(), {0, 0, 0}));
    EXPECT_EQ(node->opacity(), 1);
}

TEST_F(ActionTest, ActionsRunOnlyForNodesInTheUpdatedSceneAndStopOnRemoval)
{
    auto outside = Node::make();
    outside->runAction(Action::moveBy({1, 0, 0}, 1));
    auto inside = addNode();
    bool completed = false;
    inside->runAction(Action::moveBy({1, 0, 0}, 1), [&] { completed = true; });
    stepTo(0.5);
    EXPECT_EQ(outside->position().x, 0);
    inside->removeAllActions();
    stepTo(2);
    // Removal leaves the node where the last update put it, and the completion is not called.
    EXPECT_NEAR(inside->position().x, 0.5f, 1e-5f);
    EXPECT_FALSE(completed);
}
