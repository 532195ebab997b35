/*
 * Exercises transactions on a manual clock: a property takes its new model value at once, while
 * its presented value moves there over the duration of the transaction that was open at the
 * change. Presented values follow the clock as soon as it is set, but completion blocks that wait
 * for animations run from the scene's update. The tests cover explicit, nested and implicit
 * transactions, retargeting, disabled animations and the lock shared between threads.
 */
#include "SceneTesting.h"

#include "platform/scene/Camera.h"
#include "platform/scene/Node.h"
#include "platform/scene/Scene.h"

#include <QCoreApplication>

#include <atomic>
#include <thread>

using namespace scene;

namespace {

class TransactionTest : public SceneClockTest {
protected:
    // The clock has to move first, because the update judges by the current scene time which
    // animations have ended.
    void stepTo(double time)
    {
        clock->set(time);
        scene.update();
    }

    Scene scene;
    // Never attached to the scene, so the tests show that its animations and their completions do
    // not depend on being in the scene's tree.
    Node::Ptr node = Node::make();
};

} // namespace

TEST_F(TransactionTest, OutsideATransactionChangesApplyAtOnce)
{
    node->setPosition({1, 2, 3});
    EXPECT_TRUE(near3(node->presentedPosition(), {1, 2, 3}));
    // Without a transaction the duration is 0, which is why the change above does not animate.
    EXPECT_FALSE(Transaction::animationDuration() > 0);
}

TEST_F(TransactionTest, ExplicitTransactionAnimatesThePresentedValue)
{
    const glm::quat turned = glm::angleAxis(1.0f, glm::vec3(0, 1, 0));
    Transaction::begin();
    Transaction::setAnimationDuration(0.4);
    node->setPosition({4, 0, 0});
    node->setOrientation(turned);
    node->setScale(3);
    node->setOpacity(0);
    Transaction::commit();

    EXPECT_TRUE(near3(node->position(), {4, 0, 0})) << "model value changes at once";
    EXPECT_TRUE(near3(node->presentedPosition(), {0, 0, 0}));
    clock->set(0.1);
    // A quarter of 0.4 has passed and timing is linear by default: position 4 × 0.25 = 1, scale 1
    // + 2 × 0.25 = 1.5, opacity 1 - 0.25 = 0.75, and a turn of 0.25 out of 1 radian.
    EXPECT_TRUE(near3(node->presentedPosition(), {1, 0, 0}));
    EXPECT_TRUE(near3(node->presentedScale(), glm::vec3(1.5f)));
    EXPECT_NEAR(node->presentedOpacity(), 0.75f, 1e-5f);
    EXPECT_TRUE(sameRotation(node->presentedOrientation(), glm::angleAxis(0.25f, glm::vec3(0, 1, 0))));
    clock->set(0.4);
    EXPECT_TRUE(near3(node->presentedPosition(), {4, 0, 0}));
    EXPECT_TRUE(sameRotation(node->presentedOrientation(), turned));
}

TEST_F(TransactionTest, RetargetingStartsFromThePresentedValue)
{
    Transaction::begin();
    Transaction::setAnimationDuration(1);
    node->setPosition({10, 0, 0});
    Transaction::commit();
    clock->set(0.5);
    Transaction::begin();
    Transaction::setAnimationDuration(1);
    Transaction::setTimingMode(TimingMode::easeIn);
    node->setPosition({0, 0, 0});
    Transaction::commit();
    // The first animation was half way to 10 when it was replaced, so the new one sets out from 5
    // and the picture does not jump.
    EXPECT_TRUE(near3(node->presentedPosition(), {5, 0, 0}));
    clock->set(1.0);
    // Half way through its second, easeIn has covered a quarter of the way: 5 - 5 × 0.25 = 3.75,
    // where linear timing would show 2.5.
    EXPECT_TRUE(near3(node->presentedPosition(), {3.75f, 0, 0}));

    node->setPosition({7, 7, 7}); // a later plain change ends the animation
    EXPECT_TRUE(near3(node->presentedPosition(), {7, 7, 7}));
}

TEST_F(TransactionTest, CameraLensAnimates)
{
    Camera camera;
    Transaction::lock();
    Transaction::begin();
    Transaction::setAnimationDuration(0.05);
    camera.fieldOfView.set(67.5);
    camera.orthographicScale.set(25);
    Transaction::commit();
    Transaction::unlock();
    EXPECT_DOUBLE_EQ(camera.fieldOfView.value(), 67.5);
    EXPECT_DOUBLE_EQ(camera.fieldOfView.presented(), 60);
    clock->set(0.025);
    // Half of the duration has passed: 60 + 7.5 / 2 = 63.75, and the orthographic scale stands at
    // 13, midway between 1 and 25.
    EXPECT_NEAR(camera.fieldOfView.presented(), 63.75, 1e-9);
    EXPECT_NEAR(camera.orthographicScale.presented(), 13, 1e-9);
    EXPECT_TRUE(camera.fieldOfView.isAnimating());
    clock->set(0.05);
    // An animation counts as ended at exactly its duration, not just after it.
    EXPECT_FALSE(camera.fieldOfView.isAnimating());
}

TEST_F(TransactionTest, CompletionRunsWhenEveryAnimationIncludingNestedOnesHasEnded)
{
    std::vector<std::string> log;
    Transaction::begin();
    Transaction::setAnimationDuration(0.4);
    Transaction::setCompletionBlock([&] { log.push_back("outer"); });
    node->setPosition({1, 0, 0});
    Transaction::begin();
    EXPECT_DOUBLE_EQ(Transaction::animationDuration(), 0.4) << "nested transactions start with the enclosing duration";
    Transaction::setAnimationDuration(0.8);
    Transaction::setCompletionBlock([&] { log.push_back("inner"); });
    node->setOpacity(0.5f);
    Transaction::commit();
    Transaction::commit();

    // The outer transaction's own animation ends here, but its block also waits for the nested
    // one, which runs until 0.8.
    stepTo(0.4);
    EXPECT_TRUE(log.empty());
    stepTo(0.79);
    EXPECT_TRUE(log.empty());
    stepTo(0.8);
    // Both become due in the same update; the nested block runs before the enclosing one.
    EXPECT_EQ(log, (std::vector<std::string>{"inner", "outer"}));
    // Further updates must not run the blocks again.
    stepTo(2);
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(TransactionTest, DisabledAnimationsApplyAtOnceInNestedTransactionsWhateverTheirDuration)
{
    Transaction::begin();
    Transaction::setDisablesAnimations(true);
    Transaction::begin();
    Transaction::setAnimationDuration(0.4);
    EXPECT_TRUE(Transaction::disablesAnimations()) << "nested transactions inherit it";
    // Reads 0 although 0.4 was just set, because disabling overrides the duration.
    EXPECT_EQ(Transaction::animationDuration(), 0);
    node->setPosition({1, 0, 0});
    Transaction::commit();
    Transaction::commit();
    EXPECT_TRUE(near3(node->presentedPosition(), {1, 0, 0}));
    // The setting ends with the transaction that made it.
    EXPECT_FALSE(Transaction::disablesAnimations());

    // Outside it, the same change animates again.
    Transaction::begin();
    Transaction::setAnimationDuration(0.4);
    node->setPosition({2, 0, 0});
    Transaction::commit();
    EXPECT_TRUE(near3(node->presentedPosition(), {1, 0, 0}));
    stepTo(0.4);
    EXPECT_TRUE(near3(node->presentedPosition(), {2, 0, 0}));
}

TEST_F(TransactionTest, CompletionWithNothingToWaitForRunsOnCommit)
{
    bool done = false;
    Transaction::begin();
    Transaction::setAnimationDuration(0.8);
    Transaction::setCompletionBlock([&] { done = true; });
    Transaction::commit();
    // No property changed, so the commit itself runs the block, without an update or a step of the
    // clock.
    EXPECT_TRUE(done);
}

TEST_F(TransactionTest, ImplicitTransactionCoversChangesUntilFlushed)
{
    Transaction::setAnimationDuration(0.5); // no begin: opens the implicit transaction
    bool done = false;
    Transaction::setCompletionBlock([&] { done = true; });
    node->setPosition({0, 2, 0});
    EXPECT_TRUE(near3(node->presentedPosition(), {0, 0, 0}));
    scene.update(); // commits the implicit transaction
    // The duration belonged to the implicit transaction and went with it.
    EXPECT_DOUBLE_EQ(Transaction::animationDuration(), 0);
    node->setOpacity(0.2f);
    EXPECT_FLOAT_EQ(node->presentedOpacity(), 0.2f) << "after the flush changes apply at once";
    // Committing does not complete: the position is still animating until 0.5.
    EXPECT_FALSE(done);
    stepTo(0.5);
    EXPECT_TRUE(done);
    EXPECT_TRUE(near3(node->presentedPosition(), {0, 2, 0}));
}

TEST_F(TransactionTest, ImplicitTransactionCommitsWhenTheEventLoopRuns)
{
    Transaction::setAnimationDuration(0.5);
    EXPECT_DOUBLE_EQ(Transaction::animationDuration(), 0.5);
    // The scene is not updated here, so the commit comes from the event loop alone.
    QCoreApplication::processEvents();
    EXPECT_DOUBLE_EQ(Transaction::animationDuration(), 0);
}

TEST_F(TransactionTest, LockIsRecursiveAndExcludesOtherThreads)
{
    // Taken twice by this thread, so it has to be released twice before another thread gets in.
    Transaction::lock();
    Transaction::lock();
    std::atomic<bool> entered = false;
    std::thread other([&] {
        Transaction::lock();
        entered = true;
        Transaction::unlock();
    });
    // Gives the other thread time to reach the lock; if it starts late, the check below still
    // holds.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(entered);
    Transaction::unlock();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // One of the two locks is still held.
    EXPECT_FALSE(entered);
    Transaction::unlock();
    // Joining has to follow the last unlock, or both threads would wait for each other; it also
    // makes sure the flag has been set before it is read.
    other.join();
    EXPECT_TRUE(entered);
}
