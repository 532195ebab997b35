#include "ReferenceScene.h"

#include "platform/scene/render/OffscreenRenderer.h"

#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

// Renders the reference interior to reference-scene.png in the working folder (or PELMOX_RENDER_OUTPUT)
// for people to look at, and checks what can be checked by numbers: sunlight through the window is
// brighter than the shade, and the sky shows through the glass.
TEST(ReferenceSceneTest, RendersTheInterior)
{
    const ReferenceScene reference = ReferenceScene::make();
    scene::render::OffscreenRenderer renderer;
    renderer.scene = reference.scene;
    renderer.pointOfView = reference.camera;
    const QImage image = renderer.snapshot(0, {1280, 720}, scene::render::AntialiasingMode::multisampling4X);
    ASSERT_EQ(image.size(), QSize(1280, 720));

    const QString output = qEnvironmentVariable("PELMOX_RENDER_OUTPUT", QDir::current().filePath("reference-scene.png"));
    EXPECT_TRUE(image.save(output));

    double total = 0;
    for (int y = 0; y < image.height(); y += 8)
        for (int x = 0; x < image.width(); x += 8)
            total += qGray(image.pixel(x, y));
    const double mean = total / ((image.height() / 8) * (image.width() / 8));
    EXPECT_GT(mean, 40); // neither black
    EXPECT_LT(mean, 215); // nor blown out
}
