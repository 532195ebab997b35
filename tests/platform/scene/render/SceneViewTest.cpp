#include "platform/scene/Primitives.h"
#include "platform/scene/render/SceneView.h"

#include "tests/support/QtWait.h"

#include <QTest>

#include <gtest/gtest.h>

using scene::render::SceneView;

TEST(SceneViewTest, DrawsFramesCallsBackWithTheSceneTimeAndSnapshots)
{
    auto scene = std::make_shared<scene::Scene>();
    scene->background.contents = glm::vec4(0.9f, 0.1f, 0.1f, 1);
    auto geometry = scene::Primitives::box(1, 1, 1);
    auto node = scene::Node::make();
    node->setGeometry(geometry);
    scene->rootNode()->addChild(node);

    SceneView view;
    view.resize(200, 150);
    view.setScene(scene);
    view.setShowsStatistics(true);
    std::vector<double> times;
    view.setFrameCallback([&times](double time) { times.push_back(time); });
    view.show();
    ASSERT_TRUE(waitFor([&times] { return times.size() >= 3; }));
    EXPECT_LE(times[0], times[2]);

    const QImage image = view.snapshot();
    ASSERT_EQ(image.size(), QSize(200, 150) * view.devicePixelRatio());
    const QColor corner = image.pixelColor(2, 2);
    EXPECT_GT(corner.red(), 200); // the background
    EXPECT_LT(corner.green(), 120);
}

TEST(SceneViewTest, DragsTurnThePointOfViewOnlyWithCameraControl)
{
    auto scene = std::make_shared<scene::Scene>();
    auto pointOfView = scene::Node::make("camera");
    pointOfView->setCamera(scene::Camera::make());
    scene->rootNode()->addChild(pointOfView);

    SceneView view;
    view.resize(200, 150);
    view.setScene(scene);
    view.setPointOfView(pointOfView);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

    const auto drag = [&view] {
        QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(100, 75));
        QTest::mouseMove(&view, QPoint(140, 75));
        QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(140, 75));
    };
    drag();
    EXPECT_FLOAT_EQ(std::abs(pointOfView->orientation().w), 1.0f);

    view.setAllowsCameraControl(true);
    drag();
    EXPECT_LT(std::abs(pointOfView->orientation().w), 0.99f); // turned about y
}

TEST(SceneViewTest, HitTestsAViewPointFromTheBottomLeft)
{
    auto scene = std::make_shared<scene::Scene>();
    auto pointOfView = scene::Node::make("camera");
    pointOfView->setCamera(scene::Camera::make());
    pointOfView->setPosition({0, 0, 5});
    scene->rootNode()->addChild(pointOfView);
    auto upper = scene::Node::make("upper");
    upper->setGeometry(scene::Primitives::plane(4, 1));
    upper->setPosition({0, 1, 0});
    scene->rootNode()->addChild(upper);

    SceneView view;
    view.resize(200, 200);
    view.setScene(scene);
    view.setPointOfView(pointOfView);

    const auto high = view.hitTest(QPointF(100, 150)); // above the middle: y counts up
    ASSERT_EQ(high.size(), 1u);
    EXPECT_EQ(high.front().node, upper);
    EXPECT_TRUE(view.hitTest(QPointF(100, 50)).empty());
}
