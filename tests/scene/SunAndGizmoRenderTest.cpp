/*
 * Renders small scenes offscreen and judges them by the colours at projected world points. One
 * test expects transform handles to show through the solid box they are attached to; the other
 * places the sun at two times of day and looks for a box's shadow on the side away from it. The
 * manual clock is installed before the base fixture sets up and is moved by hand, so the sun's
 * turn can be finished before a picture is taken.
 */
#include "scene/Sun.h"
#include "scene/TransformGizmos.h"

#include "../platform/scene/render/RenderTesting.h"

#include "platform/scene/SceneClock.h"
#include "platform/scene/render/SceneView.h"


#include <gtest/gtest.h>

namespace {

// Scenes with the program's sun and transform handles, rendered offscreen on a manual clock.
class SunAndGizmoRenderTest : public OffscreenRenderTest {
protected:
    void SetUp() override
    {
        scene::SceneClock::install(clock);
        OffscreenRenderTest::SetUp();
    }
    // The installed clock is shared by the process, so it is taken out again for the tests that
    // follow.
    void TearDown() override { scene::SceneClock::install(nullptr); }

    std::shared_ptr<scene::ManualSceneClock> clock = std::make_shared<scene::ManualSceneClock>();
};

TEST_F(SunAndGizmoRenderTest, HandlesStayVisibleThroughABoxThatHidesTheirBase)
{
    addLight(scene::Light::Type::directional, {-0.5f, 0.3f, 0});
    auto target = add(scene::Primitives::box(2, 2, 2), {0, 0, 0}, material({0.5f, 0.5f, 0.5f, 1}));
    lookAt({0, 0, 6}, {0, 0, 0});

    scene::render::SceneView view;
    view.setScene(scene);
    TransformGizmos gizmos;
    gizmos.attach(&view, target);
    for (const auto &handle : {gizmos.xAxis(), gizmos.yAxis(), gizmos.zAxis()})
        handle->setScale(glm::vec3(4)); // shafts 0.12 thick
    gizmos.zAxis()->setHidden(true);    // its arrow points at the camera and would cover the others

    const QImage image = snapshot();
    // Inside the box, half way out along x and y: covered by its front face, drawn anyway.
    const QColor xShaft = pixelAt(image, {0.5f, 0, 0});
    // The box is grey, with equal channels, so a hidden shaft would give a ratio near 1. A factor
    // of 2 shows that the red handle is drawn on top.
    EXPECT_GT(xShaft.red(), 2 * xShaft.green()) << xShaft.name().toStdString();
    EXPECT_GT(xShaft.red(), 2 * xShaft.blue()) << xShaft.name().toStdString();
    const QColor yShaft = pixelAt(image, {0, 0.5f, 0});
    EXPECT_GT(yShaft.green(), 2 * yShaft.red()) << yShaft.name().toStdString();
    // Beside the shafts the box shows grey.
    const QColor box = pixelAt(image, {-0.5f, -0.5f, 1});
    EXPECT_LT(std::abs(box.red() - box.green()), 12) << box.name().toStdString();
}

TEST_F(SunAndGizmoRenderTest, ABoxShadowFallsAwayFromTheSun)
{
    add(scene::Primitives::box(40, 0.1f, 40), {0, -0.05f, 0}, material({0.7f, 0.7f, 0.7f, 1}));
    add(scene::Primitives::box(1, 2, 1), {0, 1, 0}, material({0.6f, 0.3f, 0.2f, 1}));
    const auto sun = Sun::make();
    sun->sunLightNode()->light()->intensity = 1000; // the environment sets the sun's brightness
    scene->rootNode()->addChild(sun);
    // Slightly off the vertical: a view straight down would be parallel to a y-up vector, which
    // leaves the picture's sideways direction undefined.
    lookAt({0, 14, 0.01f}, {0, 0, 0});

    struct Time {
        const char *what;
        QDateTime when;
    };
    const QDate midsummer(2021, 6, 21);
    std::vector<glm::vec3> shadowDirections;
    for (const Time &time : {Time{"morning", QDateTime(midsummer, QTime(7, 0), Qt::UTC)},
                             Time{"afternoon", QDateTime(midsummer, QTime(16, 0), Qt::UTC)}}) {
        SCOPED_TRACE(time.what);
        sun->positionSun(time.when, 51.5, 0);
        // Longer than the sun's turn of 0.4 s, so the picture shows its final direction.
        clock->advance(1);
        const glm::vec3 towardsSun = sun->sunLightNode()->worldPosition();
        ASSERT_GT(towardsSun.y, 0);
        const glm::vec3 away = -glm::normalize(glm::vec3(towardsSun.x, 0, towardsSun.z));
        shadowDirections.push_back(away);

        const QImage image = snapshot(scene::render::AntialiasingMode::none, clock->now());
        // Two units from the centre is clear of the box, whose corners reach about 0.7. The sun
        // stands about 27° high in the morning and 37° in the afternoon, so a box 2 high throws a
        // shadow roughly 3.9 and 2.7 long, and this point lies in it both times.
        const double shaded = luminance(pixelAt(image, away * 2.0f));
        const double lit = luminance(pixelAt(image, -away * 2.0f));
        EXPECT_LT(shaded, lit * 0.6) << shaded << " vs " << lit;
    }
    EXPECT_LT(glm::dot(shadowDirections[0], shadowDirections[1]), 0); // the shadow swung round
}

} // namespace
