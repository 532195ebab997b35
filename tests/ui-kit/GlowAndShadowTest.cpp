/*
 * Checks the glow and shadow effects at two levels. Some tests paint an effect straight into an
 * image and read single pixels, others attach it to widgets and grab the page. Glow layers pass
 * through a shared, bounded store with a render counter, which the tests use to tell a reused
 * layer from a new one. The counter, the shared colour scheme and the side-work hold outlive a
 * single test, so tests compare counter differences, set the scheme they need and release the
 * hold.
 */
#include "tests/support/QtWait.h"
#include "tests/support/StdoutCapture.h"
#include "tests/ui-kit/WidgetBlocks.h"

#include "platform/runtime/SideWork.h"
#include "ui-kit/GlowBackdrop.h"
#include "ui-kit/NeumorphicShadow.h"
#include "ui-kit/ShaGlow.h"
#include "ui-kit/StyleEffect.h"

#include <QCoreApplication>
#include <QPainter>
#include <QThreadPool>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Content (a 80 x 40 image) painted with an effect at (60, 50) into a 200 x 140 image.
template <class Effect>
QImage paintWith(const Effect &effect, const QImage &content, ColorScheme scheme)
{
    // The content covers x 60 to 140 and y 50 to 90, leaving room on every side for blur and
    // offset. The sample points in the tests below follow from this placement.
    QImage image(200, 140, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    effect.paint(p, content, QPointF(60, 50), scheme);
    return image;
}

// A transparent card still has its full size, so a colour glow takes its shape from the image's
// bounds and can be seen without content on top.
QImage card(const QColor &color)
{
    QImage image(80, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}


} // namespace

TEST(ShaGlow, Presets)
{
    struct Case {
        ShaGlow::Size size;
        double radius, opacity, offsetY;
    };
    for (const Case &c : {Case{ShaGlow::Size::small, 2, 0.9, 1}, Case{ShaGlow::Size::medium, 4, 0.5, 3},
                          Case{ShaGlow::Size::large, 8, 0.9, 3}}) {
        const ShaGlow glow = ShaGlow::preset(c.size, ShaGlow::Dynamic{}, std::nullopt);
        EXPECT_EQ(glow.radius, c.radius);
        EXPECT_EQ(glow.opacity, c.opacity);
        EXPECT_EQ(glow.offset, QPointF(0, c.offsetY));
    }
    // The light scheme burns the glow into what lies beneath, the dark scheme dodges it.
    EXPECT_EQ(ShaGlow::blendMode(ColorScheme::light), QPainter::CompositionMode_ColorBurn);
    EXPECT_EQ(ShaGlow::blendMode(ColorScheme::dark), QPainter::CompositionMode_ColorDodge);
}

TEST(ShaGlow, ColourGlowInDarkHasHalfTheOpacityAndBlur)
{
    const ShaGlow glow = ShaGlow::preset(ShaGlow::Size::medium, QColor(Qt::red), std::nullopt);
    const QImage clear = card(Qt::transparent); // only the glow shows
    const QImage light = paintWith(glow, clear, ColorScheme::light);
    const QImage dark = paintWith(glow, clear, ColorScheme::dark);
    // The glow's centre is the content's centre (100, 70) moved down by the offset of 3. Full
    // coverage there shows the bare opacity: 0.5 * 255 is about 128, and half of that in dark is
    // 64.
    EXPECT_NEAR(alphaAt(light, 100, 73), 128, 2);
    EXPECT_NEAR(alphaAt(dark, 100, 73), 64, 2);
    EXPECT_EQ(light.pixelColor(100, 73).toRgb().red(), 255);
    // Blur 4 against 2: the smaller blur reaches less far below the shifted shape.
    EXPECT_GT(alphaAt(light, 100, 100), 0);
    EXPECT_EQ(alphaAt(dark, 100, 100), 0);
    EXPECT_EQ(glow.layer(clear, ColorScheme::light).opacity, 0.5);
    EXPECT_EQ(glow.layer(clear, ColorScheme::dark).opacity, 0.25);
}

TEST(ShaGlow, CornerRadiusClipsOnlyTheColourShape)
{
    const QImage clear = card(Qt::transparent);
    const ShaGlow square{1, 1, {}, QColor(Qt::red), std::nullopt};
    const ShaGlow rounded{1, 1, {}, QColor(Qt::red), 15};
    // This pixel is one step inside the top left corner. The square shape covers it, while a
    // corner radius of 15 cuts it away.
    EXPECT_GT(alphaAt(paintWith(square, clear, ColorScheme::light), 61, 51), 150);
    EXPECT_LT(alphaAt(paintWith(rounded, clear, ColorScheme::light), 61, 51), 20);

    const QImage content = card(Qt::blue);
    const ShaGlow dynamic{8, 0.9, {0, 3}, ShaGlow::Dynamic{}, std::nullopt};
    ShaGlow dynamicRounded = dynamic;
    dynamicRounded.cornerRadius = 15;
    // In Dynamic mode the layer is a copy of the content, so the corner radius must leave every
    // pixel unchanged.
    EXPECT_EQ(paintWith(dynamic, content, ColorScheme::light), paintWith(dynamicRounded, content, ColorScheme::light));
}

TEST(ShaGlow, DynamicCopyGrowsInDark)
{
    const QImage content = card(Qt::blue);
    const ShaGlow glow{8, 0.9, {0, 3}, ShaGlow::Dynamic{}, std::nullopt};
    const QSizeF light = glow.layer(content, ColorScheme::light).image.deviceIndependentSize();
    const QSizeF dark = glow.layer(content, ColorScheme::dark).image.deviceIndependentSize();
    // The ratio is taken between whole layers, blur margins included, hence the tolerance.
    EXPECT_NEAR(dark.width() / light.width(), 1.02, 0.01);
    // The copy carries the content's colour, saturated, beyond the content's edge.
    const QImage painted = paintWith(glow, content, ColorScheme::light);
    // Five pixels below the content's bottom edge at y = 90, where only the glow can have painted.
    EXPECT_GT(alphaAt(painted, 100, 95), 20);
    EXPECT_GT(qBlue(painted.pixel(100, 95)), qRed(painted.pixel(100, 95)));
}

// The shared store hands out the layer made afresh for the same inputs, whichever input tells two layers apart
// (each case looked up right after the one before it was stored), and keeps a bounded number of layers.
TEST(ShaGlow, TheSharedStoreHandsOutTheFreshLayerAndStaysBounded)
{
    const ShaGlow base{4, 0.5, {0, 3}, QColor(Qt::black), 8};
    // Each change works on its own copy of base, so a row differs from base only in what it names.
    const auto with = [&](const std::function<void(ShaGlow &)> &change) {
        ShaGlow changed = base;
        change(changed);
        return changed;
    };
    // 160 x 80 pixels at ratio 2 has the same logical size as the 80 x 40 card, so a store that
    // looked only at logical size would confuse the two.
    QImage sharp(160, 80, QImage::Format_ARGB32_Premultiplied);
    sharp.fill(Qt::blue);
    sharp.setDevicePixelRatio(2);
    QImage wide(120, 40, QImage::Format_ARGB32_Premultiplied);
    wide.fill(Qt::blue);
    const struct {
        const char *what;
        ShaGlow glow;
        QImage content;
        ColorScheme scheme;
    } cases[] = {
        {"as set", base, card(Qt::blue), ColorScheme::light},
        {"radius", with([](ShaGlow &g) { g.radius = 6; }), card(Qt::blue), ColorScheme::light},
        {"opacity", with([](ShaGlow &g) { g.opacity = 0.9; }), card(Qt::blue), ColorScheme::light},
        {"offset", with([](ShaGlow &g) {
             g.offset = {2, 5};
         }),
         card(Qt::blue), ColorScheme::light},
        {"colour", with([](ShaGlow &g) { g.mode = QColor(Qt::red); }), card(Qt::blue), ColorScheme::light},
        {"corner radius", with([](ShaGlow &g) { g.cornerRadius = 3; }), card(Qt::blue), ColorScheme::light},
        {"no corner radius", with([](ShaGlow &g) { g.cornerRadius.reset(); }), card(Qt::blue), ColorScheme::light},
        {"size", base, wide, ColorScheme::light},
        {"pixel ratio", base, sharp, ColorScheme::light},
        {"scheme", base, card(Qt::blue), ColorScheme::dark},
        {"copy", with([](ShaGlow &g) { g.mode = ShaGlow::Dynamic{}; }), card(Qt::blue), ColorScheme::dark},
        {"copy of other pixels", with([](ShaGlow &g) { g.mode = ShaGlow::Dynamic{}; }), card(Qt::green),
         ColorScheme::dark},
    };
    for (const auto &c : cases) {
        // layer goes through the store and makeLayer builds directly. If the store overlooked an
        // input, this lookup would return the layer of an earlier row and differ from the fresh
        // one.
        const ShaGlow::Layer stored = c.glow.layer(c.content, c.scheme);
        const ShaGlow::Layer fresh = c.glow.makeLayer(c.content, c.scheme);
        EXPECT_EQ(stored.image, fresh.image) << c.what;
        EXPECT_EQ(stored.image.devicePixelRatio(), fresh.image.devicePixelRatio()) << c.what;
        EXPECT_EQ(stored.position, fresh.position) << c.what;
        EXPECT_EQ(stored.opacity, fresh.opacity) << c.what;
    }

    QImage dot(4, 4, QImage::Format_ARGB32_Premultiplied);
    dot.fill(Qt::transparent);
    const ShaGlow first{1, 1, {}, QColor(1, 2, 3), std::nullopt};
    first.layer(dot, ColorScheme::light);
    // 200 different colours make 200 further entries, enough to push the first layer out of the
    // store.
    for (int i = 0; i < 200; ++i)
        ShaGlow{1, 1, {}, QColor(i, 100, 0), std::nullopt}.layer(dot, ColorScheme::light);
    const int rendered = ShaGlow::storedLayersRendered();
    first.layer(dot, ColorScheme::light);
    // Asking for the evicted layer has to render exactly once more. An unbounded store would leave
    // the counter as it was.
    EXPECT_EQ(ShaGlow::storedLayersRendered(), rendered + 1) << "the first layer was let go";
}

// Glows are built again on every content change: building one prints nothing.
TEST(ShaGlow, BuildingLayersPrintsNothing)
{
    // The capture starts before any layer is made, so it covers both the direct call and the
    // widget's backdrop.
    StdoutCapture out;
    const ShaGlow glow{3, 1, {}, QColor(1, 2, 3), std::nullopt};
    glow.layer(card(Qt::transparent), ColorScheme::light);
    QWidget page;
    page.resize(200, 120);
    auto *backdrop = new GlowBackdrop(*colouredBlock(&page, Qt::blue, QRect(40, 30, 80, 40)), glow);
    page.show();
    // The backdrop is built some time after show, so the output is read only once that build has
    // finished.
    ASSERT_TRUE(waitFor([&] { return backdrop->builds() == 1; }));
    EXPECT_EQ(out.text(), "");
}

// While side work is held (a window's first frame), a glow is not built, however often its widget changes;
// released, it is built once.
TEST(ShaGlow, AGlowWaitsForHeldSideWorkAndIsBuiltOnceReleased)
{
    const ShaGlow glow{3, 1, {}, QColor(1, 2, 3), std::nullopt};
    QWidget page;
    page.resize(200, 120);
    // The hold comes before the block and its backdrop exist, so no build can slip through
    // earlier.
    sidework::hold();
    QWidget *block = colouredBlock(&page, Qt::blue, QRect(40, 30, 80, 40));
    auto *backdrop = new GlowBackdrop(*block, glow);
    page.show();
    // A resize and an explicit invalidation are two separate reasons to build again. Together with
    // the first show they must still end in a single build.
    block->resize(90, 40);
    backdrop->invalidate();
    // Events run first so that any work can be queued, then the pool is drained, then events run
    // again to deliver results. Without this, a count of 0 might only mean that a build had not
    // finished yet.
    QCoreApplication::processEvents();
    sidework::pool().waitForDone();
    QCoreApplication::processEvents();
    EXPECT_EQ(backdrop->builds(), 0);

    sidework::release();
    ASSERT_TRUE(waitFor([&] { return backdrop->builds() == 1; }));
    // The wait above stops at the first build, so the queue is drained once more to expose a
    // second one.
    sidework::pool().waitForDone();
    QCoreApplication::processEvents();
    EXPECT_EQ(backdrop->builds(), 1);
}

// A widget's glow is kept between paints and follows the widget's drawing; widgets that look alike share one
// glow layer.
TEST(ShaGlow, WidgetGlowFollowsItsDrawingAndAlikeWidgetsShareOneLayer)
{
    // The provider is shared by the whole process, so the scheme is set here rather than taken
    // from whatever an earlier test left.
    ColorSchemeProvider::shared().setSetting(ColorSchemeSetting::light);
    QWidget page;
    page.resize(300, 140);
    colouredBlock(&page, Qt::white, page.rect());
    const ShaGlow glow{4, 1, {0, 3}, ShaGlow::Dynamic{}, std::nullopt};
    std::vector<QWidget *> cards;
    // Both cards have the same size, colour and glow, and differ only in position, which must not
    // lead to a second layer.
    for (int x : {40, 180}) {
        cards.push_back(colouredBlock(&page, QColor(12, 34, 201), QRect(x, 40, 80, 40)));
        StyleEffect::applyShaGlow(*cards.back(), glow);
    }
    const int layersBefore = ShaGlow::storedLayersRendered();
    page.show();
    // The first card covers x 40 to 120 and y 40 to 80, so this point lies 6 pixels below the
    // middle of its bottom edge, on the glow alone.
    const auto below = [&] { return page.grab().toImage().pixelColor(80, 86); };
    const QColor blueGlow = below();
    EXPECT_EQ(below(), blueGlow);
    // Two cards and two grabs cost one rendering: the second card shares the layer and the second
    // paint reuses it.
    EXPECT_EQ(ShaGlow::storedLayersRendered() - layersBefore, 1);

    // Only the colour changes, not the size, so the glow has to notice that the widget draws
    // differently.
    QPalette palette = cards.front()->palette();
    palette.setColor(QPalette::Window, QColor(201, 34, 12));
    cards.front()->setPalette(palette);
    QCoreApplication::processEvents();
    const QColor redGlow = below();
    EXPECT_GT(blueGlow.blue() - blueGlow.red(), 20);
    EXPECT_GT(redGlow.red() - redGlow.blue(), 20);
}

TEST(NeumorphicShadow, LightShadowsAndNoneInDark)
{
    const QImage content = card(QColor(200, 200, 200));
    const NeumorphicShadow shadow;
    const QImage light = paintWith(shadow, content, ColorScheme::light);
    // Below right the black shadow, above left the white one.
    EXPECT_GT(alphaAt(light, 145, 95), 10);
    EXPECT_LT(light.pixelColor(145, 95).lightness(), 110);
    EXPECT_GT(alphaAt(light, 55, 45), 10);
    EXPECT_GT(light.pixelColor(55, 45).lightness(), 200);

    QImage plain(200, 140, QImage::Format_ARGB32_Premultiplied);
    plain.fill(Qt::transparent);
    QPainter(&plain).drawImage(QPointF(60, 50), content);
    // In dark the effect must equal a plain drawing of the content, pixel for pixel.
    EXPECT_EQ(paintWith(shadow, content, ColorScheme::dark), plain);
}

TEST(NeumorphicShadow, WidgetLosesAndRegainsItsShadowsWithTheScheme)
{
    QWidget page;
    page.resize(240, 180);
    // Page and panel share a middle grey, so a darker and a lighter shadow both stand out and the
    // absence of a shadow reads as exactly 128.
    colouredBlock(&page, QColor(128, 128, 128), page.rect());
    auto *panel = colouredBlock(&page, QColor(128, 128, 128), QRect(60, 50, 120, 80));
    StyleEffect::applyNeumorphicShadow(*panel, NeumorphicShadow{NeumorphicShadow::Style::bold});
    page.show();
    auto &provider = ColorSchemeProvider::shared();
    // Off the corners, where one shadow outweighs the other.
    const auto belowRight = [&] { return page.grab().toImage().pixelColor(185, 135); };
    const auto aboveLeft = [&] { return page.grab().toImage().pixelColor(55, 45); };
    provider.setSetting(ColorSchemeSetting::light);
    QCoreApplication::processEvents();
    const QColor shadowed = belowRight();
    EXPECT_LT(shadowed.red(), 128);
    EXPECT_GT(aboveLeft().red(), 128);
    provider.setSetting(ColorSchemeSetting::dark);
    QCoreApplication::processEvents();
    EXPECT_EQ(belowRight(), QColor(128, 128, 128));
    EXPECT_EQ(aboveLeft(), QColor(128, 128, 128));
    provider.setSetting(ColorSchemeSetting::light);
    QCoreApplication::processEvents();
    // Returning to light must bring back the very same colour, so switching schemes leaves nothing
    // behind in the effect.
    EXPECT_EQ(belowRight(), shadowed);
}
