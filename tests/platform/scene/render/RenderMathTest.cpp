#include "platform/scene/Camera.h"
#include "platform/scene/Primitives.h"
#include "platform/scene/render/ApertureSamples.h"
#include "platform/scene/render/CircleOfConfusion.h"
#include "platform/scene/render/SceneCollector.h"
#include "platform/scene/render/ShadowCascades.h"
#include "platform/scene/render/ShadowMap.h"
#include "platform/scene/TangentGenerator.h"

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <gtest/gtest.h>

using namespace scene::render;
using scene::BoundingBox;

namespace {

BoundingBox box(const glm::vec3 &min, const glm::vec3 &max)
{
    BoundingBox result;
    result.add(min);
    result.add(max);
    return result;
}

} // namespace

TEST(ShadowCascadesTest, SlicesCoverTheViewUpToTheEndOfTheScene)
{
    const glm::mat4 view = glm::lookAt(glm::vec3(0, 2, 10), glm::vec3(0, 0, 0), glm::vec3(0, 1, 0));
    const glm::mat4 projection = glm::perspective(glm::radians(60.0f), 1.5f, 0.1f, 1000.0f);
    const BoundingBox scene = box({-5, 0, -5}, {5, 3, 5});
    const auto cascades = fitShadowCascades(view, projection, 0.1f, 1000, {0.3f, -1, 0.2f}, scene, 3, 1024);

    ASSERT_EQ(cascades.size(), 3u);
    EXPECT_LT(cascades[0].end, cascades[1].end);
    EXPECT_LT(cascades[1].end, cascades[2].end);
    EXPECT_LT(cascades[2].end, 20.0f); // ends with the scene, not at the far plane
    EXPECT_LT(cascades[0].texelWorld, cascades[2].texelWorld);

    // Every corner of the scene that lies in the last slice's reach maps into the shadow map.
    for (const glm::vec3 p : {glm::vec3(0, 0, 0), glm::vec3(4, 0, 4), glm::vec3(-4, 3, -4)}) {
        const float depth = -(view * glm::vec4(p, 1)).z;
        const auto &cascade = *std::find_if(cascades.begin(), cascades.end(),
                                            [depth](const ShadowCascade &c) { return depth < c.end; });
        const glm::vec4 mapped = cascade.matrix * glm::vec4(p, 1);
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_GE(mapped[axis], 0.0f) << p.x << "," << p.y << "," << p.z;
            EXPECT_LE(mapped[axis], 1.0f) << p.x << "," << p.y << "," << p.z;
        }
    }
}

TEST(ShadowCascadesTest, AnEmptySceneHasNoCascades)
{
    EXPECT_TRUE(fitShadowCascades(glm::mat4(1), glm::perspective(1.0f, 1.0f, 0.1f, 10.0f), 0.1f, 10, {0, -1, 0},
                                  BoundingBox{}, 2, 512)
                    .empty());
}

TEST(ShadowMapTest, SizeIsCappedByTheDriverAndTheMemoryBudget)
{
    struct Case {
        int requested, cascades, maxTexture, expected;
    };
    for (const Case c : {Case{0, 1, 16384, ShadowMap::defaultSize}, Case{1024, 2, 16384, 1024},
                         Case{8000, 2, 16384, 4096}, Case{8000, 1, 2048, 2048}, Case{8000, 4, 16384, 2896}})
        EXPECT_EQ(ShadowMap::cappedSize(c.requested, c.cascades, c.maxTexture), c.expected)
            << c.requested << " x" << c.cascades;
}

TEST(TangentGeneratorTest, TangentsFollowTheTextureAxes)
{
    // The plane faces +z; u grows along +x and v up the image (along +y).
    const scene::MeshData mesh = scene::Primitives::plane(2, 2)->mesh();
    const auto tangents = generateTangents(mesh, mesh.normals);
    ASSERT_EQ(tangents.size(), mesh.positions.size());
    for (const auto &t : tangents) {
        EXPECT_NEAR(t.x, 1, 1e-4);
        EXPECT_NEAR(t.y, 0, 1e-4);
        EXPECT_NEAR(t.z, 0, 1e-4);
        EXPECT_EQ(t.w, 1.0f); // the bitangent n x t = +y follows v
    }
}

TEST(TangentGeneratorTest, MeshWithoutTextureCoordinatesGetsPerpendicularTangents)
{
    scene::MeshData mesh = scene::Primitives::sphere(1, 8)->mesh();
    mesh.texcoords.clear();
    const auto tangents = generateTangents(mesh, mesh.normals);
    for (std::size_t i = 0; i < tangents.size(); ++i)
        EXPECT_NEAR(glm::dot(glm::vec3(tangents[i]), mesh.normals[i]), 0, 1e-4);
}

TEST(SceneCollectorTest, SkipsHiddenAndInvisibleGeometryAndSortsTransparentFarToNear)
{
    auto root = scene::Node::make();
    const auto place = [&root](const glm::vec3 &at, float transparency) {
        auto geometry = scene::Primitives::plane(1, 1);
        geometry->materials.front()->transparency = transparency;
        auto node = scene::Node::make();
        node->setGeometry(geometry);
        node->setPosition(at);
        root->addChild(node);
        return node;
    };
    place({0, 0, -1}, 1);
    const auto near = place({0, 0, -2}, 0.5f);
    const auto far = place({0, 0, -8}, 0.5f);
    place({0, 0, -3}, 1)->setHidden(true);
    place({0, 0, -4}, 1)->setOpacity(0);
    auto parent = place({0, 0, -5}, 1);
    parent->setHidden(true);
    auto hiddenLight = scene::Node::make();
    hiddenLight->setLight(scene::Light::make(scene::Light::Type::omni));
    parent->addChild(hiddenLight);
    // A sun: an invisible pivot whose child carries the light.
    auto pivot = place({0, 0, 0}, 1);
    pivot->setOpacity(0);
    auto sunLight = scene::Node::make();
    sunLight->setLight(scene::Light::make(scene::Light::Type::directional));
    pivot->addChild(sunLight);

    CollectedScene collected = collectScene(root);
    sortFarToNear(collected.transparent, glm::vec3(0));
    EXPECT_EQ(collected.opaque.size(), 1u);
    ASSERT_EQ(collected.transparent.size(), 2u);
    EXPECT_EQ(collected.transparent[0].geometry, far->geometry());
    EXPECT_EQ(collected.transparent[1].geometry, near->geometry());
    EXPECT_FLOAT_EQ(collected.bounds.min.z, -8);
    EXPECT_FLOAT_EQ(collected.bounds.max.z, -1);
    ASSERT_EQ(collected.lights.size(), 1u);
    EXPECT_EQ(collected.lights[0].light, sunLight->light());
}

// Opaque elements are drawn in this order, so that what hides others is drawn first. In a room
// seen from a corner, by the centres of their boxes the floor would come before the rug lying on it
// and the back wall before the chair standing against it.
TEST(SceneCollectorTest, SortsOpaqueSoThatWhatStandsInFrontComesFirst)
{
    auto root = scene::Node::make();
    const auto add = [&root](const scene::Geometry::Ptr &geometry, const glm::vec3 &centre, float pitch = 0) {
        auto node = scene::Node::make();
        node->setGeometry(geometry);
        node->setPosition(centre);
        node->setEulerAngles({pitch, 0, 0});
        root->addChild(node);
        return geometry;
    };
    const float flat = glm::radians(-90.0f);
    const auto floor = add(scene::Primitives::plane(6, 5), {0, 0, 0}, flat);
    const auto rug = add(scene::Primitives::plane(2.6f, 1.9f), {0, 0.005f, -0.3f}, flat);
    const auto backWall = add(scene::Primitives::plane(6, 2.8f), {0, 1.4f, -2.5f});
    const auto chair = add(scene::Primitives::box(0.46f, 0.9f, 0.46f), {-0.4f, 0.45f, -2.2f});
    const auto ball = add(scene::Primitives::box(0.3f, 0.3f, 0.3f), {1.5f, 1.2f, 1.4f});
    CollectedScene collected = collectScene(root);
    sortNearToFar(collected.opaque, {2.3f, 1.55f, 2.1f});

    // Where the geometry's first and last elements were placed.
    const auto span = [&collected](const scene::Geometry::Ptr &geometry) {
        std::pair<std::ptrdiff_t, std::ptrdiff_t> result{-1, -1};
        for (std::ptrdiff_t i = 0; i < std::ssize(collected.opaque); ++i)
            if (collected.opaque[std::size_t(i)].geometry == geometry) {
                result.first = result.first < 0 ? i : result.first;
                result.second = i;
            }
        return result;
    };
    struct Case {
        const char *name;
        scene::Geometry::Ptr before, after;
    };
    for (const Case &c : {Case{"ball before rug", ball, rug}, Case{"rug before floor", rug, floor},
                          Case{"chair before back wall", chair, backWall}, Case{"ball before chair", ball, chair}}) {
        const auto before = span(c.before), after = span(c.after);
        ASSERT_GE(before.first, 0) << c.name;
        ASSERT_GE(after.first, 0) << c.name;
        EXPECT_LT(before.second, after.first) << c.name;
    }
}

TEST(SceneCollectorTest, BoxesOutsideTheViewAreCulled)
{
    const glm::mat4 viewProjection = glm::perspective(glm::radians(60.0f), 1.0f, 0.1f, 100.0f);
    struct Case {
        glm::vec3 min, max;
        bool visible;
    };
    for (const Case c : {Case{{-1, -1, -6}, {1, 1, -4}, true},       // ahead
                         Case{{-1, -1, 4}, {1, 1, 6}, false},        // behind
                         Case{{40, -1, -6}, {42, 1, -4}, false},     // far to the right
                         Case{{-1, -1, -300}, {1, 1, -200}, false},  // beyond the far plane
                         Case{{-50, -50, -10}, {50, 50, 10}, true}}) // around the camera
        EXPECT_EQ(intersectsView(box(c.min, c.max), viewProjection), c.visible) << c.min.x << "," << c.min.z;
}

namespace {

// A lens of the given focal length on the 24 mm sensor.
scene::Camera lens(double focalLength, double fStop, double focusDistance)
{
    scene::Camera camera;
    camera.fieldOfView = 2 * std::atan(CircleOfConfusion::sensorHeight / 2 / focalLength) * 180 / M_PI;
    camera.fStop = fStop;
    camera.focusDistance = focusDistance;
    return camera;
}

} // namespace

TEST(CircleOfConfusionTest, ThinLensBlurGrowsAwayFromTheFocusPlane)
{
    // 50 mm at f/2 focused at 2 m: a point at infinity makes a disc of f^2 / (N (S - f)) = 0.641 mm,
    // 13.35 pixels in radius on an image 1000 pixels high.
    const CircleOfConfusion blur = CircleOfConfusion::of(lens(0.05, 2, 2), 1000);
    EXPECT_NEAR(blur.radiusAtInfinity, 13.35, 0.01);
    EXPECT_NEAR(blur.radius(2), 0, 1e-9);
    EXPECT_NEAR(blur.radius(4), 13.35 / 2, 0.01);
    EXPECT_NEAR(blur.radius(1), -13.35, 0.01); // in front of the focus plane, as much as infinity behind it
    EXPECT_LT(blur.radius(0.5), blur.radius(1));

    // The aperture's diameter is f / N: half the f-stop, twice the blur; twice the image, twice the pixels.
    EXPECT_NEAR(CircleOfConfusion::of(lens(0.05, 1, 2), 1000).radiusAtInfinity, 2 * 13.35, 0.02);
    EXPECT_NEAR(CircleOfConfusion::of(lens(0.05, 2, 2), 2000).radiusAtInfinity, 2 * 13.35, 0.02);
    // A longer lens blurs more at the same f-stop.
    EXPECT_GT(CircleOfConfusion::of(lens(0.1, 2, 2), 1000).radiusAtInfinity, 4 * 13.35);
}

TEST(CircleOfConfusionTest, ValuesOutsideTheLensRangeStayFinite)
{
    struct Case {
        double fStop, focusDistance;
    };
    // The drawer's sliders reach an f-stop of 1e-19 and a focus distance of 0.
    for (const Case c : {Case{1e-19, 2.5}, Case{0, 2.5}, Case{-1, 2.5}, Case{5.6, 0}, Case{5.6, -3}}) {
        const CircleOfConfusion blur = CircleOfConfusion::of(lens(0.05, c.fStop, c.focusDistance), 720);
        EXPECT_TRUE(std::isfinite(blur.radiusAtInfinity)) << c.fStop << " " << c.focusDistance;
        EXPECT_GT(blur.radiusAtInfinity, 0) << c.fStop << " " << c.focusDistance;
        EXPECT_GT(blur.focusDistance, 0.05) << "focus beyond the focal length";
        EXPECT_TRUE(std::isfinite(blur.radius(10)));
    }
}

TEST(ApertureSamplesTest, RingsFillTheBladePolygon)
{
    for (const int blades : {3, 5, 6, 9, 16}) {
        const auto samples = apertureSamples(blades, 4);
        ASSERT_EQ(samples.size(), 1u + 8 * (1 + 2 + 3 + 4)) << blades;
        EXPECT_EQ(samples.front(), glm::vec3(0));
        // Each point lies on the polygon of its scale: inside every edge's half plane, on one edge.
        const float apothem = std::cos(float(M_PI) / float(blades));
        for (const auto &s : samples) {
            float reach = 0;
            for (int edge = 0; edge < blades; ++edge) {
                const float angle = float(M_PI) / 2 + 2 * float(M_PI) * (float(edge) + 0.5f) / float(blades);
                reach = std::max(reach, glm::dot(glm::vec2(s), glm::vec2(std::cos(angle), std::sin(angle))) / apothem);
            }
            EXPECT_NEAR(reach, s.z, 1e-4) << blades << " blades at " << s.x << "," << s.y;
        }
    }
}

TEST(ApertureSamplesTest, MoreBladesMakeARounderRim)
{
    // How far in the rim comes, against a circle of radius 1: the polygon's apothem.
    const auto nearestRim = [](int blades) {
        float nearest = 1;
        for (const auto &s : apertureSamples(blades, 3))
            if (s.z == 1.0f)
                nearest = std::min(nearest, glm::length(glm::vec2(s)));
        return nearest;
    };
    EXPECT_NEAR(nearestRim(3), 0.5f, 0.05f);
    EXPECT_NEAR(nearestRim(6), 0.866f, 0.03f);
    EXPECT_GT(nearestRim(16), 0.97f);
    EXPECT_LT(nearestRim(3), nearestRim(5));
    EXPECT_LT(nearestRim(5), nearestRim(8));
    // Out-of-range counts are kept to a triangle and to 32 blades.
    EXPECT_EQ(apertureSamples(0, 2), apertureSamples(3, 2));
    EXPECT_EQ(apertureSamples(100, 2), apertureSamples(32, 2));
    // The rim has a corner straight up.
    const auto triangle = apertureSamples(3, 1);
    EXPECT_TRUE(std::any_of(triangle.begin(), triangle.end(),
                            [](const glm::vec3 &s) { return glm::length(glm::vec2(s) - glm::vec2(0, 1)) < 1e-5f; }));
}
