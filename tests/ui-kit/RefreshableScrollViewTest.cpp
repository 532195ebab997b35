#include "tests/support/QtWait.h"

#include "ui-kit/RefreshableScrollView.h"

#include <QLabel>
#include <QScrollBar>
#include <QScrollEvent>
#include <QTest>
#include <QThread>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

// A scroll view over a tall content with a counting refresh that keeps its completion.
struct Refreshable {
    Refreshable()
        : view(
            true,
            [this](RefreshableScrollView::Completion done) {
                ++refreshes;
                completion = std::move(done);
            },
            loading, makeContent())
    {
        view.resize(300, 400);
        view.show();
    }

    static QWidget *makeContent()
    {
        auto *content = new QLabel(QStringLiteral("Feed"));
        content->setMinimumHeight(1200);
        return content;
    }

    // The scroller's overshoot: pulled down past the top by pull points.
    void drag(double pull)
    {
        QScrollEvent event(QPointF(0, 0), QPointF(0, -pull), QScrollEvent::ScrollUpdated);
        QCoreApplication::sendEvent(view.viewport(), &event);
    }

    void wheel(int angle)
    {
        const QPointF at(150, 200);
        QWheelEvent event(at, view.mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton, {}, Qt::NoScrollPhase,
                          false);
        QCoreApplication::sendEvent(view.viewport(), &event);
    }

    QWidget *indicator() const { return loading; }

    QLabel *loading = new QLabel(QStringLiteral("Loading"));
    int refreshes = 0;
    RefreshableScrollView::Completion completion;
    RefreshableScrollView view;
};

} // namespace

TEST(RefreshableScrollView, PullPastTheThresholdPrimesAndLettingGoRefreshesOnce)
{
    Refreshable r;
    EXPECT_EQ(r.view.state(), RefreshState::waiting);
    EXPECT_FALSE(r.indicator()->isVisible());

    // Exactly 68, or anything below, never primes.
    for (double pull : {20.0, 68.0, 0.0})
        r.drag(pull);
    EXPECT_EQ(r.view.state(), RefreshState::waiting);

    r.drag(80);
    EXPECT_EQ(r.view.state(), RefreshState::primed);
    EXPECT_TRUE(r.indicator()->isVisible());
    EXPECT_EQ(r.refreshes, 0);

    // Pushed back to 60 without letting go: the crossing below 68 starts the refresh.
    r.drag(60);
    EXPECT_EQ(r.view.state(), RefreshState::loading);
    EXPECT_EQ(r.refreshes, 1);
    EXPECT_TRUE(r.indicator()->isVisible());

    // Pulls during the refresh do nothing.
    for (double pull : {100.0, 0.0, 90.0, 0.0})
        r.drag(pull);
    EXPECT_EQ(r.view.state(), RefreshState::loading);
    EXPECT_EQ(r.refreshes, 1);

    r.completion();
    EXPECT_TRUE(waitFor([&] { return r.view.state() == RefreshState::waiting; }));
    EXPECT_FALSE(r.indicator()->isVisible());

    // A completion called again ends nothing more.
    r.drag(80);
    r.drag(0);
    ASSERT_EQ(r.refreshes, 2);
    auto second = r.completion;
    r.completion = {};
    QCoreApplication::processEvents();
    EXPECT_EQ(r.view.state(), RefreshState::loading);
    second();
    EXPECT_TRUE(waitFor([&] { return r.view.state() == RefreshState::waiting; }));
}

TEST(RefreshableScrollView, WheelAtTheTopPullsAndSpringsBack)
{
    Refreshable r;
    // 120 eighths of a degree per notch: 15 degrees, 37.5 points.
    r.wheel(120);
    EXPECT_DOUBLE_EQ(r.view.pull(), 37.5);
    EXPECT_EQ(r.view.state(), RefreshState::waiting);
    r.wheel(120);
    EXPECT_EQ(r.view.state(), RefreshState::primed);
    // The wheel stops: the pull springs back and the refresh starts once.
    EXPECT_TRUE(waitFor([&] { return r.view.state() == RefreshState::loading; }));
    EXPECT_TRUE(waitFor([&] { return r.view.pull() == 0; }));
    EXPECT_EQ(r.refreshes, 1);
}

TEST(RefreshableScrollView, WheelBelowTheTopScrollsInstead)
{
    Refreshable r;
    r.wheel(-240);
    ASSERT_GT(r.view.verticalScrollBar()->value(), 0);
    r.wheel(120);
    EXPECT_EQ(r.view.pull(), 0);
    EXPECT_EQ(r.view.state(), RefreshState::waiting);
}

TEST(RefreshableScrollView, CompletionFromAnotherThreadActsOnTheViewsThread)
{
    Refreshable r;
    r.drag(80);
    r.drag(0);
    ASSERT_EQ(r.view.state(), RefreshState::loading);
    std::unique_ptr<QThread> worker(QThread::create([done = r.completion] { done(); }));
    worker->start();
    worker->wait();
    EXPECT_EQ(r.view.state(), RefreshState::loading); // not yet: posted to the main thread
    EXPECT_TRUE(waitFor([&] { return r.view.state() == RefreshState::waiting; }));
}

TEST(RefreshableScrollView, DraggingTheContentDownPastTheTopPulls)
{
    Refreshable r;
    QWidget *viewport = r.view.viewport();
    const auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, viewport->mapToGlobal(at), Qt::LeftButton, buttons, {});
        QCoreApplication::sendEvent(viewport, &event);
        QTest::qWait(15);
    };
    // The scroller overshoots the top while the content is dragged down.
    send(QEvent::MouseButtonPress, QPoint(150, 50), Qt::LeftButton);
    for (int y = 50; y <= 350; y += 10)
        send(QEvent::MouseMove, QPoint(150, y), Qt::LeftButton);
    EXPECT_GT(r.view.pull(), RefreshableScrollView::threshold);
    EXPECT_EQ(r.view.state(), RefreshState::primed);
    // Let go: the content springs back, and the crossing below the threshold refreshes once.
    send(QEvent::MouseButtonRelease, QPoint(150, 350), Qt::NoButton);
    EXPECT_TRUE(waitFor([&] { return r.view.state() == RefreshState::loading; }));
    EXPECT_EQ(r.refreshes, 1);
}
