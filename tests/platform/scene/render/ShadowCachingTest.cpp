#include "RenderTesting.h"

#include "platform/scene/render/Renderer.h"

#include <QColor>
#include <QImage>

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace {

// A post on a floor under a high sun, seen from the side of its shadow.
class ShadowCachingTest : public OffscreenRenderTest {
protected:
    void SetUp() override
    {
        OffscreenRenderTest::SetUp();
        lookAt({6, 3, 0}, {0, 0, 0});
        add(scene::Primitives::box(8, 0.1f, 8), {0, -0.05f, 0}, material({0.6f, 0.6f, 0.6f, 1}));
        post = add(scene::Primitives::box(0.5f, 2, 0.5f), {0, 1, 0}, material({0.3f, 0.5f, 0.8f, 1}));
        sun = addLight(scene::Light::Type::directional, {glm::radians(-60.0f), 0, 0}, 1200);
        sun->light()->castsShadow = true;
        sun->light()->shadowCascadeCount = 2;
    }

    int drawsAfterFrame()
    {
        snapshot();
        return renderer->renderer().shadowMapDrawCount();
    }

    scene::Node::Ptr post;
    scene::Node::Ptr sun;
};

} // namespace

TEST_F(ShadowCachingTest, TheMapIsDrawnAgainOnlyWhenLightCastersOrTheCoveredViewChange)
{
    ASSERT_EQ(drawsAfterFrame(), 1);
    const struct {
        const char *change;
        std::function<void()> apply;
        bool redraws;
    } steps[] = {
        {"nothing", [] {}, false},
        {"a material", [&] { post->geometry()->materials.front()->diffuse.contents = glm::vec4(1, 0, 0, 1); }, false},
        {"camera turned slightly",
         [&] {
             lookAt({6, 3, 0}, {0, 0, 0.05f});
         },
         false},
        {"camera moved far",
         [&] {
             lookAt({12, 6, 14}, {6, 0, 8});
         },
         true},
        {"camera back",
         [&] {
             lookAt({6, 3, 0}, {0, 0, 0});
         },
         true},
        {"caster moved",
         [&] {
             post->setPosition({1, 1, 0});
         },
         true},
        {"sun turned",
         [&] {
             sun->setEulerAngles({glm::radians(-50.0f), 0.3f, 0});
         },
         true},
        {"caster stops casting", [&] { post->setCastsShadow(false); }, true},
    };
    int draws = 1;
    for (const auto &step : steps) {
        SCOPED_TRACE(step.change);
        step.apply();
        const int now = drawsAfterFrame();
        EXPECT_EQ(now, step.redraws ? draws + 1 : draws);
        draws = now;
    }
}

TEST_F(ShadowCachingTest, TheShadowFollowsAMovedCaster)
{
    // The sun shines down and towards -z: the post's shadow falls there.
    const glm::vec3 shadowed{0, 0, -0.6f};
    const double before = luminance(pixelAt(snapshot(), shadowed));
    post->setPosition({-2.5f, 1, 0});
    const double after = luminance(pixelAt(snapshot(), shadowed));
    EXPECT_GT(after, before + 0.1);
}

TEST_F(ShadowCachingTest, AWalkRedrawsOnlyTheCascadesItLeavesAndDrawsTheShadowAsAFreshMapWould)
{
    snapshot();
    // Steps towards the post, until its shadow lies in the near cascade: that cascade's cover is
    // left behind long before the far one's.
    int redrawingFrames = 0, cascadesDrawn = 0;
    for (int step = 1; step <= 16; ++step) {
        const float walked = 0.3f * float(step);
        lookAt({6 - walked, 3 - walked * 0.5f, 0}, {0, 0, 0});
        snapshot();
        const int drawn = renderer->renderer().statistics().shadowCascadesDrawn;
        redrawingFrames += drawn > 0;
        cascadesDrawn += drawn;
    }
    EXPECT_GT(redrawingFrames, 0);
    EXPECT_LT(cascadesDrawn, 2 * redrawingFrames);

    // The map drawn piecemeal shades the view as a map fitted whole to it does.
    const QImage walked = snapshot();
    scene::render::OffscreenRenderer fresh;
    fresh.scene = scene;
    fresh.pointOfView = camera;
    const QImage whole = fresh.snapshot(0, size, scene::render::AntialiasingMode::none);
    int differing = 0;
    for (int y = 0; y < walked.height(); ++y)
        for (int x = 0; x < walked.width(); ++x) {
            const QColor a = walked.pixelColor(x, y), b = whole.pixelColor(x, y);
            differing += std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                                   std::abs(a.blue() - b.blue())})
                         > 8;
        }
    EXPECT_LT(differing, walked.width() * walked.height() / 100);
    EXPECT_NEAR(luminance(pixelAt(walked, {0, 0, -0.6f})), luminance(pixelAt(whole, {0, 0, -0.6f})), 0.02);
}

TEST_F(ShadowCachingTest, AMapPreparedAheadLeavesTheFrameThatFirstDrawsItNoStorageToAllocate)
{
    renderer->renderer().prepareShadowMap(*scene);
    const QImage prepared = snapshot();
    EXPECT_EQ(renderer->renderer().shadowMapDrawCount(), 1);
    EXPECT_EQ(renderer->renderer().statistics().shadowMapsMade, 0);

    // A renderer whose first frame draws the map makes its storage then, and draws the same picture.
    scene::render::OffscreenRenderer fresh;
    fresh.scene = scene;
    fresh.pointOfView = camera;
    const QImage made = fresh.snapshot(0, size, scene::render::AntialiasingMode::none);
    EXPECT_EQ(fresh.renderer().statistics().shadowMapsMade, 1);
    EXPECT_EQ(prepared, made);
}
