/*
 * Drives the slide control and the appear animations with a ManualScheduler, so delays are checked
 * to the millisecond without real waiting. The Unlocker tests send mouse events to a 300-point
 * track, where one percent is 3 points, and tell the percentage, which takes its new value when a
 * posted write runs, from the fill width, which follows over time. The label animations split the
 * clock: the delay runs on the scheduler, while the fade is awaited with waitFor() and no further
 * advance.
 */
#include "tests/support/ManualScheduler.h"
#include "tests/support/QtWait.h"

#include "ui-kit/DreamFontAnimation.h"
#include "ui-kit/FadeScaleEffect.h"
#include "ui-kit/OnAppearAnimation.h"
#include "ui-kit/Unlocker.h"

#include <QLabel>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// A 300-point control with rest fill 10 % and threshold 80 %, confirming over half a second.
struct SlideToConfirm {
    // The completion callback captures this, so the object must stay where it was built; the tests
    // keep it as a local.
    SlideToConfirm()
        : control(
            10, 80, 0.5,
            [](QPainter &p, double fillWidth, QSizeF size) {
                p.fillRect(QRectF(0, 0, fillWidth, size.height()), Qt::green);
            },
            [this] { ++completions; }, nullptr, scheduler)
    {
        control.resize(300, 60);
        control.show();
    }

    void drag(int from, int to)
    {
        QTest::mousePress(&control, Qt::LeftButton, {}, QPoint(from, 30));
        QTest::mouseMove(&control, QPoint(to, 30));
        scheduler.advance(0ms); // the write is posted to the next turn
    }
    void release(int at) { QTest::mouseRelease(&control, Qt::LeftButton, {}, QPoint(at, 30)); }
    // Longer than the 0.5 s confirmation and the 0.2 s wait before sliding back together, so one
    // call carries a confirmed control past both.
    void settle() { scheduler.advance(1000ms); }

    // Declared before control so that it exists when control is built with it and is destroyed
    // after it.
    ManualScheduler scheduler;
    int completions = 0;
    Unlocker control;
};

} // namespace

TEST(Unlocker, ReleaseShortOfTheThresholdSlidesBack)
{
    SlideToConfirm s;
    EXPECT_EQ(s.control.percentage(), 10);
    EXPECT_NEAR(s.control.fillWidth(), 30, 1e-3); // set without animation at appearance

    s.drag(30, 150);
    // The position counts, not the distance moved: 150 of 300 is 50 %, though the pointer
    // travelled only 120.
    EXPECT_EQ(s.control.percentage(), 50);
    s.settle();
    EXPECT_DOUBLE_EQ(s.control.fillWidth(), 150);
    EXPECT_EQ(s.control.grab().toImage().pixelColor(140, 30), QColor(Qt::green));

    s.release(150);
    EXPECT_EQ(s.control.percentage(), 50); // posted, not at once
    s.scheduler.advance(0ms);
    EXPECT_EQ(s.control.percentage(), 10);
    s.settle();
    EXPECT_NEAR(s.control.fillWidth(), 30, 1e-3);
    EXPECT_EQ(s.completions, 0);
    EXPECT_TRUE(s.control.isEnabled());
}

TEST(Unlocker, ReleasePastTheThresholdConfirmsOnceAndStaysDisabled)
{
    SlideToConfirm s;
    QSignalSpy disabled(&s.control, &Unlocker::disabledChanged);
    s.drag(30, 270);
    EXPECT_EQ(s.control.percentage(), 90);
    s.release(270);
    // Disabling does not wait for the posted write, so no second drag can start in between.
    EXPECT_FALSE(s.control.isEnabled()); // at once
    ASSERT_EQ(disabled.count(), 1);

    s.scheduler.advance(0ms);
    EXPECT_EQ(s.control.percentage(), 100);
    s.scheduler.advance(250ms);
    // The drag to 270 got no time to settle, so the fill may still be near its rest width; that is
    // why the lower bound is only 30.
    EXPECT_GT(s.control.fillWidth(), 30); // filling over the duration
    EXPECT_LT(s.control.fillWidth(), 299);
    EXPECT_EQ(s.completions, 0);
    s.scheduler.advance(250ms);
    EXPECT_EQ(s.completions, 1); // after the duration
    EXPECT_NEAR(s.control.fillWidth(), 300, 0.5);
    s.scheduler.advance(199ms);
    EXPECT_EQ(s.control.percentage(), 100);
    s.scheduler.advance(1ms);
    EXPECT_EQ(s.control.percentage(), 10); // slides back 0.2 s later
    s.settle();
    EXPECT_NEAR(s.control.fillWidth(), 30, 1e-3);
    EXPECT_EQ(s.completions, 1);

    // Disabled, it takes no drag.
    s.drag(30, 200);
    s.release(200);
    s.settle();
    EXPECT_EQ(s.control.percentage(), 10);
    EXPECT_EQ(s.completions, 1);
}

TEST(Unlocker, FillFollowsTheFingerWithinItsBounds)
{
    struct Case {
        const char *name;
        int from, to;
        float expected;
        bool confirms;
    };
    // Confirming needs more than the threshold: 240 / 300 = 80 % slides back. 450 would be 150 %
    // and is held at 100. A pointer left of where it was pressed gives the rest value 10, even at
    // 100, which would be 33 %.
    const Case cases[] = {
        {"exactly the threshold does not confirm", 30, 240, 80, false},
        {"past the trailing edge caps at 100", 30, 450, 100, true},
        {"left of the start snaps back", 150, 100, 10, false},
        {"left of the leading edge", 30, -40, 10, false},
    };
    for (const Case &c : cases) {
        SlideToConfirm s;
        s.drag(c.from, c.to);
        EXPECT_EQ(s.control.percentage(), c.expected) << c.name;
        s.release(c.to);
        s.settle();
        EXPECT_EQ(s.completions, c.confirms ? 1 : 0) << c.name;
        EXPECT_EQ(s.control.isEnabled(), !c.confirms) << c.name;
    }
}

TEST(OnAppearAnimation, DelaysByOptionAndRunsAgainAfterHiding)
{
    EXPECT_DOUBLE_EQ(OnAppearAnimation::delay(OnAppearAnimationOption::aA), 0.6);
    EXPECT_DOUBLE_EQ(OnAppearAnimation::delay(OnAppearAnimationOption::bB), 1.4);
    EXPECT_DOUBLE_EQ(OnAppearAnimation::delay(OnAppearAnimationOption::cC), 2.2);

    ManualScheduler scheduler;
    QWidget page;
    auto *label = new QLabel(QStringLiteral("Hello"), &page);
    OnAppearAnimation &appear = OnAppearAnimation::apply(*label, OnAppearAnimationOption::cC, scheduler);
    auto *effect = qobject_cast<FadeScaleEffect *>(label->graphicsEffect());
    ASSERT_TRUE(effect);
    page.show();
    EXPECT_EQ(effect->opacity(), 0);
    EXPECT_DOUBLE_EQ(effect->scale(), 0.68);
    scheduler.advance(2199ms);
    EXPECT_FALSE(appear.isShown());
    scheduler.advance(1ms);
    EXPECT_TRUE(appear.isShown());
    EXPECT_TRUE(waitFor([&] { return effect->opacity() == 1 && effect->scale() == 1; }));

    // Leaving the screen hides it at once; coming back runs the delay again.
    label->hide();
    EXPECT_FALSE(appear.isShown());
    label->show();
    // 2000 + 200 ms make the full 2.2 s again, so no part of the first wait is credited.
    scheduler.advance(2000ms);
    EXPECT_FALSE(appear.isShown());
    scheduler.advance(200ms);
    EXPECT_TRUE(appear.isShown());
}

TEST(OnAppearAnimation, PreviewModeShowsAtOnce)
{
    qputenv("PELMOX_PREVIEW", "1");
    ManualScheduler scheduler;
    QLabel label(QStringLiteral("Preview"));
    OnAppearAnimation &appear = OnAppearAnimation::apply(label, OnAppearAnimationOption::cC, scheduler);
    // Cleared right after apply(), so the mode has to be picked up there, and later tests in this
    // process do not see it.
    qunsetenv("PELMOX_PREVIEW");
    EXPECT_TRUE(appear.isShown());
    EXPECT_EQ(appear.duration(), 0);
    EXPECT_EQ(qobject_cast<FadeScaleEffect *>(label.graphicsEffect())->opacity(), 1);
}

TEST(DreamFontAnimation, FadesInOnceAfterTheDelay)
{
    ManualScheduler scheduler;
    QWidget page;
    auto *label = new QLabel(QStringLiteral("Dream"), &page);
    DreamFontAnimation animation(*label, 0.5, 0.2, scheduler);
    auto *effect = qobject_cast<FadeScaleEffect *>(label->graphicsEffect());
    ASSERT_TRUE(effect);
    page.show();
    // Shown means under way here: it is true as soon as the page shows, while the opacity stays 0
    // for the 0.2 s delay.
    EXPECT_TRUE(animation.isShown());
    EXPECT_EQ(effect->opacity(), 0);
    scheduler.advance(199ms);
    EXPECT_EQ(effect->opacity(), 0);
    scheduler.advance(1ms);
    // Catching a value between 0 and 1 proves a fade and not a jump.
    EXPECT_TRUE(waitFor([&] { return effect->opacity() > 0 && effect->opacity() < 1; }));
    EXPECT_TRUE(waitFor([&] { return effect->opacity() == 1 && effect->scale() == 1; }));

    // It never fades out again while it lives.
    label->hide();
    label->show();
    scheduler.advance(1000ms);
    EXPECT_EQ(effect->opacity(), 1);
}

TEST(DreamFontAnimation, ZeroDurationShowsFullyAfterTheDelay)
{
    ManualScheduler scheduler;
    QLabel label(QStringLiteral("Dream"));
    DreamFontAnimation animation(label, 0, 0.2, scheduler);
    label.show();
    // No waitFor() follows: with zero duration the end values must be set in the very turn the
    // delay runs out.
    scheduler.advance(200ms);
    auto *effect = qobject_cast<FadeScaleEffect *>(label.graphicsEffect());
    EXPECT_EQ(effect->opacity(), 1);
    EXPECT_EQ(effect->scale(), 1);
}
