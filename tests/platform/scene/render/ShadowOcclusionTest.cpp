#include "RenderTesting.h"

#include "platform/scene/render/Renderer.h"

#include <QImage>

namespace {

// A floor with a roof over part of it under a high sun, and a post that casts a shadow where the
// roof leaves the light a way to it.
class ShadowOcclusionTest : public OffscreenRenderTest {
protected:
    void SetUp() override
    {
        OffscreenRenderTest::SetUp();
        lookAt({7, 7, 1}, {0, 1, 0});
        add(scene::Primitives::box(8, 0.1f, 8), {0, -0.05f, 0}, material({0.6f, 0.6f, 0.6f, 1}));
        add(scene::Primitives::box(4, 0.1f, 4), {0, 3, 0}, material({0.7f, 0.5f, 0.4f, 1}));
        auto sun = addLight(scene::Light::Type::directional, {glm::radians(-60.0f), 0.3f, 0}, 1200);
        sun->light()->castsShadow = true;
    }

    int hiddenCasters() const { return renderer->renderer().statistics().shadowCastersHidden; }

    static int differingPixels(const QImage &a, const QImage &b)
    {
        int differing = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                differing += a.pixel(x, y) != b.pixel(x, y);
        return differing;
    }
};

} // namespace

TEST_F(ShadowOcclusionTest, ACasterHiddenFromTheLightIsLeftOutAndOneItCanSeeCastsItsShadow)
{
    const struct {
        const char *post;
        glm::vec3 size;
        glm::vec3 position;
        bool hidden;
    } cases[] = {
        {"under the middle of the roof", {0.4f, 1, 0.4f}, {0, 0.5f, 0}, true},
        {"poking through the roof", {0.4f, 4, 0.4f}, {0, 2, 0}, false},
        {"under the roof's edge", {0.4f, 2.5f, 0.4f}, {1.9f, 1.25f, 1.9f}, false},
        {"beside the roof", {0.4f, 1, 0.4f}, {3, 0.5f, 0}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.post);
        const auto post = add(scene::Primitives::box(c.size.x, c.size.y, c.size.z), c.position,
                              material({0.3f, 0.5f, 0.8f, 1}));
        // Each side of the box is a caster of its own.
        const int sides = int(post->geometry()->elementBoxes().size());
        const QImage casting = snapshot();
        if (c.hidden)
            EXPECT_EQ(hiddenCasters(), sides);
        else
            EXPECT_LT(hiddenCasters(), sides);
        post->setCastsShadow(false);
        const QImage notCasting = snapshot();
        EXPECT_EQ(hiddenCasters(), 0);
        // A caster left out changes nothing; any other casts a shadow that shows.
        if (c.hidden)
            EXPECT_EQ(differingPixels(casting, notCasting), 0);
        else
            EXPECT_GT(differingPixels(casting, notCasting), 10);
        post->removeFromParent();
    }
}
