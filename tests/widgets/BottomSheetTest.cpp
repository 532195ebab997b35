#include "widgets/BottomSheetView.h"

#include "tests/support/ManualScheduler.h"
#include "tests/support/QtWait.h"
#include "tests/support/RecordingModule.h"

#include "ui-kit/SheetHandle.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

using Pelmox::BottomSheetView;
using M = BottomSheetMode;

namespace {

constexpr double maxHeight = 400; // threshold 50
constexpr double minHeight = 100;

// A 400 x 800 window with a sheet over its bottom. QTest hands mouse events to the widget named, as the window
// system hands them to the widget pressed; positions are given in the window.
struct SheetWindow {
    QWidget window;
    QLabel *content = new QLabel(QStringLiteral("Content"));
    BottomSheetView *sheet;

    explicit SheetWindow(M mode) : sheet(new BottomSheetView(mode, maxHeight, minHeight, content, window))
    {
        window.resize(400, 800);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // The handle's bar, and the content below it: a label that passes mouse events on to the sheet.
    QWidget *handle() const { return const_cast<SheetHandle *>(&sheet->handle()); }
    QPoint handlePoint() const { return handle()->mapTo(&window, sheet->handle().barRect().center().toPoint()); }
    QPoint bodyPoint() const { return content->mapTo(&window, content->rect().center()); }

    QPoint at(QWidget *target, QPoint inWindow) const { return target->mapFrom(&window, inWindow); }
    void press(QWidget *target, QPoint p) { QTest::mousePress(target, Qt::LeftButton, {}, at(target, p)); }
    void move(QWidget *target, QPoint p) { QTest::mouseMove(target, at(target, p)); }
    void release(QWidget *target, QPoint p) { QTest::mouseRelease(target, Qt::LeftButton, {}, at(target, p)); }
    void click(QWidget *target, QPoint p) { QTest::mouseClick(target, Qt::LeftButton, {}, at(target, p)); }

    // Presses on target at from, moves by dy in two steps, releases there.
    void drag(QWidget *target, QPoint from, int dy)
    {
        press(target, from);
        move(target, from + QPoint(0, dy / 2));
        move(target, from + QPoint(0, dy));
        release(target, from + QPoint(0, dy));
    }
    void dragBody(int dy) { drag(content, bodyPoint(), dy); }

    bool restsAt(double height) const
    {
        return std::abs(sheet->sheetHeight() - height) < 0.5 && std::abs(sheet->translation()) < 0.5
               && std::abs(sheet->geometry().bottom() + 1 - 800) <= 1;
    }
};

} // namespace

TEST(BottomSheetRules, TapAndRelease)
{
    EXPECT_EQ(BottomSheetView::tapped(M::tall), M::short_);
    EXPECT_EQ(BottomSheetView::tapped(M::short_), M::tall);
    EXPECT_EQ(BottomSheetView::tapped(M::closed), M::tall);

    struct Case {
        M before;
        double dy;
        std::optional<M> after;
    };
    const Case cases[] = {
        {M::tall, 50, std::nullopt},    {M::tall, -50, std::nullopt}, {M::tall, 51, M::short_},
        {M::tall, -51, M::short_},      {M::short_, 51, M::closed},   {M::short_, -51, M::tall},
        {M::short_, 0, std::nullopt},   {M::closed, 51, M::short_},   {M::closed, -51, M::short_},
        {M::closed, -50, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(BottomSheetView::released(c.before, c.dy, maxHeight), c.after) << int(c.before) << " " << c.dy;
}

TEST(BottomSheetView, HeightsByModeAndTheLook)
{
    SheetWindow w(M::short_);
    EXPECT_TRUE(waitFor([&] { return w.restsAt(minHeight); }));
    EXPECT_EQ(w.sheet->width(), 400);
    EXPECT_EQ(w.sheet->handle().barRect(), QRectF(15, 15, 60, 4));
    EXPECT_EQ(w.sheet->handle().size(), QSize(90, 34));
    w.sheet->setMode(M::tall);
    EXPECT_TRUE(waitFor([&] { return w.restsAt(maxHeight); }));
    w.sheet->setMode(M::closed); // drawn like short
    EXPECT_TRUE(waitFor([&] { return w.restsAt(minHeight); }));
}

TEST(BottomSheetView, FollowsTheDragAndReleasesPastAnEighthOfTheMaxHeight)
{
    SheetWindow w(M::short_);
    ASSERT_TRUE(waitFor([&] { return w.restsAt(minHeight); }));
    QSignalSpy changed(w.sheet, &BottomSheetView::modeChanged);
    const int restingTop = w.sheet->y();

    // Less than 10 points is no drag: nothing moves.
    const QPoint body = w.bodyPoint();
    w.press(w.content, body);
    w.move(w.content, body + QPoint(0, 9));
    EXPECT_EQ(w.sheet->translation(), 0);
    EXPECT_EQ(w.sheet->y(), restingTop);
    w.release(w.content, body + QPoint(0, 9));
    EXPECT_EQ(changed.count(), 0);

    // While it lasts the sheet moves by exactly the pointer's translation, both ways.
    w.press(w.content, body);
    for (int dy : {30, -45, 12}) {
        w.move(w.content, body + QPoint(0, dy));
        EXPECT_EQ(w.sheet->translation(), dy);
        EXPECT_EQ(w.sheet->y(), restingTop + dy);
    }
    w.release(w.content, body + QPoint(0, 12));
    EXPECT_TRUE(waitFor([&] { return w.restsAt(minHeight); })); // springs back
    EXPECT_EQ(changed.count(), 0);

    // Exactly an eighth keeps the mode; one point more moves it on.
    w.dragBody(-50);
    ASSERT_TRUE(waitFor([&] { return w.restsAt(minHeight); }));
    EXPECT_EQ(w.sheet->mode(), M::short_);
    w.dragBody(-51);
    EXPECT_EQ(w.sheet->mode(), M::tall);
    EXPECT_TRUE(waitFor([&] { return w.restsAt(maxHeight); }));
    w.dragBody(-80); // tall goes short upwards too
    EXPECT_EQ(w.sheet->mode(), M::short_);
    ASSERT_TRUE(waitFor([&] { return w.restsAt(minHeight); }));
    w.dragBody(60);
    EXPECT_EQ(w.sheet->mode(), M::closed);
    EXPECT_TRUE(waitFor([&] { return w.restsAt(minHeight); }));
    w.dragBody(60); // closed past the threshold: short, written once
    EXPECT_EQ(w.sheet->mode(), M::short_);
    const QList<QVariant> expected = {QVariant::fromValue(M::tall), QVariant::fromValue(M::short_),
                                      QVariant::fromValue(M::closed), QVariant::fromValue(M::short_)};
    ASSERT_EQ(changed.count(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i)
        EXPECT_EQ(changed.at(i).at(0).value<M>(), expected[i].value<M>()) << i;
}

TEST(BottomSheetView, TapsOnTheHandleAndOneDragFromIt)
{
    struct Case {
        M before;
        M after;
    };
    for (const Case c : {Case{M::tall, M::short_}, Case{M::short_, M::tall}, Case{M::closed, M::tall}}) {
        SheetWindow w(c.before);
        QSignalSpy changed(w.sheet, &BottomSheetView::modeChanged);
        w.click(w.handle(), w.handlePoint());
        EXPECT_EQ(w.sheet->mode(), c.after) << int(c.before);
        EXPECT_EQ(changed.count(), 1);
    }
    // A tap on the body is no tap on the handle.
    SheetWindow w(M::short_);
    w.click(w.content, w.bodyPoint());
    EXPECT_EQ(w.sheet->mode(), M::short_);

    // A press that moves short of a drag is no tap either; a slip of the hand still is one.
    for (const QPoint moved : {QPoint(0, 9), QPoint(-7, 5), QPoint(4, 0)}) {
        w.press(w.handle(), w.handlePoint());
        w.move(w.handle(), w.handlePoint() + moved);
        w.release(w.handle(), w.handlePoint() + moved);
        EXPECT_EQ(w.sheet->mode(), M::short_) << moved.x() << "," << moved.y();
    }
    w.press(w.handle(), w.handlePoint());
    w.release(w.handle(), w.handlePoint() + QPoint(2, -2));
    EXPECT_EQ(w.sheet->mode(), M::tall);
    w.sheet->setMode(M::short_);

    // A drag that starts on the handle runs the release rule once.
    QSignalSpy changed(w.sheet, &BottomSheetView::modeChanged);
    w.drag(w.handle(), w.handlePoint(), 70);
    EXPECT_EQ(w.sheet->mode(), M::closed);
    EXPECT_EQ(changed.count(), 1);
}

TEST(BottomSheetView, TwoWayBindingToTheHubsDrawerMode)
{
    DeliveryLog log;
    ManualScheduler scheduler;
    Spatial spatial{recordingModules(log, scheduler)};
    SheetWindow w(spatial.drawerMode());
    // The hub announces before it changes: the sheet reads the mode on a queued refresh.
    QObject::connect(w.sheet, &BottomSheetView::modeChanged, &spatial, &Spatial::setDrawerMode);
    QObject::connect(
        &spatial, &Spatial::changed, w.sheet, [&] { w.sheet->setMode(spatial.drawerMode()); }, Qt::QueuedConnection);

    w.dragBody(-70); // closed: released past the threshold ends at short
    EXPECT_EQ(spatial.drawerMode(), M::short_);
    w.dragBody(-70);
    EXPECT_EQ(spatial.drawerMode(), M::tall);
    EXPECT_TRUE(waitFor([&] { return w.restsAt(maxHeight); }));

    spatial.setDrawerMode(M::closed);
    EXPECT_TRUE(waitFor([&] { return w.sheet->mode() == M::closed && w.restsAt(minHeight); }));
}
