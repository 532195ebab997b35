#include "tests/support/ManualScheduler.h"

#include "service/account/OrvInterfacePreview.h"
#include "widgets/overlay/DividerView.h"
#include "widgets/overlay/EdgeColorView.h"
#include "widgets/overlay/EdgeMaskView.h"
#include "widgets/overlay/FullScreenLoadingIndicatorIndefiniteView.h"
#include "ui-kit/ImageEffects.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

int alphaAt(const QImage &image, int x, int y)
{
    return qAlpha(image.pixel(x, y));
}

} // namespace

TEST(EdgeMaskView, ClearInsideAndColourOnlyInTheEdgeBand)
{
    // 1000 x 700: the band is 2.5 points at the sides and about 1.27 at the top and bottom.
    const QSizeF size(1000, 700);
    const QImage mask = EdgeMaskView::render(size, 1);
    EXPECT_EQ(alphaAt(mask, 500, 350), 0);
    EXPECT_EQ(alphaAt(mask, 3, 350), 0);
    EXPECT_EQ(alphaAt(mask, 500, 2), 0);
    EXPECT_GT(alphaAt(mask, 1, 350), 100);
    EXPECT_GT(alphaAt(mask, 500, 0), 60);
    // The blurred field is weakest right at the edge.
    EXPECT_LT(alphaAt(mask, 0, 350), alphaAt(mask, 1, 350) + 1);
    EXPECT_LT(alphaAt(mask, 1, 350), 200);

    EdgeColorView colors(Qt::green, Qt::black);
    QImage glow = colors.render(size, 1);
    effects::mask(glow, mask);
    EXPECT_EQ(alphaAt(glow, 500, 350), 0);
    EXPECT_EQ(alphaAt(glow, 10, 350), 0);
    const QColor edge = glow.pixelColor(1, 350);
    EXPECT_GT(edge.alpha(), 60);
    EXPECT_GT(edge.green(), 200);
    EXPECT_LT(edge.red(), 20);
}

TEST(EdgeColorView, UnmaskedLayersAndSquareCorners)
{
    EdgeColorView view(Qt::red, QColor(0, 0, 255, 128));
    const QImage image = view.render(QSizeF(400, 300), 1);
    // The half-transparent background over the black inner panel; the red glow shows at the edge.
    const QColor centre = image.pixelColor(200, 150);
    EXPECT_EQ(centre.alpha(), 255);
    EXPECT_NEAR(centre.blue(), 128, 2);
    EXPECT_EQ(centre.red(), 0);
    EXPECT_GT(image.pixelColor(0, 150).red(), 200);
    // With a corner radius of 0 the panels keep square corners: the inner one (from 6, 2.4) is
    // whole right at its corner.
    EXPECT_EQ(image.pixelColor(7, 3), centre);
}

TEST(EdgeColorView, ColourChangeRunsLinearlyOverTheDurationUnlessUnanimated)
{
    ManualScheduler clock;
    EdgeColorView view(Qt::red, Qt::black, nullptr, clock);
    view.setColor(Qt::green);
    EXPECT_EQ(view.shownColor(), QColor(Qt::red));
    clock.advance(600ms);
    const QColor half = view.shownColor().toRgb();
    EXPECT_NEAR(half.red(), 127, 5);
    EXPECT_NEAR(half.green(), 127, 5);
    clock.advance(620ms);
    EXPECT_EQ(view.shownColor().toRgb(), QColor(Qt::green));

    view.setColor(Qt::blue, false);
    EXPECT_EQ(view.shownColor().toRgb(), QColor(Qt::blue));
}

TEST(FullScreenLoadingIndicator, AngleRunsDownEveryTurnOnceShown)
{
    ManualScheduler clock;
    OrvInterfacePreview engine;
    FullScreenLoadingIndicatorIndefiniteView view(engine, nullptr, clock);
    view.resize(400, 300);
    EXPECT_FALSE(view.animating());
    EXPECT_EQ(view.angle(), 359);
    view.show();
    EXPECT_TRUE(view.animating());
    clock.advance(600ms);
    EXPECT_NEAR(view.angle(), 179.5, 4);
    clock.advance(590ms);
    EXPECT_LT(view.angle(), 10);
    clock.advance(30ms);
    EXPECT_GT(view.angle(), 340); // the next turn starts over from 359
    view.hide();
    view.show();
    EXPECT_TRUE(view.animating());
}

TEST(FullScreenLoadingIndicator, TurnsOnlyWhileShownAndStartsEachShowingFromTheTop)
{
    ManualScheduler clock;
    OrvInterfacePreview engine;
    FullScreenLoadingIndicatorIndefiniteView view(engine, nullptr, clock);
    view.resize(400, 300);
    view.show();
    clock.advance(300ms);
    view.hide();
    // A frame already due may still run; after it nothing more is scheduled and the angle rests.
    clock.advance(AnimatedValue::frameInterval);
    EXPECT_FALSE(view.animating());
    EXPECT_EQ(clock.pendingCount(), 0u);
    EXPECT_EQ(view.angle(), 359);
    clock.advance(2s);
    EXPECT_EQ(view.angle(), 359);

    view.show();
    EXPECT_TRUE(view.animating());
    clock.advance(600ms);
    EXPECT_NEAR(view.angle(), 179.5, 4);
}

TEST(FullScreenLoadingIndicator, GlowLightsTheEdgeItHasTurnedTo)
{
    ManualScheduler clock;
    OrvInterfacePreview engine;
    ASSERT_EQ(engine.colors().accent, QColor(0, 0, 255));
    FullScreenLoadingIndicatorIndefiniteView view(engine, nullptr, clock);
    const QScreen *screen = QGuiApplication::primaryScreen();
    ASSERT_TRUE(screen);
    // As high as the screen: the patch, shifted down by half of that, covers the lower half.
    const int h = screen->geometry().height();
    const QSizeF size(400, h);
    const auto blueAt = [&](int x, int y) { return view.render(size, 1).pixelColor(x, y).blue(); };
    EXPECT_GT(blueAt(200, h - 1), 100);
    EXPECT_LT(blueAt(200, 0), 10);
    EXPECT_LT(blueAt(3, 3), 10);
    EXPECT_EQ(view.render(size, 1).pixelColor(200, h / 2), QColor(Qt::black));
    view.show();
    // Half a turn on it lies above; the panels' rounded corners (radius 18) let it through.
    clock.advance(600ms);
    EXPECT_LT(blueAt(200, h - 1), 10);
    EXPECT_GT(blueAt(200, 0), 100);
    EXPECT_GT(blueAt(3, 3), 100);
    // Three quarters on (about 90 degrees clockwise from its start) it lies to the left.
    clock.advance(300ms);
    EXPECT_NEAR(view.angle(), 89.75, 4);
    EXPECT_GT(blueAt(0, h / 2), 100);
    EXPECT_LT(blueAt(399, h / 2), 10);
}

TEST(DividerView, TwoPointsHighFullWidthRoundEnds)
{
    OrvInterfacePreview engine;
    QWidget container;
    auto *layout = new QVBoxLayout(&container);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *divider = new DividerView(engine);
    layout->addWidget(divider);
    container.resize(300, 100);
    container.show();
    EXPECT_EQ(divider->height(), 2);
    EXPECT_EQ(divider->width(), 300);
    const QImage image = divider->grab().toImage();
    EXPECT_EQ(image.pixelColor(150, 0), engine.colors().bgOn);
    EXPECT_EQ(image.pixelColor(150, 1), engine.colors().bgOn);
    EXPECT_NE(image.pixelColor(0, 0), engine.colors().bgOn); // the rounded end leaves the corner partly out
}
