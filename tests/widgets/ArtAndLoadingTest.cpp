/*
 * Checks the bundled animations and images by their pixels, then the two widgets that play
 * animations. Frames loads an animation straight from the resources and renders single frames
 * through rlottie, without a widget or a clock; the image helpers reduce those frames to numbers
 * such as mean difference, opaque count and bounds. The same helpers judge what the widgets paint,
 * while the layout tests compare the geometry of the inner animation view with sizes worked out
 * from the style's margins.
 */
#include "tests/support/QtWait.h"
#include "ui-kit/TemplateArt.h"
#include "widgets/LoadingIndefiniteView.h"
#include "widgets/VectorAnimationView.h"

#include <QFile>
#include <QPainter>
#include <QProxyStyle>
#include <QStyle>

#include <rlottie.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

// If the file cannot be opened or parsed, animation stays null and canvas stays invalid. Tests
// must assert on animation before they call render, which does not check it.
struct Frames {
    std::unique_ptr<rlottie::Animation> animation;
    QSize canvas;

    explicit Frames(const QString &name)
    {
        QFile file(QStringLiteral(":/animations/") + name + ".json");
        // The final false turns off rlottie's model cache, so each Frames parses its own data.
        if (file.open(QIODevice::ReadOnly))
            animation = rlottie::Animation::loadFromData(file.readAll().toStdString(), name.toStdString(), "", false);
        if (animation) {
            std::size_t w = 0, h = 0;
            animation->size(w, h);
            canvas = QSize(int(w), int(h));
        }
    }

    QImage render(std::size_t frame) const
    {
        // Premultiplied ARGB is the pixel layout rlottie writes. The fill matters because a new
        // QImage holds uninitialised memory.
        QImage image(canvas, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        // The surface borrows the image's own memory, so rlottie draws into it without a copy. The
        // row length is passed in bytes, not pixels.
        rlottie::Surface surface(reinterpret_cast<std::uint32_t *>(image.bits()), std::size_t(canvas.width()),
                                 std::size_t(canvas.height()), std::size_t(image.bytesPerLine()));
        animation->renderSync(frame, surface);
        return image;
    }
};

// Mean absolute difference per channel, 0 to 255.
double difference(const QImage &a, const QImage &b)
{
    // The size comes from the first image, so the second must be at least as large. From
    // transparent to opaque white all four channels change by 255 and the result is 255; from
    // opaque black to opaque white alpha stays the same, giving 765 / 4 = 191.25.
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q))
                   + std::abs(qAlpha(p) - qAlpha(q));
        }
    return sum / (4.0 * a.width() * a.height());
}

// Counts pixels more than about half opaque, so faint antialiased edges are left out.
int opaquePixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) > 128;
    return count;
}

// Stricter than opaquePixels: any alpha above zero on the outermost rows or columns fails, because
// even a faint touch hints at artwork cut off by the canvas.
bool clearBorder(const QImage &image)
{
    for (int x = 0; x < image.width(); ++x)
        if (qAlpha(image.pixel(x, 0)) || qAlpha(image.pixel(x, image.height() - 1)))
            return false;
    for (int y = 0; y < image.height(); ++y)
        if (qAlpha(image.pixel(0, y)) || qAlpha(image.pixel(image.width() - 1, y)))
            return false;
    return true;
}

// Bounds of the pixels with some alpha.
QRect drawnBounds(const QImage &image)
{
    // Starts null, and uniting with a null rectangle yields the other one. An image without a
    // pixel above 128 therefore returns an empty rectangle.
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 128)
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

} // namespace

TEST(BundledAnimations, LoadMoveAndStayInsideTheirCanvas)
{
    struct Case {
        const char *name;
        double aspect;
        double seconds;
    };
    for (const Case &c : {Case{"pelmox-icon", 1, 1.8}, Case{"pelmox-logo", 8, 50 / 30.0}}) {
        SCOPED_TRACE(c.name);
        const Frames frames(c.name);
        ASSERT_TRUE(frames.animation);
        EXPECT_DOUBLE_EQ(double(frames.canvas.width()) / frames.canvas.height(), c.aspect);
        EXPECT_NEAR(frames.animation->duration(), c.seconds, 0.05);
        const std::size_t count = frames.animation->totalFrame();
        const QImage middle = frames.render(count / 2);
        // Compares one sixth of the way with halfway; a still picture would give 0.
        EXPECT_GT(difference(frames.render(count / 6), middle), 1.0);
        // Samples every fifth frame to keep the number of renders down.
        for (std::size_t frame = 0; frame < count; frame += 5)
            EXPECT_TRUE(clearBorder(frames.render(frame))) << "frame " << frame;
        EXPECT_GT(opaquePixels(middle), frames.canvas.width() * frames.canvas.height() / 16);
    }
}

TEST(BundledAnimations, IconLoopsWithoutAJump)
{
    const Frames frames("pelmox-icon");
    ASSERT_TRUE(frames.animation);
    const std::size_t last = frames.animation->totalFrame() - 1;
    const QImage first = frames.render(0);
    const double atTheSeam = difference(frames.render(last), first);
    EXPECT_LT(atTheSeam, 1.0);
    // A nearly still animation would pass the check above with ease. Asking for over four times
    // the seam's difference a third of the way in proves that there is real movement to loop.
    EXPECT_LT(atTheSeam * 4, difference(frames.render(last / 3), first));
}

TEST(BundledAnimations, LogoEndsOnTheWholeMark)
{
    const Frames frames("pelmox-logo");
    ASSERT_TRUE(frames.animation);
    const QImage start = frames.render(0);
    const QImage end = frames.render(frames.animation->totalFrame() - 1);
    // Fainter pixels, at alpha 128 or less, would not count here.
    EXPECT_EQ(opaquePixels(start), 0);
    // The name spans most of the width once revealed.
    EXPECT_GT(drawnBounds(end).width(), frames.canvas.width() / 2);
}

TEST(BundledImages, RenderAtSmallAndLargeSizesAndTakeATint)
{
    const char *templates[] = {"bed-white", "toilet-white", "ruler-white", "stairs-white", "garage-white", "Waypoint"};
    const QColor tint(200, 40, 90);
    for (const char *name : templates) {
        SCOPED_TRACE(name);
        for (int size : {16, 64}) {
            const QImage image = template_art::image(name, QSizeF(size, size), 1, tint);
            ASSERT_FALSE(image.isNull()) << size;
            // Integer division sets the floor at 12 pixels for size 16 and 204 for size 64.
            EXPECT_GT(opaquePixels(image), size * size / 20) << size;
            // One colour: every opaque pixel takes the tint.
            const QPoint centre = drawnBounds(image).center();
            ASSERT_FALSE(drawnBounds(image).isEmpty());
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x)
                    if (qAlpha(image.pixel(x, y)) == 255) {
                        // Partly transparent edge pixels are skipped, as their colour may be
                        // rounded. The assertion ends the test at the first wrong pixel rather
                        // than reporting thousands.
                        ASSERT_EQ(image.pixelColor(x, y), tint) << x << "," << y << " near " << centre.x();
                    }
        }
    }
    const QImage image = template_art::image("PelmoxIcon", QSizeF(64, 64), 1);
    ASSERT_FALSE(image.isNull());
    // Full colour: the tile's blue and the cube's white.
    EXPECT_EQ(image.pixelColor(6, 32), QColor(0x3c, 0x6c, 0xf0));
    EXPECT_EQ(image.pixelColor(32, 20), QColor(Qt::white));
}

TEST(VectorAnimationView, PlaysBundledNamesAtOnceAndStaysEmptyForOthers)
{
    VectorAnimationView icon("pelmox-icon", animation::LoopMode::loop());
    EXPECT_TRUE(icon.isLoaded());
    EXPECT_TRUE(icon.isPlaying());
    EXPECT_EQ(icon.loopMode(), animation::LoopMode::loop());

    // The second name is a path leading back to a real animation; it must be refused like an
    // unknown name, not resolved.
    for (const char *name : {"missing", "../animations/pelmox-icon", ""}) {
        VectorAnimationView unknown(name, animation::LoopMode::loop());
        unknown.resize(80, 80);
        EXPECT_FALSE(unknown.isLoaded()) << name;
        QImage grab(80, 80, QImage::Format_ARGB32_Premultiplied);
        grab.fill(Qt::transparent);
        unknown.render(&grab, QPoint(), QRegion(), QWidget::DrawChildren);
        EXPECT_EQ(opaquePixels(grab), 0) << name;
    }
}

TEST(LoadingIndefiniteView, IconAtEightyFivePercentOfThePaddedAreaCentred)
{
    LoadingIndefiniteView view;
    view.show();
    struct Case {
        bool animate;
        QRect geometry;
    };
    // Inside the style's layout margins 200 x 200 remain: 170 at rest, all of it while animating.
    const int margin = view.style()->pixelMetric(QStyle::PM_LayoutLeftMargin, nullptr, &view);
    // The resize below uses the left margin for both sides of each axis, so the expected centring
    // needs equal margins.
    ASSERT_EQ(margin, view.style()->pixelMetric(QStyle::PM_LayoutTopMargin, nullptr, &view));
    view.resize(200 + 2 * margin, 200 + 2 * margin);
    // At rest the icon takes 85 % of 200 = 170, leaving (200 - 170) / 2 = 15 on each side. The
    // third case shows that stopping restores the first geometry.
    for (const Case &c :
         {Case{false, QRect(margin + 15, margin + 15, 170, 170)}, Case{true, QRect(margin, margin, 200, 200)},
          Case{false, QRect(margin + 15, margin + 15, 170, 170)}}) {
        view.setAnimate(c.animate);
        EXPECT_EQ(view.animationView().geometry(), c.geometry) << c.animate;
    }

    // Drawn: the tile (160 of the 200-wide canvas) at 136 points, give or take its breathing, centred.
    QImage drawn(view.size(), QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::transparent);
    view.render(&drawn, QPoint(), QRegion(), QWidget::DrawChildren);
    const QRect tile = drawnBounds(drawn);
    EXPECT_NEAR(tile.center().x(), 100 + margin, 1.5);
    EXPECT_NEAR(tile.center().y(), 100 + margin, 1.5);
    // 160 x 170 / 200 = 136 is the nominal width; the range of 126 to 138 leaves room for the
    // movement.
    EXPECT_LE(tile.width(), 138);
    EXPECT_GE(tile.width(), 126);
}

TEST(LoadingIndefiniteView, PadsByTheStylesLayoutMargins)
{
    // A style whose four margins differ from one another and from any fixed padding.
    class Margins final : public QProxyStyle {
    public:
        int pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const override
        {
            switch (metric) {
            case PM_LayoutLeftMargin:
                return 4;
            case PM_LayoutTopMargin:
                return 6;
            case PM_LayoutRightMargin:
                return 10;
            case PM_LayoutBottomMargin:
                return 20;
            default:
                return QProxyStyle::pixelMetric(metric, option, widget);
            }
        }
    };
    // Declared before the view so that it is destroyed after it: setStyle does not take ownership.
    Margins style;
    LoadingIndefiniteView view;
    view.resize(134, 146);
    view.setAnimate(true);
    // Set last, so the view has to lay itself out again on a style change alone. The area left is
    // 134 - 4 - 10 = 120 by 146 - 6 - 20 = 120.
    view.setStyle(&style);
    EXPECT_EQ(view.animationView().geometry(), QRect(4, 6, 120, 120));
    view.setAnimate(false);
    // 85 % of 120 is 102, which leaves 9 on each side: 4 + 9 = 13 and 6 + 9 = 15.
    EXPECT_EQ(view.animationView().geometry(), QRect(13, 15, 102, 102)) << "85 % of it, centred";
}

TEST(LoadingIndefiniteView, Moves)
{
    LoadingIndefiniteView view;
    view.resize(120, 120);
    view.show();
    const QImage first = view.grab().toImage();
    // Each poll grabs the view afresh and compares it with the first grab, so the test depends on
    // no particular frame or speed.
    EXPECT_TRUE(waitFor([&] { return difference(view.grab().toImage(), first) > 0.5; }));
}
