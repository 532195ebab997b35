/*
 * Checks the spring formula on its own, then AnimatedValue driven by a hand-stepped clock. No real
 * time passes: values move only when a test advances the ManualScheduler, so each expectation
 * follows from the total time advanced so far.
 */
#include "tests/support/ManualScheduler.h"

#include "ui-kit/AnimatedValue.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace std::chrono_literals;

TEST(Spring, SettlesAndOvershootsByItsDamping)
{
    const Spring bouncy{0.1, 0.4};
    const Spring critical{0.36, 1.0};
    const Spring heavy{0.36, 1.5};
    double lowest = 1;
    // The state {1, 0} is one unit from the target and at rest; a negative displacement means the
    // target was passed.
    for (int i = 1; i <= 100; ++i)
        lowest = std::min(lowest, bouncy.advance({1, 0}, i * 0.002).displacement);
    EXPECT_LT(lowest, -0.1); // overshoots the target
    for (const Spring &s : {critical, heavy}) {
        for (int i = 1; i <= 200; ++i)
            EXPECT_GE(s.advance({1, 0}, i * 0.005).displacement, 0); // never crosses it
        EXPECT_LT(std::abs(s.advance({1, 0}, 3).displacement), 1e-3);
    }
    // Stepping in pieces equals one step: the state carries the motion.
    const Spring::State half = bouncy.advance({1, 0}, 0.05);
    EXPECT_NEAR(bouncy.advance(half, 0.05).displacement, bouncy.advance({1, 0}, 0.1).displacement, 1e-9);
    EXPECT_NEAR(heavy.advance(heavy.advance({1, 2}, 0.1), 0.1).velocity, heavy.advance({1, 2}, 0.2).velocity, 1e-9);
}

class AnimatedValueTest : public ::testing::Test {
protected:
    // Declared before value, which is constructed with it and must be destroyed first.
    ManualScheduler clock;
    AnimatedValue value{0, nullptr, clock};
};

TEST_F(AnimatedValueTest, LinearReachesTheTargetAtItsDuration)
{
    value.animate(10, Animation::linear(1.2));
    clock.advance(600ms);
    // 600 ms is half of 1.2 s, so about half of 10; the tolerance leaves room for frame steps.
    EXPECT_NEAR(value.value(), 5, 0.2);
    clock.advance(700ms);
    EXPECT_EQ(value.value(), 10);
    EXPECT_FALSE(value.isAnimating());
    // A finished animation must leave no callback waiting on the clock.
    EXPECT_EQ(clock.pendingCount(), 0u);
}

TEST_F(AnimatedValueTest, RepeatingRestartsOrReverses)
{
    value.setValue(359);
    value.animate(0, Animation::linear(1.2).repeatForever(false));
    // 1190 of 1200 ms leaves about 359 * 10 / 1200 = 3.
    clock.advance(1190ms);
    EXPECT_LT(value.value(), 10);
    // Now 1210 ms in, 10 ms into the second turn, so about 356.
    clock.advance(20ms);
    EXPECT_GT(value.value(), 350); // back to the start of the next turn
    EXPECT_TRUE(value.isAnimating());

    AnimatedValue bounce(0, nullptr, clock);
    bounce.animate(1, Animation::linear(1).repeatForever(true));
    // One second up and half a second back gives 0.5; at 1.9 s in total, 0.1 is left.
    clock.advance(1500ms);
    EXPECT_NEAR(bounce.value(), 0.5, 0.05);
    clock.advance(400ms);
    EXPECT_NEAR(bounce.value(), 0.1, 0.05); // on the way back
}

TEST_F(AnimatedValueTest, SpringRetargetKeepsItsVelocity)
{
    value.animate(1, Animation::spring(0.36, 0.68));
    clock.advance(48ms);
    const double before = value.value();
    // The spring must have moved, or there would be no velocity for the retarget to keep.
    ASSERT_GT(before, 0);
    value.animate(0, Animation::spring(0.36, 0.68));
    clock.advance(16ms);
    EXPECT_GT(value.value(), before); // still moving up for a moment
    clock.advance(2s);
    EXPECT_EQ(value.value(), 0);
    EXPECT_FALSE(value.isAnimating());
}

TEST_F(AnimatedValueTest, SetValueJumpsAndStops)
{
    int changes = 0;
    QObject::connect(&value, &AnimatedValue::valueChanged, [&] { ++changes; });
    value.animate(1, Animation::linear(1));
    value.setValue(0.25);
    clock.advance(2s);
    EXPECT_EQ(value.value(), 0.25);
    // The one change is the jump itself; a further step of the replaced animation would raise the
    // count.
    EXPECT_EQ(changes, 1);
}
