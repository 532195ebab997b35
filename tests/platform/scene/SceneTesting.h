/*
 * Shared support for the scene tests: a fixture that puts scene time under the test's control, and
 * comparisons that report both values when they fail.
 */
#pragma once

#include "platform/scene/SceneClock.h"
#include "platform/scene/Transaction.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <gtest/gtest.h>

#include <memory>

// Runs each test on a manual scene clock starting at 0 and restores the real-time clock afterwards.
class SceneClockTest : public ::testing::Test {
protected:
    void SetUp() override { scene::SceneClock::install(clock); }
    void TearDown() override
    {
        // Commits an implicit transaction the test left open while the manual clock is still
        // installed, so that it does not reach into the next test.
        scene::Transaction::flush();
        scene::SceneClock::install(nullptr);
    }

    std::shared_ptr<scene::ManualSceneClock> clock = std::make_shared<scene::ManualSceneClock>();
};

inline ::testing::AssertionResult near3(const glm::vec3 &actual, const glm::vec3 &expected, float tolerance = 1e-4f)
{
    // The tolerance applies to each component, not to the distance; a NaN compares false and so
    // fails.
    if (glm::all(glm::lessThanEqual(glm::abs(actual - expected), glm::vec3(tolerance))))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not ("
                                         << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

// Same rotation (q and -q are the same turn).
inline ::testing::AssertionResult sameRotation(const glm::quat &a, const glm::quat &b, float tolerance = 1e-4f)
{
    // For unit quaternions the dot product is the cosine of half the angle between them, so the
    // default tolerance admits about 0.028 radians.
    if (std::abs(std::abs(glm::dot(a, b)) - 1) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "rotations differ: (" << a.x << ", " << a.y << ", " << a.z << ", " << a.w
                                         << ") vs (" << b.x << ", " << b.y << ", " << b.z << ", " << b.w << ")";
}
