/*
 * Tests the player widget by what it paints and by how its frame number moves in real time. The
 * tests load the bundled "sliding-box" animation, 30 frames of 100 × 100 at 30 frames per second,
 * whose red box moves from the left edge to the right. boxSpan finds that box in a grab of the
 * widget, so drawing can be checked without reference images. Playback needs a shown widget and a
 * running event loop, which waitFor and qWait provide.
 */
#include "platform/animation/AnimationPlayerView.h"

#include "tests/support/QtWait.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using animation::AnimationPlayerView;
using animation::LoopMode;

namespace {

// The margins tolerate slight colour shifts but reject pale edge pixels: (255, 128, 128) fails
// because its green is not below 60.
bool isBox(QColor c)
{
    return c.red() > 180 && c.green() < 60 && c.blue() < 60;
}

// The leftmost and rightmost columns of the box along the middle row of a grab.
std::pair<int, int> boxSpan(const QImage &image)
{
    // Both stay -1 when no box pixel is found, which the tests use to recognise an empty picture.
    int left = -1, right = -1;
    for (int x = 0; x < image.width(); ++x) {
        if (isBox(image.pixelColor(x, image.height() / 2))) {
            if (left < 0)
                left = x;
            right = x;
        }
    }
    return {left, right};
}

TEST(AnimationPlayerView, LoadsBundledAnimationsOnly)
{
    AnimationPlayerView view;
    EXPECT_TRUE(view.load("sliding-box"));
    EXPECT_EQ(view.frameCount(), 30);
    EXPECT_DOUBLE_EQ(view.frameRate(), 30);
    EXPECT_EQ(view.animationSize(), QSize(100, 100));
    EXPECT_EQ(view.sizeHint(), QSize(100, 100));

    // A failed load also drops the animation loaded before it, so afterwards nothing is loaded,
    // play() has no effect and the grab shows no box.
    for (const char *name : {"missing", "", "../animations/sliding-box", "/tmp/x", "sub\\x"})
        EXPECT_FALSE(view.load(name)) << name;
    EXPECT_FALSE(view.isLoaded());
    view.play();
    EXPECT_FALSE(view.isPlaying());
    view.resize(50, 50);
    EXPECT_EQ(boxSpan(view.grab().toImage()), std::make_pair(-1, -1));
}

TEST(AnimationPlayerView, FitsTheAnimationCentred)
{
    AnimationPlayerView view;
    ASSERT_TRUE(view.load("sliding-box"));
    // 300 × 150: the 100 × 100 animation drawn at 150 × 150 from x = 75. Frame 0: the box spans 0...40.
    view.resize(300, 150);
    // The scale is 1.5, so the box's 40 units become 60 pixels and it spans 75 to 135; two pixels
    // of tolerance cover the edges.
    const auto [left, right] = boxSpan(view.grab().toImage());
    EXPECT_NEAR(left, 75, 2);
    EXPECT_NEAR(right, 75 + 60, 2);

    view.resize(0, 0);
    EXPECT_TRUE(view.grab().isNull() || boxSpan(view.grab().toImage()).first < 0);
}

TEST(AnimationPlayerView, PlaysOnceAtItsFrameRate)
{
    AnimationPlayerView view;
    ASSERT_TRUE(view.load("sliding-box"));
    view.resize(100, 100);
    view.show();
    QSignalSpy finished(&view, &AnimationPlayerView::finished);
    QElapsedTimer clock;
    clock.start();
    view.play();
    EXPECT_TRUE(view.isPlaying());
    ASSERT_TRUE(waitFor([&] { return !finished.isEmpty(); }, 5000));
    // 29 steps at 30 frames per second.
    EXPECT_GT(clock.elapsed(), 850);
    // The 29 steps take about 967 ms. The lower bound catches playback that runs too fast; the
    // wide upper one leaves room for late timers.
    EXPECT_LT(clock.elapsed(), 2500);
    EXPECT_FALSE(view.isPlaying());
    EXPECT_EQ(view.currentFrame(), 29);
    // The last frame: the box spans 60...100.
    const auto [left, right] = boxSpan(view.grab().toImage());
    EXPECT_NEAR(left, 60, 2);
    EXPECT_NEAR(right, 99, 2);

    // Playing again starts over.
    view.play();
    // No events have run since play(), so the frame must be reset by the call itself, not by the
    // first tick.
    EXPECT_EQ(view.currentFrame(), 0);
    view.stop();
}

TEST(AnimationPlayerView, LoopsUntilStopped)
{
    AnimationPlayerView view;
    ASSERT_TRUE(view.load("sliding-box"));
    view.setLoopMode(LoopMode::autoReverse());
    view.show();
    QSignalSpy finished(&view, &AnimationPlayerView::finished);
    view.play();
    ASSERT_TRUE(waitFor([&] { return view.currentFrame() == 29; }, 5000));
    // Waiting for frame 10 in between is needed: without it the second wait for 29 would succeed
    // at once.
    ASSERT_TRUE(waitFor([&] { return view.currentFrame() == 10; }, 5000));
    ASSERT_TRUE(waitFor([&] { return view.currentFrame() == 29; }, 5000));
    EXPECT_TRUE(view.isPlaying());
    EXPECT_TRUE(finished.isEmpty());
    view.stop();
    const int stoppedAt = view.currentFrame();
    // Keeps the event loop running, so a timer that survived stop() would move the frame.
    QTest::qWait(100);
    EXPECT_EQ(view.currentFrame(), stoppedAt);
    EXPECT_EQ(view.loopMode(), LoopMode::autoReverse());
}

// A looping animation under a hidden layer must not keep the program busy: it pauses, and goes on where
// it stopped once shown again.
TEST(AnimationPlayerView, PausesWhileHidden)
{
    QWidget layer;
    // The parent owns the view and deletes it, hence the plain new. Hiding the layer hides the
    // view with it.
    auto *view = new AnimationPlayerView(&layer);
    ASSERT_TRUE(view->load("sliding-box"));
    view->setLoopMode(LoopMode::loop());
    view->play();
    QTest::qWait(100);
    EXPECT_EQ(view->currentFrame(), 0) << "never shown";

    layer.show();
    ASSERT_TRUE(waitFor([&] { return view->currentFrame() > 3; }, 5000));
    layer.hide();
    const int pausedAt = view->currentFrame();
    QTest::qWait(150);
    EXPECT_EQ(view->currentFrame(), pausedAt);
    // A hidden view still counts as playing; only its frames stand still.
    EXPECT_TRUE(view->isPlaying());

    layer.show();
    ASSERT_TRUE(waitFor([&] { return view->currentFrame() != pausedAt; }, 5000));
}

} // namespace
