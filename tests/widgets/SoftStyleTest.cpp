#include "tests/support/QtWait.h"
#include "ui-kit/FadeScaleEffect.h"
#include "ui-kit/KitButton.h"
#include "ui-kit/Shapes.h"
#include "widgets/Neumorphic.h"
#include "widgets/SoftButtonStyle.h"
#include "widgets/SoftEffects.h"
#include "widgets/SoftShadow.h"

#include <QPainter>
#include <QWidget>

#include <cmath>

#include <gtest/gtest.h>

namespace {

// A 200 x 50 slab inside a larger image, so the outer shadows have room.
const QRectF body(40, 40, 200, 50);
const QColor surface(128, 128, 128);
const QColor darkShadow(0, 0, 0);
const QColor lightShadow(255, 255, 255);

QPainterPath rounded(const QRectF &rect)
{
    return kit::circularRoundedRect(rect, 12);
}

enum class Label { none, block };

// Draws the style; the label, when there is one, is a 40 x 10 block of the style's colour at the centre.
QImage draw(const KitButtonStyle &style, bool pressed, Label label = Label::none)
{
    QImage image(280, 130, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const ButtonPaintState state{body, pressed, pressed ? 1.0 : 0.0, ColorScheme::light, 1, {}, {}, {}};
    style.paint(p, state, [label](QPainter &lp, const QRectF &rect, const std::optional<QColor> &color) {
        if (label == Label::block)
            lp.fillRect(QRectF(rect.center() - QPointF(20, 5), QSizeF(40, 10)), color.value_or(Qt::black));
    });
    return image;
}

SoftButtonStyle plain()
{
    return SoftButtonStyle({.shape = rounded,
                            .mainColor = surface,
                            .textColor = Qt::red,
                            .darkShadowColor = darkShadow,
                            .lightShadowColor = lightShadow});
}

SoftDynamicButtonStyle dynamic(SoftButtonPressedEffect effect)
{
    return SoftDynamicButtonStyle({.shape = rounded,
                                   .mainColor = surface,
                                   .textColor = Qt::red,
                                   .darkShadowColor = darkShadow,
                                   .lightShadowColor = lightShadow,
                                   .pressedEffect = effect});
}

// The shape filled with the surface, with the inner shadow of spread over it.
QImage pressedSurface(double spread)
{
    const QRectF local(0, 0, 200, 50);
    QImage image(200, 50, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(rounded(local), surface);
    p.drawImage(0, 0, SoftInnerShadow{darkShadow, lightShadow, spread, 3}.render(rounded(local), local.size(), 1));
    return image;
}

int lightness(const QImage &image, int x, int y)
{
    return image.pixelColor(x, y).lightness();
}

} // namespace

TEST(Neumorphic, SchemeColours)
{
    struct Case {
        QColor (Neumorphic::*color)() const;
        QRgb light;
        QRgb dark;
    };
    const Case cases[] = {
        {&Neumorphic::mainColor, qRgb(236, 240, 243), qRgb(48, 49, 53)},
        {&Neumorphic::secondaryColor, qRgb(123, 128, 140), qRgb(232, 232, 232)},
        {&Neumorphic::darkShadowColor, qRgb(209, 217, 230), qRgb(35, 35, 35)},
        {&Neumorphic::lightShadowColor, qRgb(255, 255, 255), qRgb(62, 63, 70)},
    };
    EXPECT_EQ(Neumorphic::shared().colorScheme, ColorScheme::light);
    for (const Case &c : cases) {
        EXPECT_EQ((Neumorphic{ColorScheme::light}.*c.color)().rgba(), c.light);
        EXPECT_EQ((Neumorphic{ColorScheme::dark}.*c.color)().rgba(), c.dark);
    }
    Neumorphic::shared() = Neumorphic{ColorScheme::dark};
    EXPECT_EQ(Neumorphic::shared().mainColor().rgba(), qRgb(48, 49, 53));
    Neumorphic::shared() = Neumorphic{};
}

TEST(Neumorphic, ColourMakers)
{
    EXPECT_EQ(soft_color::fromHex(0xECF0F3, 1), Neumorphic{ColorScheme::light}.mainColor());
    // Bits above the blue, green and red bytes are ignored; the alpha is used as given.
    EXPECT_EQ(soft_color::fromHex(0x7FECF0F3, 0.5).rgba(), qRgba(236, 240, 243, 128));
    EXPECT_EQ(soft_color::fromRgb(10, 20, 30, 1).rgba(), qRgb(10, 20, 30));
}

TEST(SoftInnerShadow, SpreadIsClampedAndMeasuredOnTheWidth)
{
    // Width-based on both axes: 200 x 50 at 0.15 moves the holes by 15 points.
    const SoftInnerShadow fifteenPercent{Qt::black, Qt::white, 0.15, 3};
    EXPECT_DOUBLE_EQ(fifteenPercent.holeOffset(200), 15);

    QImage plainFill(200, 50, QImage::Format_ARGB32_Premultiplied);
    plainFill.fill(Qt::transparent);
    {
        QPainter p(&plainFill);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillPath(rounded(QRectF(0, 0, 200, 50)), surface);
    }
    struct Case {
        double spread;
        QImage expected;
    };
    const Case cases[] = {{0, plainFill}, {-0.4, plainFill}, {1.5, pressedSurface(1)}, {7, pressedSurface(1)}};
    for (const Case &c : cases)
        EXPECT_EQ(pressedSurface(c.spread), c.expected) << "spread " << c.spread;
    EXPECT_NE(pressedSurface(0.15), plainFill);
}

TEST(SoftButtonStyle, PressedSinksRaisedCastsShadows)
{
    const QImage pressed = draw(plain(), true);
    const int centre = lightness(pressed, 140, 65);
    EXPECT_EQ(pressed.pixelColor(140, 65), surface);
    // Pressed: a dark band inside the top-left edges, a light one inside the bottom-right ones.
    EXPECT_LT(lightness(pressed, 43, 65), centre - 20);
    EXPECT_LT(lightness(pressed, 140, 42), centre - 20);
    EXPECT_GT(lightness(pressed, 237, 65), centre + 20);
    EXPECT_GT(lightness(pressed, 140, 88), centre + 20);
    // Nothing outside the shape while pressed.
    EXPECT_EQ(qAlpha(pressed.pixel(150, 94)), 0);
    EXPECT_EQ(qAlpha(pressed.pixel(244, 65)), 0);

    // Raised: the flat surface, a dark shadow outside the bottom right, a light one outside the top left.
    const QImage raised = draw(plain(), false);
    EXPECT_EQ(raised.pixelColor(140, 65), surface);
    EXPECT_EQ(raised.pixelColor(43, 65), surface);
    for (const QPoint beyond : {QPoint(150, 94), QPoint(244, 65)}) {
        const QColor dark = raised.pixelColor(beyond);
        EXPECT_GT(dark.alpha(), 100);
        EXPECT_LT(dark.lightness(), 40);
    }
    for (const QPoint beyond : {QPoint(130, 36), QPoint(36, 65)}) {
        const QColor light = raised.pixelColor(beyond);
        EXPECT_GT(light.alpha(), 100);
        EXPECT_GT(light.lightness(), 215);
    }
}

TEST(SoftButtonStyle, PressedLabelShrinksAboutItsCentre)
{
    // The 40-wide block's left edge at x = 120 moves 0.6 px inward at 97 %.
    const QImage released = draw(plain(), false, Label::block);
    const QImage pressed = draw(plain(), true, Label::block);
    EXPECT_EQ(released.pixelColor(120, 65), QColor(Qt::red));
    EXPECT_NE(pressed.pixelColor(120, 65), QColor(Qt::red));
    EXPECT_EQ(pressed.pixelColor(121, 65), QColor(Qt::red));
}

TEST(SoftDynamicButtonStyle, PressedEffects)
{
    const QImage raised = draw(dynamic(SoftButtonPressedEffect::none), false);
    // None keeps the raised layer: pressed differs only in the label.
    EXPECT_EQ(draw(dynamic(SoftButtonPressedEffect::none), true), raised);
    // Hard is the same inner shadow as the stretching style.
    EXPECT_EQ(draw(dynamic(SoftButtonPressedEffect::hard), true), draw(plain(), true));
    EXPECT_EQ(draw(dynamic(SoftButtonPressedEffect::hard), false), raised);
    EXPECT_EQ(draw(dynamic(SoftButtonPressedEffect::flat), false), raised);

    // Flat: the flat surface with the outer half of a 1-pt dark stroke; no shadows beyond it.
    const QImage flat = draw(dynamic(SoftButtonPressedEffect::flat), true);
    EXPECT_EQ(flat.pixelColor(43, 65), surface);
    EXPECT_EQ(flat.pixelColor(237, 65), surface);
    const QColor edge = flat.pixelColor(39, 65);
    EXPECT_NEAR(edge.alpha(), 128, 2);
    EXPECT_EQ(qRed(flat.pixel(39, 65)), 0);
    EXPECT_EQ(qAlpha(flat.pixel(38, 65)), 0);
    EXPECT_EQ(qAlpha(flat.pixel(150, 94)), 0);
}

TEST(SoftButtonStyle, GrabbedButtonFollowsItsPressedFlag)
{
    KitButton button(plain());
    button.resize(320, 120);
    const QRect inner = button.bodyRect().toAlignedRect();
    const QPoint below(inner.center().x(), inner.bottom() + 4);
    const QPoint nearLeft(inner.left() + 3, inner.center().y());

    const QImage released = button.grab().toImage();
    button.setDown(true);
    const QImage pressed = button.grab().toImage();
    // Released, the dark shadow lies below; pressed, the window shows there.
    EXPECT_LT(released.pixelColor(below).lightness(), pressed.pixelColor(below).lightness() - 40);
    EXPECT_LT(pressed.pixelColor(nearLeft).lightness(), released.pixelColor(nearLeft).lightness() - 20);
}

namespace {

// A 100 x 40 block of colour at (40, 40) of a white page, grabbed whole.
struct BlockOnPage {
    QWidget page;
    QWidget *block = new QWidget(&page);

    explicit BlockOnPage(const QColor &color)
    {
        page.resize(180, 120);
        page.setAutoFillBackground(true);
        QPalette pal = page.palette();
        pal.setColor(QPalette::Window, Qt::white);
        page.setPalette(pal);
        block->setGeometry(40, 40, 100, 40);
        block->setAutoFillBackground(true);
        pal.setColor(QPalette::Window, color);
        block->setPalette(pal);
    }

    QImage grab() { return page.grab().toImage(); }
};

} // namespace

TEST(SoftEffects, DropShadowFallsGreyBelowAndGradientFillsTheCoverage)
{
    BlockOnPage shadowed(Qt::white);
    soft::applyDropShadow(*shadowed.block);
    const QImage withShadow = shadowed.grab();
    // Grey just below the block, a little less above it (2 points down), nothing far away.
    const QColor below = withShadow.pixelColor(90, 83);
    const QColor above = withShadow.pixelColor(90, 37);
    EXPECT_LT(below.red(), 245);
    EXPECT_LT(below.red(), above.red());
    EXPECT_EQ(withShadow.pixelColor(90, 60), QColor(Qt::white)); // the block itself
    EXPECT_EQ(withShadow.pixelColor(5, 5), QColor(Qt::white));

    BlockOnPage graded(Qt::black);
    soft::applyGradientForeground(*graded.block, {Qt::red, Qt::blue});
    const QImage gradient = graded.grab();
    const QColor start = gradient.pixelColor(41, 41);
    const QColor end = gradient.pixelColor(138, 78);
    EXPECT_GT(start.red(), 220);
    EXPECT_LT(start.blue(), 40);
    EXPECT_GT(end.blue(), 220);
    EXPECT_LT(end.red(), 40);
    EXPECT_EQ(gradient.pixelColor(20, 20), QColor(Qt::white)); // outside the block's coverage
}

TEST(SoftEffects, PopTransitionScalesInAndFadesOut)
{
    QWidget widget;
    soft::pop(widget, false); // the first hide is at once
    auto *effect = qobject_cast<FadeScaleEffect *>(widget.graphicsEffect());
    ASSERT_TRUE(effect);
    EXPECT_EQ(effect->opacity(), 0);
    EXPECT_EQ(effect->scale(), 1.4);
    EXPECT_FALSE(widget.isEnabled());

    soft::pop(widget, true); // comes in by scale only
    EXPECT_EQ(effect->opacity(), 1);
    EXPECT_TRUE(widget.isEnabled());
    EXPECT_TRUE(waitFor([&] { return std::abs(effect->scale() - 1) < 1e-3; }));

    soft::pop(widget, false);
    EXPECT_TRUE(waitFor([&] { return effect->opacity() < 1e-3 && std::abs(effect->scale() - 1.4) < 1e-3; }));
    EXPECT_FALSE(widget.isEnabled());
}
