/*
 * Exercises visibility springs, effects, press handling, shimmer, caret rest and the application
 * style on real widgets, mostly by grabbing pixels or counting paints. Where something animates,
 * waitFor() polls until a condition holds, and a state that exists only in passing is sampled
 * inside the polled condition. The focus ring and scroll bar looks are set against a plain Fusion
 * style, so the platform's own drawing is the yardstick. The cursor flash time and the pixmap
 * cache belong to the whole process, so the tests that depend on them set them back or empty them.
 */
#include "tests/support/QtWait.h"
#include "tests/support/QtWarnings.h"
#include "tests/ui-kit/WidgetBlocks.h"

#include "ui-kit/CaretRest.h"
#include "ui-kit/FadeScaleEffect.h"
#include "ui-kit/FormControls.h"
#include "ui-kit/KitApplicationStyle.h"
#include "ui-kit/PressActions.h"
#include "ui-kit/Shimmer.h"
#include "ui-kit/SpringVisibility.h"
#include "ui-kit/VaroTextFieldStyle.h"

#include <QFontInfo>
#include <QLineEdit>
#include <QPainter>
#include <QPixmapCache>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOptionSlider>
#include <QStyleOptionFocusRect>
#include <QTest>
#include <QVBoxLayout>
#include <QPointer>
#include <QStyleHints>

#include <functional>

#include <gtest/gtest.h>

TEST(SpringVisibility, HiddenKeepsThePlaceTakesNoInputAndIsNotDrawn)
{
    QWidget page;
    page.resize(200, 200);
    auto *column = new QVBoxLayout(&page);
    QWidget *layer = colouredBlock(nullptr, Qt::red, QRect(0, 0, 100, 100));
    QWidget *below = colouredBlock(nullptr, Qt::blue, QRect(0, 0, 100, 100));
    column->addWidget(layer);
    column->addWidget(below);
    page.show();
    const QRect place = layer->geometry();
    SpringVisibility::apply(*layer, false);
    // The first call sets the state without animating: hidden at once, its place kept, no effect left.
    EXPECT_FALSE(layer->isEnabled());
    EXPECT_TRUE(layer->isHidden());
    EXPECT_FALSE(layer->graphicsEffect());
    // Delivers a pending layout request, if hiding posted one, so the geometry below is the one
    // after hiding.
    QCoreApplication::sendPostedEvents();
    // QRect::bottom() is top + height - 1, so the next widget starts at bottom + 1 plus the
    // layout's spacing.
    EXPECT_EQ(below->geometry().top(), place.bottom() + 1 + column->spacing());
    EXPECT_NE(page.grab().toImage().pixelColor(place.center()), QColor(Qt::red));

    SpringVisibility::apply(*layer, true);
    EXPECT_TRUE(layer->isEnabled());
    EXPECT_TRUE(layer->isVisible());
    auto *effect = qobject_cast<SpringVisibility *>(layer->graphicsEffect());
    ASSERT_TRUE(effect);
    // The effect leaves the layer once the spring settles. A guarded pointer turns null when its
    // object is deleted, so the lambda below can ask before it reads.
    QPointer<SpringVisibility> watched(effect);
    double halfway = -1;
    const QPoint corner = place.topLeft() + QPoint(2, 2);
    EXPECT_TRUE(waitFor([&] {
        // Samples once, the first time the amount is well between the ends; halfway doubles as the
        // flag that it was done.
        if (watched && halfway < 0 && watched->amount() > 0.3 && watched->amount() < 0.9) {
            // Shrunk about the centre: the middle shows, the corners not yet.
            const QImage shot = page.grab().toImage();
            halfway = watched->amount();
            EXPECT_GT(shot.pixelColor(place.center()).red(), 100);
            EXPECT_NE(shot.pixelColor(corner), QColor(Qt::red));
        }
        return !layer->graphicsEffect();
    }));
    // Fails if the spring went by without a sample, in which case the checks inside the lambda
    // never ran.
    EXPECT_GT(halfway, 0);
    EXPECT_EQ(page.grab().toImage().pixelColor(corner), QColor(Qt::red));

    // Hiding springs out, then the layer is hidden and drawn directly no more.
    SpringVisibility::apply(*layer, false);
    // Still visible here: hiding waits for the spring, unlike the very first call.
    EXPECT_TRUE(layer->isVisible());
    EXPECT_TRUE(waitFor([&] { return layer->isHidden() && !layer->graphicsEffect(); }));
    // Shown and hidden again before the spring settles: the last call wins.
    SpringVisibility::apply(*layer, true);
    SpringVisibility::apply(*layer, false);
    EXPECT_TRUE(waitFor([&] { return !layer->graphicsEffect(); }));
    EXPECT_TRUE(layer->isHidden());
}

// An effect at rest used to hand its own painter to the layer's children while they opened painters of their
// own on the window's backing store: each failed to begin, leaving their pixels stale, with a warning per paint.
TEST(FadeScaleEffect, AtRestTheWindowDrawsTheLayerWithoutPainterConflicts)
{
    QWidget window;
    window.resize(200, 200);
    auto *layer = new QWidget(&window);
    layer->setGeometry(window.rect());
    QWidget *child = colouredBlock(layer, Qt::red, QRect(50, 50, 100, 100));
    // The child draws through an effect of its own, as the window's layers nest them.
    FadeScaleEffect::of(*child, 1, 0.5);
    // Opacity and scale are both 1, so the layer's effect has nothing to change, which is the case
    // under test.
    FadeScaleEffect::of(*layer, 1, 1);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Starts listening only now, so messages from opening the window do not count.
    QtWarnings warnings;
    // Each round changes the child's colour and repaints at once, so a paint that failed would
    // leave the previous colour behind. The last colour is green, which the centre must show: the
    // child, 100 wide, shrinks to x and y 75 to 125 about (100, 100).
    for (const QColor &colour : {QColor(Qt::blue), QColor(Qt::green)}) {
        QPalette palette = child->palette();
        palette.setColor(QPalette::Window, colour);
        child->setPalette(palette);
        window.repaint();
    }
    EXPECT_TRUE(warnings.messages().isEmpty()) << warnings.joined().toStdString();
    EXPECT_EQ(window.grab().toImage().pixelColor(100, 100), QColor(Qt::green))
        << "the child, shrunk to half about its centre";
}

TEST(PressActions, PressMovesAndRelease)
{
    QWidget target;
    target.resize(50, 50);
    int presses = 0, releases = 0;
    PressActions::apply(
        target, [&] { ++presses; }, [&] { ++releases; });
    QTest::mousePress(&target, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseRelease(&target, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(releases, 1);

    QTest::mousePress(&target, Qt::LeftButton, {}, QPoint(10, 10));
    // A move carries no button of its own; the left button being held is in the buttons argument,
    // which makes these two a drag.
    QMouseEvent move1(QEvent::MouseMove, QPointF(12, 10), QPointF(12, 10), Qt::NoButton, Qt::LeftButton, {});
    QMouseEvent move2(QEvent::MouseMove, QPointF(14, 10), QPointF(14, 10), Qt::NoButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(&target, &move1);
    QCoreApplication::sendEvent(&target, &move2);
    QTest::mouseRelease(&target, Qt::LeftButton, {}, QPoint(14, 10));
    // Moves count as presses: 1 from the first click, then 1 press and 2 moves make 4. Releases
    // are one per click.
    EXPECT_EQ(presses, 4);
    EXPECT_EQ(releases, 2);
}

TEST(Shimmer, BandOverDimmedContentAndInactiveLeavesTheWidget)
{
    const QImage mask = Shimmer::gradientMask(QSizeF(300, 300), 1, 0.4);
    // The gradient runs corner to corner over three times the size: the centre of the view sits
    // at 0.5 of it, on the band's centre when the phase is 0.4.
    EXPECT_NEAR(qAlpha(mask.pixel(150, 150)), 255, 2);
    // The gradient spans -300 to 600 on each axis, so (2, 2) is at about 302 / 900 = 0.34 of it.
    // That is outside the band, where the mask is dimmed to 0.3 * 255, rounded to 77.
    EXPECT_NEAR(qAlpha(mask.pixel(2, 2)), 77, 1);
    // At phase 0 the band's centre is 0.4 lower, at 0.1, so the view's centre at 0.5 is dim.
    EXPECT_NEAR(qAlpha(Shimmer::gradientMask(QSizeF(300, 300), 1, 0).pixel(150, 150)), 77, 1);

    QWidget widget;
    Shimmer::apply(widget, false, 1, false);
    EXPECT_EQ(widget.graphicsEffect(), nullptr);
    Shimmer::apply(widget, true, 1, true);
    EXPECT_TRUE(qobject_cast<Shimmer *>(widget.graphicsEffect()));
    Shimmer::apply(widget, false, 1, true);
    EXPECT_EQ(widget.graphicsEffect(), nullptr);
}

TEST(Shimmer, BandMovesOnlyWhileTheContentIsDrawn)
{
    QWidget window;
    window.resize(200, 200);
    QWidget *content = colouredBlock(&window, Qt::red, QRect(0, 0, 100, 100));
    QWidget *cover = colouredBlock(&window, Qt::blue, QRect(0, 0, 150, 150));
    cover->hide();
    Shimmer::apply(*content, true, 1, false);
    auto *shimmer = qobject_cast<Shimmer *>(content->graphicsEffect());
    ASSERT_TRUE(shimmer);
    QCoreApplication::processEvents();
    EXPECT_FALSE(shimmer->isAnimating()); // never on screen yet
    window.show();
    ASSERT_TRUE(waitFor([&] { return shimmer->phase() > 0.1; }));

    struct Case {
        const char *what;
        std::function<void()> leave;
        std::function<void()> back;
    };
    // Each case puts back what it took away, so the next one starts with the band moving again.
    const Case cases[] = {
        {"hidden", [&] { content->hide(); }, [&] { content->show(); }},
        {"covered by an opaque widget", [&] { cover->show(); }, [&] { cover->hide(); }},
        {"its window hidden", [&] { window.hide(); }, [&] { window.show(); }},
    };
    for (const Case &c : cases) {
        c.leave();
        EXPECT_TRUE(waitFor([&] { return !shimmer->isAnimating(); })) << c.what;
        // Stopping also resets the phase, so the later wait for more than 0.1 proves a new start
        // and not a leftover.
        EXPECT_EQ(shimmer->phase(), 0) << c.what;
        c.back();
        EXPECT_TRUE(waitFor([&] { return shimmer->phase() > 0.1; })) << c.what;
    }
}

TEST(TextFields, TheCaretRestsWithoutInputAndBlinksAgainOnTyping)
{
    struct CountingField : QLineEdit {
        int paints = 0;
        void paintEvent(QPaintEvent *event) override
        {
            ++paints;
            QLineEdit::paintEvent(event);
        }
    };
    const int platformFlashTime = QGuiApplication::styleHints()->cursorFlashTime();
    // Short, so that blinks fall inside the waits: the caret changes every 100 ms.
    QGuiApplication::styleHints()->setCursorFlashTime(200);
    const auto paintsWithin = [](CountingField &field, int milliseconds) {
        field.paints = 0;
        QTest::qWait(milliseconds);
        return field.paints;
    };
    {
        // Lives in a block of its own so that it is destroyed before the flash time is checked
        // below: the value set by the test must be in force then.
        CaretRest rest(std::chrono::milliseconds(300));
        CountingField field;
        field.show();
        field.activateWindow();
        field.setFocus();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&field));
        EXPECT_GT(paintsWithin(field, 250), 0); // blinking while just focused
        // With the 250 ms just spent this passes the 300 ms limit, so the caret is at rest before
        // counting starts; the 600 ms after it would hold three full flashes.
        QTest::qWait(400);
        EXPECT_EQ(paintsWithin(field, 600), 0); // at rest
        QTest::keyClick(&field, Qt::Key_A);
        // One paint can come from the typed letter alone; a second one is needed to show blinking.
        EXPECT_GT(paintsWithin(field, 250), 1); // typing wakes it
    }
    EXPECT_EQ(QGuiApplication::styleHints()->cursorFlashTime(), 200);
    QGuiApplication::styleHints()->setCursorFlashTime(platformFlashTime);
}

TEST(TextFields, NoFocusRingOnAnyField)
{
    const auto shot = [](QStyle *style, bool focused) {
        QWidget window;
        window.resize(200, 60);
        auto *field = new QLineEdit(QStringLiteral("text"), &window);
        field->setStyle(style);
        field->setReadOnly(true); // no blinking caret
        field->setGeometry(10, 10, 180, 30);
        // Takes the focus in the unfocused shot, so the field under test does not get it when the
        // window is activated.
        auto *other = new QLineEdit(&window);
        other->setGeometry(0, 0, 1, 1);
        window.show();
        window.activateWindow();
        (focused ? field : other)->setFocus();
        QCoreApplication::processEvents();
        // Not an ASSERT, since those macros return without a value and would not compile in a
        // lambda that returns an image.
        EXPECT_EQ(field->hasFocus(), focused);
        return field->grab().toImage();
    };
    std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    KitApplicationStyle kit(QStyleFactory::create(QStringLiteral("Fusion")));
    // Proves that the comparison can see a ring at all; without it the equality on the next line
    // would mean little.
    ASSERT_NE(shot(fusion.get(), true), shot(fusion.get(), false)); // the platform style draws a ring
    EXPECT_EQ(shot(&kit, true), shot(&kit, false));

    QImage image(20, 20, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    QStyleOptionFocusRect option;
    option.rect = image.rect();
    option.state = QStyle::State_HasFocus;
    kit.drawPrimitive(QStyle::PE_FrameFocusRect, &option, &p);
    p.end();
    EXPECT_EQ(image.pixel(0, 0), 0u);
}

// The menu bar's overflow button shows the kit's chevron in the bar's text colour, not the platform's
// picture files.
TEST(KitApplicationStyle, MenuBarOverflowShowsTheKitChevron)
{
    KitApplicationStyle kit(QStyleFactory::create(QStringLiteral("Fusion")));
    QWidget bar;
    QPalette palette = bar.palette();
    palette.setColor(QPalette::ButtonText, QColor(200, 30, 30));
    bar.setPalette(palette);
    const QImage shown =
        kit.standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, nullptr, &bar).pixmap(32, 32).toImage();
    const QImage chevron =
        form_controls::symbolIcon(QStringLiteral("chevron.right"), QColor(200, 30, 30)).pixmap(32, 32).toImage();
    // Two null images would compare equal, so this has to hold for the next line to say anything.
    EXPECT_FALSE(chevron.isNull());
    EXPECT_EQ(shown, chevron);
}

namespace {

// A scroll bar's style option as the bar's own paint makes it.
class OptionedScrollBar : public QScrollBar {
public:
    using QScrollBar::QScrollBar;
    QStyleOptionSlider option() const
    {
        QStyleOptionSlider option;
        // Protected in QScrollBar, which is why a subclass is needed to reach it.
        initStyleOption(&option);
        option.subControls = QStyle::SC_All;
        return option;
    }
};

QImage drawnBar(const QStyle &style, const QStyleOptionSlider &option)
{
    QImage image(option.rect.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    style.drawComplexControl(QStyle::CC_ScrollBar, &option, &painter);
    return image;
}

// Counts the scroll-bar draws that include the groove.
class GrooveCount : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget) const override
    {
        // Draws without the groove pass through uncounted, so a style that asks its base for only
        // the slider and buttons adds nothing.
        if (control == CC_ScrollBar && (option->subControls & SC_ScrollBarGroove))
            ++grooves;
        QProxyStyle::drawComplexControl(control, option, painter, widget);
    }
    mutable int grooves = 0;
};

} // namespace

// The kept groove changes no pixel: every position, orientation and state looks as the platform style draws it.
TEST(KitApplicationStyle, ScrollBarLooksAsThePlatformDrawsIt)
{
    // The pixmap cache is shared by the whole process; it is emptied so that pictures kept from
    // earlier tests cannot stand in for a fresh draw.
    QPixmapCache::clear();
    std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    KitApplicationStyle kit(QStyleFactory::create(QStringLiteral("Fusion")));
    struct Case {
        Qt::Orientation orientation;
        int value;
        QStyle::State extraState;
        QStyle::SubControls active;
    };
    const Case cases[] = {
        {Qt::Vertical, 0, {}, QStyle::SC_None},
        {Qt::Vertical, 500, {}, QStyle::SC_None},
        {Qt::Vertical, 1000, {}, QStyle::SC_None},
        {Qt::Vertical, 500, QStyle::State_MouseOver, QStyle::SC_ScrollBarSlider},
        {Qt::Vertical, 500, QStyle::State_Sunken, QStyle::SC_ScrollBarSlider},
        {Qt::Vertical, 0, QStyle::State_Sunken, QStyle::SC_ScrollBarAddLine},
        {Qt::Horizontal, 300, {}, QStyle::SC_None},
        {Qt::Horizontal, 300, QStyle::State_MouseOver, QStyle::SC_ScrollBarSubLine},
    };
    for (const Case &c : cases) {
        OptionedScrollBar bar(c.orientation);
        bar.setRange(0, 1000);
        bar.setPageStep(100);
        bar.setValue(c.value);
        bar.resize(c.orientation == Qt::Vertical ? QSize(14, 400) : QSize(400, 14));
        QStyleOptionSlider option = bar.option();
        // The bar is never shown or hovered, so hover and press are written into the option by
        // hand.
        option.state |= c.extraState;
        option.activeSubControls = c.active;
        const QImage drawn = drawnBar(*fusion, option);
        // A painted centre rules out two blank images passing as equal.
        ASSERT_NE(drawn.pixel(option.rect.center()), 0u);
        EXPECT_EQ(drawnBar(kit, option), drawn) << c.orientation << " " << c.value;
        // The same bar again without the enabled flag: it must not be given the groove kept for
        // the enabled look.
        option.state &= ~QStyle::State_Enabled;
        EXPECT_EQ(drawnBar(kit, option), drawnBar(*fusion, option)) << "disabled " << c.orientation << " " << c.value;
    }
}

// Scrolling draws the groove once: later positions copy it; another size or state draws it again.
TEST(KitApplicationStyle, ScrollBarGrooveIsDrawnOncePerLook)
{
    QPixmapCache::clear();
    auto *counted = new GrooveCount(QStyleFactory::create(QStringLiteral("Fusion")));
    KitApplicationStyle kit(counted);
    OptionedScrollBar bar(Qt::Vertical);
    bar.setRange(0, 1000);
    bar.resize(14, 400);
    // Eleven positions, 0 to 1000, at one size and state must cost one groove draw.
    for (int value = 0; value <= 1000; value += 100) {
        bar.setValue(value);
        drawnBar(kit, bar.option());
    }
    EXPECT_EQ(counted->grooves, 1);
    bar.resize(14, 500);
    // The new height makes the second groove draw, and the pressed state at that height the third.
    drawnBar(kit, bar.option());
    QStyleOptionSlider pressed = bar.option();
    pressed.state |= QStyle::State_Sunken;
    drawnBar(kit, pressed);
    EXPECT_EQ(counted->grooves, 3);
}

TEST(TextFields, VaroStyleGivesFontColourAndNoFrame)
{
    QLineEdit field;
    VaroTextFieldStyle{TextStyle::title, FontWeight::bold, Qt::red}.apply(field);
    EXPECT_EQ(field.font().pixelSize(), 22);
    EXPECT_EQ(field.font().weight(), QFont::Bold);
    EXPECT_EQ(QFontInfo(field.font()).family(), QStringLiteral("Inter"));
    EXPECT_FALSE(field.hasFrame());
    EXPECT_EQ(field.palette().color(QPalette::Text), QColor(Qt::red));
    EXPECT_EQ(field.palette().color(QPalette::Base).alpha(), 0);
    EXPECT_EQ(field.focusPolicy(), Qt::StrongFocus);
}
