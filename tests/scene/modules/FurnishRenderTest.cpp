#include "scene/modules/MaterialPostProcessing.h"

#include "../../platform/scene/render/RenderTesting.h"

#include "platform/scene/Geometry.h"

#include "tests/support/QtWait.h"

#include <QObject>

namespace {

// What post-processed and painted surfaces look like when drawn (Mesa under Xvfb).
using FurnishRenderTest = OffscreenRenderTest;

TEST_F(FurnishRenderTest, PostProcessedGlassShowsWhatLiesBehindIt)
{
    add(scene::Primitives::plane(6, 6), {0, 0, -2}, unlit({0.9f, 0.1f, 0.1f, 1}));
    auto glass = material({0.8f, 0.8f, 0.8f, 1});
    glass->name = "GLASS_Window";
    const scene::Node::Ptr pane = add(scene::Primitives::plane(2, 2), {0, 0, 0}, glass);
    addLight(scene::Light::Type::directional, {-0.6f, 0.3f, 0});
    lookAt({0, 0, 3}, {0, 0, 0});

    MaterialPostProcessing processing(MaterialPostProcessing::GrassFiles{});
    QObject context;
    bool done = false;
    processing.process(pane, &context, [&] { done = true; });
    ASSERT_TRUE(waitFor([&] { return done; }));

    // Through the pane the red wall shows, barely dimmed: glass, not a black or grey sheet.
    const QColor through = pixelAt(snapshot(), {0, 0, 0});
    const QColor beside = pixelAt(snapshot(), {1.6f, 0, -2});
    EXPECT_GT(through.red(), 150);
    EXPECT_LT(through.green(), 90);
    EXPECT_NEAR(through.red(), beside.red(), 60);
}

TEST_F(FurnishRenderTest, APaintedMaterialShowsItsImage)
{
    auto wall = unlit({1, 1, 1, 1});
    const scene::Node::Ptr node = add(scene::Primitives::plane(2, 2), {0, 0, 0}, wall);
    lookAt({0, 0, 3}, {0, 0, 0});
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(QColor(20, 60, 220));
    auto painted = std::make_shared<scene::Material>(*wall);
    painted->diffuse.contents = picture;
    node->geometry()->materials[0] = painted;
    const QColor centre = pixelAt(snapshot(), {0, 0, 0});
    EXPECT_GT(centre.blue(), 180);
    EXPECT_LT(centre.red(), 60);
}

} // namespace
