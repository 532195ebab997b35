/*
 * Checks how text styles, designs, weights and kerning turn into QFont values, and that symbol
 * names lead to glyphs that can be drawn. Family checks look at the font that was matched, not the
 * one requested, so they need the named families to be available to Qt. Symbols are checked in two
 * steps: first the characters behind the names against the icon font, then painting into a
 * transparent image and reading its pixels.
 */
#include "ui-kit/Symbols.h"
#include "ui-kit/Typography.h"

#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QRawFont>

#include <gtest/gtest.h>

TEST(Typography, TextStylesMapToFixedFontsAndSizes)
{
    struct Case {
        TextStyle style;
        FontDesign design;
        int pixelSize;
        const char *family;
    };
    const Case cases[] = {
        {TextStyle::largeTitle, FontDesign::standard, 26, "Inter"},
        {TextStyle::title, FontDesign::rounded, 22, "Inter"},
        {TextStyle::body, FontDesign::serif, 13, "DejaVu Serif"},
        {TextStyle::caption, FontDesign::monospaced, 10, "DejaVu Sans Mono"},
    };
    for (const Case &c : cases) {
        const QFont font = typography::systemFont(c.style, c.design);
        EXPECT_EQ(font.pixelSize(), c.pixelSize);
        // QFont::family() would echo the requested name even when that font is absent; QFontInfo
        // reports the family really matched, so a fallback shows up here.
        EXPECT_EQ(QFontInfo(font).family(), QString::fromUtf8(c.family)) << c.family;
    }
    EXPECT_EQ(typography::systemFont(TextStyle::headline, FontDesign::standard).weight(), QFont::DemiBold);
}

TEST(Typography, KernedFontSetsWeightThenKerningEvenWhenZero)
{
    const QFont regular = typography::kernedFont(TextStyle::headline, FontDesign::standard, FontWeight::light,
                                                 KerningLevel::regular);
    EXPECT_EQ(regular.weight(), QFont::Light); // the given weight wins over the style's own
    // A fresh QFont reports PercentageSpacing, so this type proves that a kerning of 0 was set and
    // not skipped.
    EXPECT_EQ(regular.letterSpacingType(), QFont::AbsoluteSpacing);
    EXPECT_EQ(regular.letterSpacing(), 0);

    const QFont base = typography::systemFont(TextStyle::title, FontDesign::serif);
    const QFont wide = typography::kernedFont(base, FontWeight::bold, KerningLevel::wide);
    EXPECT_EQ(wide.family(), base.family());
    EXPECT_EQ(wide.weight(), QFont::Bold);
    // Qt keeps letter spacing in 1/64 pixel steps.
    EXPECT_NEAR(wide.letterSpacing(), 0.24, 1.0 / 64);
    EXPECT_NEAR(typography::kernedFont(base, FontWeight::regular, KerningLevel::narrow).letterSpacing(), -0.24,
                1.0 / 64);
    // -1.5 is exactly -96/64, so unlike 0.24, which is 15.36 steps, it comes back without
    // rounding. This call gives the spacing as a number instead of a level.
    EXPECT_DOUBLE_EQ(typography::kernedFont(base, FontWeight::regular, -1.5).letterSpacing(), -1.5);

    const QFont field = typography::weightedSystemFont(TextStyle::body, FontDesign::standard, FontWeight::heavy);
    EXPECT_EQ(field.weight(), QFont::ExtraBold);
    EXPECT_EQ(field.letterSpacingType(), QFont::PercentageSpacing); // fields get no kerning
}

TEST(Symbols, EveryNameHasAGlyphInTheIconFont)
{
    // A raw font stands for one physical font and has no fallback, so supportsCharacter() below
    // cannot be satisfied by another family's glyph.
    const QRawFont raw = QRawFont::fromFont(symbols::font(24));
    ASSERT_TRUE(raw.isValid());
    EXPECT_EQ(raw.familyName(), QStringLiteral("Material Icons"));
    for (const QString &name : symbols::names()) {
        const auto glyph = symbols::glyph(name);
        ASSERT_TRUE(glyph) << name.toStdString();
        EXPECT_TRUE(raw.supportsCharacter(uint(*glyph))) << name.toStdString();
    }
    EXPECT_TRUE(symbols::glyph(QStringLiteral("exclamationmark.triangle.fill")));
    EXPECT_FALSE(symbols::glyph(QStringLiteral("no.such.symbol")));
}

TEST(Symbols, PaintsCentredInTheColourAndNothingForUnknownNames)
{
    QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    EXPECT_FALSE(
        symbols::paint(p, QRectF(16, 16, 32, 32), QStringLiteral("no.such.symbol"), 32, FontWeight::regular, Qt::red));
    EXPECT_EQ(image.pixel(32, 32), 0u);
    // The filled circle glyph covers the centre of its box and nothing near the image's corners.
    ASSERT_TRUE(symbols::paint(p, QRectF(16, 16, 32, 32), QStringLiteral("record.circle.fill"), 32, FontWeight::regular,
                               Qt::red));
    p.end();
    EXPECT_EQ(image.pixelColor(32, 32), QColor(Qt::red));
    // Both corners lie more than ten pixels outside the box, which runs from 16 to 48.
    EXPECT_EQ(qAlpha(image.pixel(2, 2)), 0);
    EXPECT_EQ(qAlpha(image.pixel(61, 61)), 0);
}

TEST(Symbols, HeavierWeightsCoverMore)
{
    const auto coverage = [](FontWeight weight) {
        QImage image(48, 48, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        symbols::paint(p, QRectF(0, 0, 48, 48), QStringLiteral("xmark"), 40, weight, Qt::black);
        p.end();
        // Adds alpha rather than counting pixels, so soft edge pixels weigh by how far the glyph
        // covers them: full cover adds 255, half about 128.
        long sum = 0;
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 48; ++x)
                sum += qAlpha(image.pixel(x, y));
        return sum;
    };
    EXPECT_GT(coverage(FontWeight::bold), coverage(FontWeight::regular) * 1.1);
}
