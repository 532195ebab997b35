#include "scene/SceneBackdrop.h"

#include "ui-kit/BlurView.h"
#include "ui-kit/ColorScheme.h"

#include "platform/scene/Scene.h"
#include "platform/scene/render/SceneView.h"

#include "tests/platform/scene/render/SceneTimeTesting.h"
#include "tests/support/QtWait.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A white window filled by a scene view showing a red scene, a blur view over its middle.
struct BlurOverScene {
    QWidget window;
    scene::render::SceneView *view = new scene::render::SceneView(&window);
    BlurView *blur = new BlurView(&window);

    BlurOverScene()
    {
        window.resize(400, 300);
        window.setAutoFillBackground(true);
        QPalette palette = window.palette();
        palette.setColor(QPalette::Window, Qt::white);
        window.setPalette(palette);
        auto scene = std::make_shared<scene::Scene>();
        scene->background.contents = glm::vec4(1, 0, 0, 1);
        view->setScene(scene);
        view->setGeometry(window.rect());
        blur->setGeometry(100, 50, 200, 200);
        window.show();
    }
};

bool reddish(const QColor &color)
{
    return color.red() > 200 && color.green() < 60 && color.blue() < 60;
}

} // namespace

TEST(SceneBackdrop, ABlurOverASceneViewIsTintedByItsFrameNotByTheWindow)
{
    BlurOverScene setup;
    auto *backdrop = new SceneBackdrop(*setup.view);
    ASSERT_TRUE(waitFor([&] { return setup.view->frameCount() > 0; }));
    // The copy arrives shortly after a frame, downscaled, read back without stalling.
    ASSERT_TRUE(waitFor([&] { return !backdrop->latest().isNull(); }));
    EXPECT_EQ(backdrop->latest().size(), QSize(100, 75));
    EXPECT_TRUE(reddish(backdrop->latest().pixelColor(50, 37)));

    const QImage beneath = setup.blur->backdrop();
    EXPECT_TRUE(reddish(beneath.pixelColor(25, 25))) << beneath.pixelColor(25, 25).name().toStdString();
    // Blurred and tinted white at 0.69 in the light scheme: red still shows through.
    ColorSchemeProvider::shared().setSetting(ColorSchemeSetting::light);
    const QColor blurred = BlurView::blurred(*setup.blur, setup.blur->rect()).pixelColor(100, 100);
    EXPECT_EQ(blurred.red(), 255);
    EXPECT_LT(blurred.green(), 200);
    EXPECT_GT(blurred.red() - blurred.green(), 60);
}

TEST(SceneBackdrop, WithoutASourceTheBlurShowsWhatLiesUnderTheView)
{
    BlurOverScene setup;
    ASSERT_TRUE(waitFor([&] { return setup.view->frameCount() > 0; }));
    EXPECT_EQ(setup.blur->backdrop().pixelColor(25, 25), QColor(Qt::white));
}

// Copies are taken from the frames drawn: none is drawn anew, which would go through the exposure adaptation and
// have the view draw again to verify it, then copy that frame, and so on.
TEST(SceneBackdrop, AViewWhoseExposureAdaptsComesToRestWithItsBackdrop)
{
    BlurOverScene setup;
    auto camera = scene::Node::make("camera");
    auto lens = scene::Camera::make();
    lens->wantsHDR = true;
    lens->wantsExposureAdaptation = true;
    lens->exposureAdaptationBrighteningSpeedFactor = 8;
    lens->exposureAdaptationDarkeningSpeedFactor = 8;
    camera->setCamera(lens);
    camera->setPosition({0, 0, 4});
    setup.view->scene()->rootNode()->addChild(camera);
    setup.view->setPointOfView(camera);
    auto *backdrop = new SceneBackdrop(*setup.view);
    ASSERT_TRUE(waitFor([&] { return !backdrop->latest().isNull(); }));

    // At rest: several backdrop intervals of scene time pass without a frame.
    const auto atRest = [&setup] {
        const std::uint64_t before = setup.view->frameCount();
        letTimePass(5 * SceneBackdrop::intervalMilliseconds / 1000.0);
        return setup.view->frameCount() == before;
    };
    EXPECT_TRUE(waitFor(atRest, 20000));
    EXPECT_TRUE(reddish(backdrop->latest().pixelColor(50, 37)));
}

// The window is composed again whenever any widget repaints, and the view announces each composition. A copy
// used to follow every one: the blur views it updates repainted the window, which was composed and copied
// again, keeping the program and the rasteriser busy while nothing moved.
TEST(SceneBackdrop, RepaintsOfTheWindowWithoutANewFrameCopyNothing)
{
    BlurOverScene setup;
    auto *backdrop = new SceneBackdrop(*setup.view);
    ASSERT_TRUE(waitFor([&] { return !backdrop->latest().isNull(); }));
    QTest::qWait(3 * SceneBackdrop::intervalMilliseconds);
    const qint64 copy = backdrop->latest().cacheKey();
    const std::uint64_t frames = setup.view->frameCount();
    for (int i = 0; i < 5; ++i) {
        setup.blur->update();
        QTest::qWait(SceneBackdrop::intervalMilliseconds);
    }
    EXPECT_EQ(setup.view->frameCount(), frames);
    EXPECT_EQ(backdrop->latest().cacheKey(), copy);
}
