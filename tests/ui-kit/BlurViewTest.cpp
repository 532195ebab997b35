#include "tests/support/PaintWatch.h"
#include "tests/support/QtWait.h"
#include "tests/ui-kit/WidgetBlocks.h"

#include "ui-kit/BlurView.h"

#include <QCoreApplication>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPixmap>
#include <QScreen>

#include <gtest/gtest.h>

class BlurViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ColorSchemeProvider::shared().setSetting(ColorSchemeSetting::light);
        window.resize(400, 300);
        colouredBlock(&window, Qt::red, window.rect());
    }

    QColor shown(int x, int y) { return window.grab().toImage().pixelColor(x, y); }

    QWidget window;
};

TEST_F(BlurViewTest, TintFollowsTheSchemeAndItsChanges)
{
    EXPECT_EQ(BlurView::tint(ColorScheme::light), QColor::fromRgbF(1, 1, 1, 0.69f));
    EXPECT_EQ(BlurView::tint(ColorScheme::dark), QColor::fromRgbF(0, 0, 0, 0.69f));
    auto *blur = new BlurView(&window);
    blur->setGeometry(100, 50, 200, 200);
    window.show();
    // Red beneath, 69 % white over it.
    const QColor light = shown(200, 150);
    EXPECT_NEAR(light.red(), 255, 2);
    EXPECT_NEAR(light.green(), 176, 3);
    ColorSchemeProvider::shared().setSetting(ColorSchemeSetting::dark);
    QCoreApplication::processEvents();
    const QColor dark = shown(200, 150);
    EXPECT_NEAR(dark.red(), 79, 3);
    EXPECT_NEAR(dark.green(), 0, 2);
}

TEST_F(BlurViewTest, BackdropHoldsWhatLiesBeneathOnly)
{
    colouredBlock(&window, Qt::blue, QRect(100, 50, 100, 200)); // beneath, left half of the view
    auto *blur = new BlurView(&window);
    blur->setGeometry(100, 50, 200, 200);
    colouredBlock(blur, Qt::green, QRect(0, 0, 200, 40));        // the view's own content
    colouredBlock(&window, Qt::yellow, QRect(200, 50, 100, 50)); // stacked above, top right
    window.show();
    const QImage backdrop = blur->backdrop();
    ASSERT_EQ(backdrop.size(), QSize(50, 50));
    EXPECT_EQ(backdrop.pixelColor(10, 25), QColor(Qt::blue));
    EXPECT_EQ(backdrop.pixelColor(40, 25), QColor(Qt::red));
    EXPECT_EQ(backdrop.pixelColor(10, 2), QColor(Qt::blue)); // not the view's green content
    EXPECT_EQ(backdrop.pixelColor(40, 5), QColor(Qt::red));  // not the yellow block above
    // Blurred: blue on the left, turning red towards the middle.
    const QColor left = shown(110, 200), middle = shown(195, 200);
    EXPECT_GT(left.blue(), left.red());
    EXPECT_GT(middle.red(), left.red() + 10);
}

TEST_F(BlurViewTest, AnAncestorsEffectBringsNothingFromAboveTheView)
{
    auto *frame = new QWidget(&window);
    frame->setGeometry(100, 50, 200, 200);
    frame->setGraphicsEffect(new QGraphicsOpacityEffect);
    auto *blur = new BlurView(frame);
    blur->setGeometry(frame->rect());
    colouredBlock(frame, Qt::yellow, QRect(0, 0, 200, 100)); // above the view, in the same frame
    window.show();
    const QImage backdrop = blur->backdrop();
    EXPECT_EQ(backdrop.pixelColor(25, 10), QColor(Qt::red));
    EXPECT_EQ(backdrop.pixelColor(25, 40), QColor(Qt::red));
}

TEST_F(BlurViewTest, AnOpaqueAncestorHidesWhatLiesUnderIt)
{
    QWidget *under = colouredBlock(&window, Qt::blue, QRect(100, 50, 200, 200));
    QWidget *cover = colouredBlock(&window, Qt::green, QRect(50, 25, 300, 250));
    auto *blur = new BlurView(cover);
    blur->setGeometry(50, 25, 200, 200);
    window.show();
    PaintWatch watch(*under);
    const QImage backdrop = blur->backdrop();
    EXPECT_EQ(backdrop.pixelColor(25, 25), QColor(Qt::green));
    // What the cover hides is not drawn at all, however often the view redraws.
    EXPECT_EQ(watch.count, 0);

    // Reaching out of its opaque ancestor, the view shows the window beneath again.
    blur->move(-50, 0);
    EXPECT_EQ(blur->backdrop().pixelColor(5, 25), QColor(Qt::red));
    EXPECT_GT(watch.count, 0);
}

// The blur is kept between paints while nothing beneath changes, and follows what lies beneath when it does.
TEST_F(BlurViewTest, KeptBlurFollowsWhatLiesBeneath)
{
    QWidget *beneath = colouredBlock(&window, Qt::blue, QRect(100, 50, 200, 200));
    auto *blur = new BlurView(&window);
    blur->setGeometry(100, 50, 200, 200);
    window.show();
    const QColor before = shown(200, 150);
    EXPECT_GT(before.blue(), before.red());
    EXPECT_EQ(shown(200, 150), before);
    QPalette palette = beneath->palette();
    palette.setColor(QPalette::Window, Qt::green);
    beneath->setPalette(palette);
    QCoreApplication::processEvents();
    const QColor after = shown(200, 150);
    EXPECT_GT(after.green(), after.blue() + 40);
}

// A repaint reads again only what lies beneath the part being drawn; a change beneath part of the view
// still reaches the blur around it on screen.
TEST_F(BlurViewTest, ARepaintReadsAgainOnlyWhatLiesBeneathThePartDrawn)
{
    QWidget *left = colouredBlock(&window, Qt::blue, QRect(100, 50, 100, 200));
    QWidget *right = colouredBlock(&window, Qt::blue, QRect(200, 50, 100, 200));
    auto *blur = new BlurView(&window);
    blur->setGeometry(100, 50, 200, 200);
    auto *badge = new QLabel(QStringLiteral("3"), &window); // above the view, drawn over what lies beneath
    badge->setGeometry(260, 60, 20, 20);
    window.show();
    const auto onScreen = [&](int x, int y) {
        return window.screen()->grabWindow(window.winId()).toImage().pixelColor(x, y);
    };
    ASSERT_TRUE(waitFor([&] { return onScreen(150, 150).blue() > onScreen(150, 150).red(); }));

    PaintWatch leftWatch(*left), rightWatch(*right);
    badge->update();
    ASSERT_TRUE(waitFor([&] { return rightWatch.count > 0; }));
    EXPECT_EQ(leftWatch.count, 0);

    const QColor before = onScreen(185, 150);
    QPalette palette = right->palette();
    palette.setColor(QPalette::Window, Qt::green);
    right->setPalette(palette);
    EXPECT_TRUE(waitFor([&] { return onScreen(185, 150).green() > before.green() + 10; }));
}
