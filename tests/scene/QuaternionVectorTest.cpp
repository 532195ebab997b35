#include "scene/Quaternion.h"
#include "scene/VectorMath.h"

#include <gtest/gtest.h>

#include <glm/gtc/constants.hpp>

#include <cmath>

namespace {

// glm::quat takes w first; these tests name the components x, y, z, w.
glm::quat xyzw(float x, float y, float z, float w)
{
    return glm::quat(w, x, y, z);
}

void expectNear(const glm::quat &actual, const glm::quat &expected, float tolerance = 1e-6f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
    EXPECT_NEAR(actual.w, expected.w, tolerance);
}

void expectNear(const glm::vec3 &actual, const glm::vec3 &expected, float tolerance = 1e-6f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

const glm::quat identity = xyzw(0, 0, 0, 1);

} // namespace

TEST(Quaternion, NormalizedFallsBackToTheIdentityBelowTheMinimumLength)
{
    EXPECT_EQ(quaternion::normalized(xyzw(0, 0, 0, 0)), identity);
    EXPECT_EQ(quaternion::normalized(xyzw(0, 0, 0, 2)), identity);
    EXPECT_EQ(quaternion::normalized(xyzw(1e-17f, 0, 0, 0)), identity);
    EXPECT_EQ(quaternion::normalized(xyzw(NAN, 0, 0, 1)), identity);
    expectNear(quaternion::normalized(xyzw(1, 1, 1, 1)), xyzw(0.5f, 0.5f, 0.5f, 0.5f));
    expectNear(quaternion::normalized(xyzw(1e-10f, 0, 0, 0)), xyzw(1, 0, 0, 0));
}

TEST(Quaternion, FromAngleAxisTakesDegreesAndNormalisesTheAxis)
{
    const float half = std::sqrt(0.5f);
    expectNear(quaternion::fromAngleAxis(90, glm::vec3(0, 2, 0)), xyzw(0, half, 0, half));
    expectNear(quaternion::fromAngleAxis(180, glm::vec3(0, 0, -1)), xyzw(0, 0, -1, 0));
    EXPECT_EQ(quaternion::fromAngleAxis(90, glm::vec3(0)), identity);
    EXPECT_EQ(quaternion::fromAngleAxis(0, glm::vec3(1, 0, 0)), identity);
}

TEST(Quaternion, RotateUsesTheRotationMatrixWithoutNormalising)
{
    expectNear(quaternion::rotate(xyzw(0, 0.7071068f, 0, 0.7071068f), glm::vec3(0, 0, 1)), glm::vec3(1, 0, 0));

    const glm::quat q = xyzw(0.3f, -0.7f, 1.1f, 2.0f); // deliberately not a unit quaternion
    const glm::vec3 v(0.5f, -2, 3);
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    const glm::vec3 expected(
        (1 - 2 * y * y - 2 * z * z) * v.x + (2 * x * y - 2 * z * w) * v.y + (2 * x * z + 2 * y * w) * v.z,
        (2 * x * y + 2 * z * w) * v.x + (1 - 2 * x * x - 2 * z * z) * v.y + (2 * y * z - 2 * x * w) * v.z,
        (2 * x * z - 2 * y * w) * v.x + (2 * y * z + 2 * x * w) * v.y + (1 - 2 * x * x - 2 * y * y) * v.z);
    expectNear(quaternion::rotate(q, v), expected, 1e-4f);
}

// The operations taken from glm follow the scene's conventions.
TEST(Quaternion, GlmProductAndEulerConstructionMatchTheSceneConventions)
{
    const glm::quat a = xyzw(0.1f, 0.2f, 0.3f, 0.9f);
    const glm::quat b = xyzw(-0.4f, 0.5f, 0.2f, 0.7f);
    const glm::quat hamilton = xyzw(
        a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
        a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z);
    expectNear(a * b, hamilton);
    EXPECT_EQ(a * identity, a);
    EXPECT_EQ(identity * a, a);
    const glm::vec3 v(1, 2, 3);
    const glm::quat ua = glm::normalize(a), ub = glm::normalize(b);
    expectNear(quaternion::rotate(ua * ub, v), quaternion::rotate(ua, quaternion::rotate(ub, v)), 1e-5f);

    const float ea = 0.3f, eb = -1.1f, ec = 2.0f;
    const float sa = std::sin(ea / 2), ca = std::cos(ea / 2), sb = std::sin(eb / 2), cb = std::cos(eb / 2),
                sc = std::sin(ec / 2), cc = std::cos(ec / 2);
    expectNear(glm::quat(glm::vec3(ea, eb, ec)), xyzw(sa * cb * cc - ca * sb * sc, ca * sb * cc + sa * cb * sc,
                                                      ca * cb * sc - sa * sb * cc, ca * cb * cc + sa * sb * sc));
}

TEST(VectorMath, NormalizedKeepsAZeroVectorAndAngleStaysDefinedForParallelVectors)
{
    EXPECT_EQ(vector_math::normalized(glm::vec3(0)), glm::vec3(0));
    expectNear(vector_math::normalized(glm::vec3(3, 0, 4)), glm::vec3(0.6f, 0, 0.8f));
    EXPECT_NEAR(vector_math::angle(vector_math::unitX, glm::vec3(0, 5, 0)), glm::half_pi<float>(), 1e-6f);
    EXPECT_NEAR(vector_math::angle(vector_math::unitX, -vector_math::unitX), glm::pi<float>(), 1e-6f);
    // Rounding puts several of these cosines just above 1.
    for (const glm::vec3 v : {glm::vec3(0.1f, 0.7f, 0.3f), glm::vec3(1, 1, 1), glm::vec3(-3.3f, 0.01f, 7)}) {
        for (const float k : {1.0f, 3.0f, 0.37f}) {
            const float angle = vector_math::angle(v * k, v);
            EXPECT_FALSE(std::isnan(angle));
            EXPECT_NEAR(angle, 0.0f, 1e-3f);
        }
    }
}

TEST(VectorMath, WorldDirectionFollowsTheNodesWorldOrientation)
{
    auto parent = scene::Node::make();
    parent->setOrientation(glm::angleAxis(glm::half_pi<float>(), vector_math::unitY));
    auto node = scene::Node::make();
    parent->addChild(node);
    node->setOrientation(glm::angleAxis(glm::half_pi<float>(), vector_math::unitX));

    expectNear(vector_math::worldDirection(*parent, vector_math::unitZ), glm::vec3(1, 0, 0));
    expectNear(vector_math::worldDirection(*parent, -vector_math::unitX), glm::vec3(0, 0, 1));
    expectNear(vector_math::worldDirection(*node, vector_math::unitY), glm::vec3(1, 0, 0), 1e-5f);
    expectNear(vector_math::worldDirection(*node, -vector_math::unitZ), glm::vec3(0, 1, 0), 1e-5f);
}
