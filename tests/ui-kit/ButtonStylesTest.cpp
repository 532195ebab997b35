#include "tests/support/InkColor.h"
#include "tests/support/ManualScheduler.h"
#include "tests/support/QtWait.h"
#include "tests/ui-kit/WidgetBlocks.h"

#include "ui-kit/AnimatedValue.h"
#include "ui-kit/ClipEffect.h"
#include "ui-kit/KitButton.h"
#include "ui-kit/TeraButtonStyle.h"
#include "ui-kit/VaroButtonStyle.h"

#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// The button's own area inside a larger image, so shadows and glows have room.
const QRectF body(60, 50, 80, 40);

const QColor accent(10, 120, 240);
const QColor pressedAccentColor(200, 30, 30);
const QColor background(250, 200, 0);
const QColor border(0, 160, 90);

// Draws the style with a label that is a 20 x 10 block of the style's label colour (black when the
// style sets none) at the centre.
QImage draw(const KitButtonStyle &style, bool pressed, ColorScheme scheme = ColorScheme::light,
            std::optional<double> pressAmount = std::nullopt)
{
    QImage image(200, 140, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const ButtonPaintState state{body, pressed, pressAmount.value_or(pressed ? 1 : 0), scheme, 1, {}, {}, {}};
    style.paint(p, state, [](QPainter &lp, const QRectF &rect, const std::optional<QColor> &color) {
        lp.fillRect(QRectF(rect.center() - QPointF(10, 5), QSizeF(20, 10)), color.value_or(Qt::black));
    });
    return image;
}

QColor at(const QImage &image, int x, int y)
{
    return image.pixelColor(x, y);
}

// A Varo style in accent, with a 4-point outline width and a 4-point shadow 6 below; fields sets the rest.
VaroButtonStyle varo(VaroButtonFields fields = {})
{
    fields.accent = accent;
    fields.borderRadius = 4;
    fields.shadowRadius = 4;
    fields.shadowOffset = QPointF(0, 6);
    return VaroButtonStyle(fields);
}

} // namespace

TEST(VaroButtonStyle, PressedColoursAndTheirFallbacks)
{
    // Without a pressed accent the label keeps the accent; with one it changes.
    EXPECT_EQ(at(draw(varo(), true), 100, 70), accent);
    EXPECT_EQ(at(draw(varo({.pressedAccent = pressedAccentColor}), true), 100, 70), pressedAccentColor);
    EXPECT_EQ(at(draw(varo({.pressedAccent = pressedAccentColor}), false), 100, 70), accent);

    // The background turns clear while pressed when no pressed background is given.
    const auto withBackground = varo({.backgroundColor = background});
    EXPECT_EQ(at(draw(withBackground, false), 65, 55), background);
    EXPECT_EQ(alphaAt(draw(withBackground, true), 65, 55), 0);
    EXPECT_EQ(at(draw(varo({.backgroundColor = background, .pressedBackground = Qt::blue}), true), 65, 55),
              QColor(Qt::blue));
}

TEST(VaroButtonStyle, ShrinksTheLabelWhilePressed)
{
    // The label block's left edge, at x = 90, moves half a pixel in at 95 %.
    EXPECT_EQ(alphaAt(draw(varo(), false), 90, 70), 255);
    EXPECT_LT(alphaAt(draw(varo(), true), 90, 70), 200);
    EXPECT_GT(alphaAt(draw(varo(), true), 91, 70), 250);
}

TEST(VaroButtonStyle, OutlineOnlyWithACornerRadius)
{
    const QImage noRadius = draw(varo({.borderColor = border}), false);
    EXPECT_EQ(alphaAt(noRadius, 100, 50), 0);
    EXPECT_EQ(alphaAt(noRadius, 60, 70), 0);
    EXPECT_EQ(alphaAt(noRadius, 60, 50), 0);

    const QImage outlined = draw(varo({.borderColor = border, .cornerRadius = 9}), false);
    EXPECT_EQ(at(outlined, 100, 50), border); // the inner half of the stroke
    EXPECT_EQ(at(outlined, 60, 70), border);
    EXPECT_EQ(alphaAt(outlined, 100, 49), 0); // the outer half is clipped away
    EXPECT_EQ(alphaAt(outlined, 60, 50), 0);  // so is the corner
    EXPECT_EQ(alphaAt(outlined, 70, 70), 0);  // the inside stays clear
}

TEST(VaroButtonStyle, CircleAndRoundedClipsBothApplyAndCutTheOutline)
{
    const auto style = varo({.backgroundColor = background, .borderColor = border, .cornerRadius = 9, .circle = true});
    const QImage image = draw(style, false);
    EXPECT_EQ(alphaAt(image, 75, 70), 0);      // outside the 40-point circle
    EXPECT_EQ(at(image, 100, 85), background); // inside it
    EXPECT_EQ(at(image, 100, 51), border);     // the outline where the circle touches the edge
    EXPECT_EQ(alphaAt(image, 60, 70), 0);      // the outline's left side is cut by the circle
    // The clickable area is still the whole rectangle.
    EXPECT_TRUE(style.hitShape(body).contains(QPointF(61, 51)));
}

TEST(VaroButtonStyle, ShadowColoursResolveAtConstruction)
{
    EXPECT_EQ(varo({.backgroundColor = background}).shadowColor, background);
    EXPECT_EQ(varo({.backgroundColor = background}).pressedShadowColor, background);
    EXPECT_EQ(varo().shadowColor, std::nullopt);
    EXPECT_EQ(varo({.backgroundColor = background, .shadowEnabled = true, .shadowColor = Qt::red}).pressedShadowColor,
              QColor(Qt::red));
    EXPECT_EQ(varo({.backgroundColor = background,
                    .shadowEnabled = true,
                    .shadowColor = Qt::red,
                    .pressedShadowColor = Qt::blue})
                  .pressedShadowColor,
              QColor(Qt::blue));
}

TEST(VaroButtonStyle, ShadowDrawnOnlyWhenEnabledAndColoured)
{
    // Below the button, inside the shadow's 6-point offset.
    const QImage shadowed = draw(varo({.backgroundColor = background, .shadowEnabled = true}), false);
    EXPECT_GT(alphaAt(shadowed, 100, 93), 60);
    EXPECT_GT(qRed(shadowed.pixel(100, 93)), qBlue(shadowed.pixel(100, 93))); // in the background's colour
    EXPECT_EQ(alphaAt(draw(varo({.backgroundColor = background}), false), 100, 93), 0);
    // No colour at all: no shadow, not even under the label.
    EXPECT_EQ(alphaAt(draw(varo({.shadowEnabled = true}), false), 100, 78), 0);
    // Room around the button only for a shadow that is drawn.
    EXPECT_EQ(varo({.shadowEnabled = true}).reach(body.size()), 0);
    EXPECT_GT(varo({.backgroundColor = background, .shadowEnabled = true}).reach(body.size()), 6);
    // A clear background gives a clear shadow: nothing to draw, no room taken.
    const QColor clear(Qt::transparent);
    EXPECT_EQ(varo({.backgroundColor = clear, .shadowEnabled = true}).reach(body.size()), 0);
    EXPECT_GT(varo({.backgroundColor = clear, .shadowEnabled = true, .pressedShadowColor = Qt::red}).reach(body.size()),
              6)
        << "a visible pressed shadow still needs room";
}

TEST(TeraButtonStyle, PressedLookAndClip)
{
    const TeraButtonStyle plain({.accent = accent, .backgroundColor = background});
    EXPECT_EQ(at(draw(plain, true), 100, 70), accent);
    EXPECT_EQ(alphaAt(draw(plain, true), 65, 55), 0);
    EXPECT_EQ(at(draw(plain, false), 65, 55), background);

    const TeraButtonStyle circle({.accent = accent,
                                  .pressedAccent = pressedAccentColor,
                                  .backgroundColor = background,
                                  .pressedBackground = Qt::blue,
                                  .circle = true});
    EXPECT_EQ(at(draw(circle, true), 100, 70), pressedAccentColor);
    EXPECT_EQ(alphaAt(draw(circle, false), 65, 55), 0);
    // The clickable area of a circle is the circle, not the rectangle.
    EXPECT_FALSE(circle.hitShape(body).contains(QPointF(61, 51)));
    EXPECT_TRUE(circle.hitShape(body).contains(QPointF(100, 70)));
}

TEST(TeraButtonStyle, GlowOnlyWithABackground)
{
    const ShaGlow glow = ShaGlow::preset(ShaGlow::Size::large, QColor(Qt::black), 9);
    const TeraButtonStyle bare({.accent = accent, .cornerRadius = 9, .shaglow = glow});
    const TeraButtonStyle filled({.accent = accent, .backgroundColor = background, .cornerRadius = 9, .shaglow = glow});
    EXPECT_EQ(alphaAt(draw(bare, false), 100, 94), 0);
    EXPECT_GT(alphaAt(draw(filled, false), 100, 94), 30);
    EXPECT_EQ(bare.reach(body.size()), 0);
    EXPECT_GT(filled.reach(body.size()), 8);
}

TEST(TeraButtonCellStyle, FaintWashByScheme)
{
    const TeraButtonCellStyle cell(15);
    EXPECT_EQ(qRed(draw(cell, true, ColorScheme::light).pixel(70, 70)), 0); // black
    EXPECT_EQ(alphaAt(draw(cell, true, ColorScheme::light), 70, 70), 5);
    EXPECT_EQ(alphaAt(draw(cell, true, ColorScheme::dark), 70, 70), 13);
    EXPECT_EQ(qRed(draw(cell, true, ColorScheme::dark).pixel(70, 70)), 13); // white, premultiplied
    EXPECT_EQ(alphaAt(draw(cell, false, ColorScheme::dark), 70, 70), 0);
    EXPECT_EQ(at(draw(cell, true), 100, 70), QColor(Qt::black)); // the label keeps its own colour
    // Rounded by 15: the corner stays clear; a radius of 0 gives a square wash and clickable area.
    EXPECT_EQ(alphaAt(draw(cell, true), 61, 51), 0);
    EXPECT_EQ(alphaAt(draw(TeraButtonCellStyle(0), true), 60, 50), 5);
    EXPECT_TRUE(TeraButtonCellStyle(0).hitShape(body).contains(QPointF(60.5, 50.5)));
    EXPECT_FALSE(cell.hitShape(body).contains(QPointF(61, 51)));
}

class KitButtonTest : public ::testing::Test {
protected:
    void SetUp() override { ColorSchemeProvider::shared().setSetting(ColorSchemeSetting::light); }
};

TEST_F(KitButtonTest, PressDrawsThePressedLookAndColoursChildren)
{
    KitButton button(VaroButtonStyle({.accent = accent,
                                      .pressedAccent = pressedAccentColor,
                                      .backgroundColor = background,
                                      .pressedBackground = Qt::blue}));
    auto *child = new QLabel(QStringLiteral("cell text"), &button);
    button.resize(120, 40);
    button.show();
    EXPECT_EQ(child->palette().color(QPalette::WindowText), accent);
    EXPECT_EQ(button.grab().toImage().pixelColor(3, 3), background);

    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(60, 20));
    EXPECT_TRUE(button.isDown());
    EXPECT_EQ(button.grab().toImage().pixelColor(3, 3), QColor(Qt::blue));
    EXPECT_EQ(child->palette().color(QPalette::WindowText), pressedAccentColor);
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(60, 20));
    EXPECT_EQ(button.grab().toImage().pixelColor(3, 3), background);
}

TEST_F(KitButtonTest, ChildrenDrawInTheTextColourTheyWereGiven)
{
    KitButton cell(TeraButtonCellStyle(15));
    QPalette host = cell.palette();
    host.setColor(QPalette::ButtonText, Qt::red);
    cell.setPalette(host);
    auto *own = new QLabel(QStringLiteral("Lakeside"));
    QPalette blue = own->palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    own->setPalette(blue);
    auto *plain = new QLabel(QStringLiteral("Homes"));
    auto *column = new QVBoxLayout(&cell);
    column->addWidget(own);
    column->addWidget(plain);
    cell.show();
    EXPECT_EQ(inkColor(*own).name(), QColor(Qt::blue).name());
    EXPECT_EQ(inkColor(*plain).name(), cell.palette().color(QPalette::WindowText).name());
}

TEST_F(KitButtonTest, ShadowRoomTakesNoClicks)
{
    KitButton button(VaroButtonStyle({.accent = accent,
                                      .backgroundColor = background,
                                      .shadowEnabled = true,
                                      .shadowRadius = 6,
                                      .shadowOffset = QPointF(0, 3)}));
    button.resize(160, 80);
    button.show();
    const QRectF inner = button.bodyRect();
    ASSERT_GT(inner.left(), 10);
    QSignalSpy clicked(&button, &QAbstractButton::clicked);
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(clicked.count(), 0);
    QTest::mouseClick(&button, Qt::LeftButton, {}, inner.center().toPoint());
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_GE(button.sizeHint().height(), int(2 * inner.top()));
}

TEST_F(KitButtonTest, CellTakesClicksOnItsTransparentPartsButNotItsCorners)
{
    KitButton cell(TeraButtonCellStyle(15));
    cell.resize(200, 40);
    cell.show();
    QSignalSpy clicked(&cell, &QAbstractButton::clicked);
    QTest::mouseClick(&cell, Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_EQ(clicked.count(), 0);
    QTest::mouseClick(&cell, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(clicked.count(), 1);
}

TEST_F(KitButtonTest, TeraPressSpringsToFullAndBack)
{
    KitButton button(TeraButtonStyle({.accent = accent, .backgroundColor = background, .cornerRadius = 9}));
    button.resize(120, 40);
    button.show();
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(60, 20));
    EXPECT_TRUE(waitFor([&] { return button.pressAmount() == 1; }));
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(60, 20));
    EXPECT_TRUE(waitFor([&] { return button.pressAmount() == 0; }));
}

// The press spring, stepped frame by frame on a manual clock: the 0.4 damping overshoots, then settles.
TEST(TeraButtonStyleTest, PressSpringOvershootsBeforeSettling)
{
    const auto animation =
        TeraButtonStyle({.accent = accent, .backgroundColor = background, .cornerRadius = 9}).pressAnimation();
    ASSERT_TRUE(animation.has_value());
    ManualScheduler clock;
    AnimatedValue amount(0, nullptr, clock);
    amount.animate(1, *animation);
    double highest = 0;
    for (int frame = 0; frame < 600 && amount.isAnimating(); ++frame) {
        clock.advance(AnimatedValue::frameInterval);
        highest = std::max(highest, amount.value());
    }
    EXPECT_GT(highest, 1.05);
    EXPECT_FALSE(amount.isAnimating());
    EXPECT_EQ(amount.value(), 1);
}

// A clipped scroll area over a coloured panel: the panel shows in the cut corners, the area's background inside.
TEST(ClipEffect, ScrollAreasLeaveTheirCornersToWhatLiesBeneath)
{
    const QColor panelColor(30, 32, 36);
    const QColor baseColor(60, 64, 70);
    const std::function<QAbstractScrollArea *()> areas[] = {
        [] { return new QPlainTextEdit(QStringLiteral("text")); },
        [] { return new QListWidget; },
    };
    for (const auto &make : areas) {
        QWidget *panel = colouredBlock(nullptr, panelColor, QRect(0, 0, 200, 140));
        std::unique_ptr<QWidget> owner(panel);
        QAbstractScrollArea *area = make();
        SCOPED_TRACE(area->metaObject()->className());
        area->setParent(panel);
        area->setFrameShape(QFrame::NoFrame);
        QPalette palette = area->palette();
        palette.setColor(QPalette::Base, baseColor);
        area->setPalette(palette);
        area->setGeometry(20, 20, 160, 100);
        ClipEffect::apply(*area, 12);
        panel->show();
        const QImage image = panel->grab().toImage();
        for (const QPoint corner : {QPoint(20, 20), QPoint(179, 20), QPoint(20, 119), QPoint(179, 119)})
            EXPECT_EQ(image.pixelColor(corner), panelColor) << corner.x() << "," << corner.y();
        EXPECT_EQ(image.pixelColor(100, 110), baseColor);
    }
}
