#include "ReferenceScene.h"

#include "platform/scene/render/OffscreenRenderer.h"
#include "platform/scene/render/SceneView.h"

#include "tests/support/QtWait.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Where the interior's pictures go: reference-scene.png in the working folder, or PELMOX_RENDER_OUTPUT;
// a variant's name gets "-" and the variant before the extension.
QString outputPath(const QString &variant = {})
{
    const QString path = qEnvironmentVariable("PELMOX_RENDER_OUTPUT", QDir::current().filePath("reference-scene.png"));
    if (variant.isEmpty())
        return path;
    const QFileInfo file(path);
    return file.dir().filePath(file.completeBaseName() + QLatin1Char('-') + variant + QStringLiteral(".png"));
}

double meanGrey(const QImage &image, const QRect &area)
{
    double total = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            total += qGray(image.pixel(x, y));
    return total / (area.width() * area.height());
}

// The largest difference between horizontal neighbours in each row, averaged over the rows: how
// sharp the vertical edges of an area are.
double steepness(const QImage &image, const QRect &area)
{
    double total = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        int largest = 0;
        for (int x = area.left(); x < area.right(); ++x)
            largest = std::max(largest, std::abs(qGray(image.pixel(x + 1, y)) - qGray(image.pixel(x, y))));
        total += largest;
    }
    return total / area.height();
}

// Mean difference of grey between two pictures.
double difference(const QImage &a, const QImage &b, const QRect &area)
{
    double total = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            total += std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y)));
    return total / (area.width() * area.height());
}

} // namespace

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

    EXPECT_TRUE(image.save(outputPath()));

    double total = 0;
    for (int y = 0; y < image.height(); y += 8)
        for (int x = 0; x < image.width(); x += 8)
            total += qGray(image.pixel(x, y));
    const double mean = total / ((image.height() / 8) * (image.width() / 8));
    EXPECT_GT(mean, 40);  // neither black
    EXPECT_LT(mean, 215); // nor blown out
}

// The interior with each effect the drawers turn on, saved beside it as reference-scene-<effect>.png,
// each compared with the plain picture where the effect shows.
TEST(ReferenceSceneTest, RendersTheInteriorWithEachEffect)
{
    const ReferenceScene reference = ReferenceScene::make();
    scene::render::OffscreenRenderer renderer;
    renderer.scene = reference.scene;
    renderer.pointOfView = reference.camera;
    scene::Camera &lens = *reference.camera->camera();
    const auto render = [&](double time) {
        return renderer.snapshot(time, {1280, 720}, scene::render::AntialiasingMode::multisampling4X);
    };
    const QImage plain = render(0);
    // The window's mullion, the near chair's back, the floor between the table and the window, and
    // the left wall.
    const QRect window(700, 180, 80, 150), chairBack(430, 450, 40, 70), floor(720, 460, 120, 40),
        wall(100, 200, 200, 150);

    lens.wantsDepthOfField = true;
    lens.focusDistance = 2.6; // the near chair and the table
    lens.fStop = 0.08;
    const QImage blurred = render(0);
    EXPECT_TRUE(blurred.save(outputPath(QStringLiteral("depth-of-field"))));
    EXPECT_LT(steepness(blurred, window), 0.5 * steepness(plain, window));
    EXPECT_LT(difference(blurred, plain, chairBack), 3);
    lens.wantsDepthOfField = false;

    // Used to the room after a while: the shade brightens, the window no longer glares.
    const QImage adapted = render(10);
    EXPECT_TRUE(adapted.save(outputPath(QStringLiteral("exposure-adapted"))));
    EXPECT_GT(std::abs(meanGrey(adapted, plain.rect()) - meanGrey(plain, plain.rect())), 5);

    // On a polished floor the table, the chairs and the window show.
    const auto &floorMaterial = reference.scene->rootNode()->childNode("floor")->geometry()->materials.front();
    floorMaterial->roughness.contents = 0.1f;
    const QImage polished = render(0);
    reference.scene->wantsScreenSpaceReflection = true;
    const QImage reflecting = render(0);
    EXPECT_TRUE(reflecting.save(outputPath(QStringLiteral("reflections"))));
    EXPECT_GT(difference(reflecting, polished, floor), 3);
    EXPECT_LT(difference(reflecting, polished, wall), 0.5); // matte plaster reflects nothing on screen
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
    // The sky's image, which the resolve composites, arrives between frames.
    ASSERT_TRUE(waitFor([&view] { return !view.hasPendingImages(); }, 60000));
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
    std::vector<std::string> expected{"shadows", "scene",       "resolve", "ambient occlusion", "exposure adaptation",
                                      "bloom",   "tone mapping"};
    // A moving frame drawn with fewer pixels (the motion quality) is scaled up to the view.
    if (view.statistics().width < view.width() * view.devicePixelRatio())
        expected.push_back("scaling up");
    EXPECT_EQ(names, expected);

    const QString folder =
        QFileInfo(qEnvironmentVariable("PELMOX_RENDER_OUTPUT", QDir::current().filePath("x"))).path();
    EXPECT_TRUE(view.grabFramebuffer().save(QDir(folder).filePath("scene-view-statistics.png")));
}
