/*
 * Paints the kit's button styles into an off-screen image and reads single pixels back, and asks
 * the styles directly for their padding, part rectangles and hit shapes. The painted checks go
 * through render(), which puts a style on one fixed body, x 60 to 180 and y 50 to 90, so the probe
 * points are picked against that rectangle and the label block at its centre. Sol styles are built
 * by sol(), which leaves omitted settings unset so that the style's defaults apply. No widget is
 * shown, so nothing waits for events.
 */
#include "ui-kit/DreamButtonCellStyle.h"
#include "ui-kit/DreamButtonCircleStyle.h"
#include "ui-kit/DreamButtonRectangleStyle.h"
#include "ui-kit/KitButton.h"
#include "ui-kit/SolButtonStyle.h"

#include <QGraphicsEffect>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// Lies centred in the 240 x 140 image of render(), about (120, 70), with 60 pixels left and right
// and 50 above and below for what a style paints outside its body.
const QRectF styleBody(60, 50, 120, 40);
const QColor styleAccent(10, 120, 240);
const QColor plate(200, 60, 60);
const QColor ownLabel(40, 40, 40);

// Draws a style with a label that is a 20 x 10 block at the centre of its padded area, in the
// style's label colour or the label's own.
QImage render(const KitButtonStyle &style, bool pressed, ColorScheme scheme = ColorScheme::light, QImage backdrop = {})
{
    QImage image(240, 140, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QMarginsF padding = style.labelPadding().value_or(QMarginsF());
    ButtonPaintState state{styleBody, pressed, pressed ? 1.0 : 0.0, scheme, 1, QSizeF(20, 10), ownLabel, backdrop};
    style.paint(p, state, [&](QPainter &lp, const QRectF &rect, const std::optional<QColor> &color) {
        // The rectangle handed over still includes the padding, so it is taken off here. With
        // equal margins on opposite sides the block stays at the rectangle's centre: for the full
        // body it fills x 110 to 130 and y 65 to 75.
        const QRectF inner = rect.marginsRemoved(padding);
        lp.fillRect(QRectF(inner.center() - QPointF(10, 5), QSizeF(20, 10)), color.value_or(ownLabel));
    });
    return image;
}

SolButtonStyle sol(SolButtonStyle::ButtonMode mode, std::optional<double> padding = std::nullopt,
                   std::optional<double> horizontalPadding = std::nullopt,
                   std::optional<QColor> background = std::nullopt, bool blur = false)
{
    return SolButtonStyle({.accent = styleAccent,
                           .backgroundColor = background,
                           .blurBackground = blur,
                           .mode = mode,
                           .padding = padding,
                           .horizontalPadding = horizontalPadding});
}

} // namespace

TEST(SolButtonStyle, PaddingByModeAndHorizontalPadding)
{
    using Mode = SolButtonStyle::ButtonMode;
    struct Case {
        Mode mode;
        std::optional<double> padding, horizontal;
        QMarginsF expected;
    };
    // Margins read left, top, right, bottom. The modes centerLine and leadingLine add 15 to the
    // plain padding at the sides only: the default 16 gives 31, and 6 gives 21. A horizontal
    // padding that is given replaces the sides whole, without the 15, and zero counts as given.
    const Case cases[] = {
        {Mode::standard, std::nullopt, std::nullopt, {16, 16, 16, 16}},
        {Mode::centerLine, std::nullopt, std::nullopt, {31, 16, 31, 16}},
        {Mode::leadingLine, 6, std::nullopt, {21, 6, 21, 6}},
        {Mode::leadingLineCircle, 4, 0, {0, 4, 0, 4}},
        {Mode::standard, 4, 0, {0, 4, 0, 4}},
        {Mode::centerLine, std::nullopt, 12, {12, 16, 12, 16}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(*sol(c.mode, c.padding, c.horizontal).labelPadding(), c.expected) << int(c.mode);
}

TEST(SolButtonStyle, LinesAndArrowAfterTheLabel)
{
    using Mode = SolButtonStyle::ButtonMode;
    const QRectF inner(0, 0, 200, 20);
    // The label keeps its own width at the left, then comes a gap of 8, so the line starts at 50 +
    // 8 = 58 and runs to 200. It is 1.5 thick and centred in the height: (20 - 1.5) / 2 = 9.25.
    const auto line = sol(Mode::leadingLine).parts(inner, QSizeF(50, 20));
    EXPECT_EQ(line.label, QRectF(0, 0, 50, 20));
    EXPECT_EQ(line.line, QRectF(58, 9.25, 142, 1.5)); // the rest of the width
    EXPECT_TRUE(line.arrow.isEmpty());
    const auto arrow = sol(Mode::leadingLineCircle).parts(inner, QSizeF(50, 20));
    // The arrow takes a 20 x 20 square at the right end, from 200 - 20 = 180, and the line stops 8
    // short of it, at 172.
    EXPECT_EQ(arrow.arrow, QRectF(180, 0, 20, 20));
    EXPECT_EQ(arrow.line.right(), 172);
    for (Mode plain : {Mode::standard, Mode::centerLine}) {
        const auto parts = sol(plain).parts(inner, QSizeF(50, 20));
        EXPECT_EQ(parts.label, inner);
        EXPECT_TRUE(parts.line.isEmpty());
        EXPECT_TRUE(parts.arrow.isEmpty());
    }

    // Drawn in the accent, across the padded width.
    const QImage drawn = render(sol(Mode::leadingLine, 4, 0), false);
    // With a vertical padding of 4 the line covers y 69.25 to 70.75, so pixel row 70 is three
    // quarters covered and its alpha is near 191, not 255. Column 150 lies past the label, which
    // ends at 80, and the gap after it.
    const QColor ink = drawn.pixelColor(150, 70);
    EXPECT_GT(ink.alpha(), 150);
    EXPECT_NEAR(ink.hueF(), styleAccent.hueF(), 0.02);
    EXPECT_EQ(qAlpha(drawn.pixel(150, 60)), 0);
}

TEST(SolButtonStyle, BlurredBackdropShowsThroughAHalfClearBackground)
{
    QImage backdrop(120, 40, QImage::Format_ARGB32_Premultiplied);
    backdrop.fill(Qt::red);
    const auto style = sol(SolButtonStyle::ButtonMode::standard, 4, 0, QColor(0, 0, 255, 128), true);
    EXPECT_TRUE(style.blursBackground());
    // Blue at alpha 128 over opaque red leaves about 128 blue and 127 red, so both channels pass
    // 100. The point (70, 55) is clear of the label block.
    const QColor mixed = render(style, false, ColorScheme::light, backdrop).pixelColor(70, 55);
    EXPECT_GT(mixed.red(), 100);
    EXPECT_GT(mixed.blue(), 100);
    const QColor plain = render(sol(SolButtonStyle::ButtonMode::standard, 4, 0, QColor(0, 0, 255, 128)), false,
                                ColorScheme::light, backdrop)
                             .pixelColor(70, 55);
    EXPECT_EQ(plain.red(), 0);
}

TEST(SolButtonStyle, ShadowPresetsAndTheButtonsPadding)
{
    EXPECT_EQ(SolShadow::of(SolShadowStyle::content).radius, 15);
    EXPECT_EQ(SolShadow::of(SolShadowStyle::content).yOffset, 6);
    EXPECT_EQ(SolShadow::of(SolShadowStyle::small).radius, 6);
    EXPECT_EQ(SolShadow::of(SolShadowStyle::small).yOffset, 2);

    // A view with the content preset casts its shadow 6 points down, blurred by 15.
    QWidget card;
    card.resize(100, 60);
    SolShadow::apply(card, SolShadowStyle::content, Qt::black);
    ASSERT_TRUE(card.graphicsEffect());
    const QRectF reach = card.graphicsEffect()->boundingRectFor(QRectF(0, 0, 100, 60));
    EXPECT_GT(reach.bottom(), 60 + 6);
    EXPECT_LT(reach.left(), -15);

    KitButton button(sol(SolButtonStyle::ButtonMode::centerLine, 4, std::nullopt));
    button.setLabelPadding(QMarginsF(1, 1, 1, 1)); // the style's padding wins
    // Top and bottom stay at 4 and the sides get 4 + 15 = 19.
    EXPECT_EQ(button.labelPadding(), QMarginsF(19, 4, 19, 4));
}

TEST(DreamButtonCellStyle, FaintTintAndSmallerLabelWhilePressed)
{
    const DreamButtonCellStyle cell(12);
    // Four pixels in from the left edge at mid height: inside the body and clear of the label
    // block.
    EXPECT_EQ(qAlpha(render(cell, false).pixel(64, 70)), 0);
    const QColor lightTint = render(cell, true).pixelColor(64, 70);
    // 0.02 * 255 = 5.1 rounds to alpha 5 of black in the light scheme; 0.05 * 255 = 12.75 rounds
    // to 13 of white in the dark one.
    EXPECT_EQ(lightTint.alpha(), qRound(0.02 * 255));
    EXPECT_EQ(lightTint.red(), 0);
    const QColor darkTint = render(cell, true, ColorScheme::dark).pixelColor(64, 70);
    EXPECT_EQ(darkTint.alpha(), qRound(0.05 * 255));
    EXPECT_EQ(darkTint.red(), 255);
    // The label's left edge at x = 110 moves in while pressed.
    EXPECT_EQ(render(cell, false).pixelColor(110, 70), ownLabel);
    EXPECT_NE(render(cell, true).pixelColor(110, 70), ownLabel);
    EXPECT_TRUE(cell.hitShape(styleBody).contains(QPointF(64, 70)));
    EXPECT_FALSE(cell.hitShape(styleBody).contains(QPointF(60.5, 50.5)));
    EXPECT_TRUE(cell.pressAnimation());
}

TEST(DreamButtonCircleStyle, PaddedLabelOnACircleOfItsColour)
{
    EXPECT_EQ(*DreamButtonCircleStyle().labelPadding(), QMarginsF(14, 14, 14, 14));
    EXPECT_EQ(*DreamButtonCircleStyle({.padding = 0}).labelPadding(), QMarginsF());
    const DreamButtonCircleStyle circle;
    const QImage drawn = render(circle, false);
    EXPECT_EQ(drawn.pixelColor(120, 55), ownLabel); // inside the circle
    EXPECT_EQ(qAlpha(drawn.pixel(62, 52)), 0);      // outside it
    EXPECT_EQ(drawn, render(circle, true));         // no press feedback
    EXPECT_FALSE(circle.hitShape(styleBody).contains(QPointF(62, 52)));
}

TEST(DreamButtonRectangleStyle, ColouredPlateDefaultsAndPress)
{
    DreamButtonRectangleStyleColored colored(
        {.padding = 6, .fontColor = Qt::white, .fontStyle = DreamFontStyle::bold, .foregroundColor = plate});
    EXPECT_EQ(*colored.labelPadding(), QMarginsF(6, 6, 6, 6));
    colored.padding.reset();
    EXPECT_EQ(*colored.labelPadding(), QMarginsF(10, 10, 10, 10));
    // Absent corner radius rounds by 15.
    EXPECT_FALSE(colored.hitShape(styleBody).contains(QPointF(62, 52)));
    // An arc of radius 15 has its centre at (75, 65), about 18.4 away from (62, 52), so that point
    // is out; (66, 70) lies beside the straight part of the edge.
    EXPECT_TRUE(colored.hitShape(styleBody).contains(QPointF(66, 70)));

    const QImage released = render(colored, false);
    EXPECT_EQ(released.pixelColor(70, 70), plate);
    EXPECT_EQ(released.pixelColor(120, 70), QColor(Qt::white));
    // Pressed, the plate grows more saturated.
    const QColor pressedPlate = render(colored, true).pixelColor(70, 70);
    // The plate's saturation at rest is (200 - 60) / 200 = 0.7.
    EXPECT_GT(pressedPlate.hsvSaturationF(), plate.hsvSaturationF());

    // Without a font colour the label keeps its own; without a plate colour the plate takes it too.
    const DreamButtonRectangleStyleColored plain({.cornerRadius = 8, .padding = 10, .fontStyle = DreamFontStyle::body});
    EXPECT_FALSE(plain.foreground(false));
    EXPECT_EQ(render(plain, false).pixelColor(70, 70), ownLabel);
    EXPECT_GT(plain.reach(styleBody.size()), 0); // room for the neumorphic shadow
}

TEST(DreamButtonRectangleStyle, NeutralLabelFollowsTheScheme)
{
    const DreamButtonRectangleStyleNeutral neutral({.padding = 10, .fontStyle = DreamFontStyle::title});
    const QImage light = render(neutral, false, ColorScheme::light);
    EXPECT_EQ(light.pixelColor(70, 70), QColor(Qt::white));
    EXPECT_EQ(light.pixelColor(120, 70), QColor(Qt::black));
    const QImage dark = render(neutral, false, ColorScheme::dark);
    EXPECT_EQ(dark.pixelColor(120, 70), QColor(Qt::white)); // white on white
}
