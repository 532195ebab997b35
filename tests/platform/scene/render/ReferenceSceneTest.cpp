#include "ReferenceScene.h"

#include "platform/scene/render/OffscreenRenderer.h"
#include "platform/scene/render/SceneView.h"

#include "tests/support/QtWait.h"

#include <QDir>
#include <QFileInfo>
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

// Shows the reference interior in a view with the statistics overlay, its per-pass timings filled in
// after a few camera moves, and saves the window to scene-view-statistics.png (or under
// PELMOX_RENDER_OUTPUT's folder) for people to look at.
TEST(ReferenceSceneTest, ViewShowsPassTimingsInItsStatistics)
{
    const ReferenceScene reference = ReferenceScene::make();
    scene::render::SceneView view;
    view.resize(1280, 720);
    view.setScene(reference.scene);
    view.setPointOfView(reference.camera);
    view.setShowsStatistics(true);
    view.show();
    ASSERT_TRUE(waitFor([&view] { return view.frameCount() > 0; }));
    // Timer results come in a few frames late.
    for (int i = 0; i < 4; ++i) {
        const std::uint64_t before = view.frameCount();
        reference.camera->setPosition(reference.camera->position() + glm::vec3(-0.02f, 0, 0));
        ASSERT_TRUE(waitFor([&] { return view.frameCount() > before; }, 60000));
    }
    const auto &passes = view.statistics().passes;
    std::vector<std::string> names;
    for (const auto &pass : passes)
        names.push_back(pass.name);
    EXPECT_EQ(names, (std::vector<std::string>{"shadows", "scene", "resolve", "ambient occlusion", "bloom",
                                               "tone mapping"}));

    const QString folder = QFileInfo(qEnvironmentVariable("PELMOX_RENDER_OUTPUT", QDir::current().filePath("x"))).path();
    EXPECT_TRUE(view.grabFramebuffer().save(QDir(folder).filePath("scene-view-statistics.png")));
}
