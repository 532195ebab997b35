#include "ui-kit/EffectCache.h"
#include "ui-kit/ImageEffects.h"
#include "ui-kit/Shapes.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

namespace {

QImage filled(const QPainterPath &path, QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(path, Qt::black);
    return image;
}

int alphaAt(const QImage &image, int x, int y)
{
    return qAlpha(image.pixel(x, y));
}

} // namespace

TEST(Shapes, ContinuousCornersStayInsideTheRectAndLeaveTheCornerOut)
{
    const QRectF rect(0, 0, 200, 100);
    EXPECT_EQ(kit::continuousRoundedRect(rect, 0).boundingRect(), rect);
    for (double radius : {10.0, 30.0, 50.0, 500.0}) {
        const QPainterPath path = kit::continuousRoundedRect(rect, radius);
        EXPECT_TRUE(rect.adjusted(-0.01, -0.01, 0.01, 0.01).contains(path.boundingRect())) << radius;
        const QImage image = filled(path, QSize(200, 100));
        EXPECT_EQ(alphaAt(image, 0, 0), 0) << radius;
        EXPECT_EQ(alphaAt(image, 100, 50), 255) << radius;
        // Edge midpoints are reached whatever the radius (a larger one is clamped to half the side).
        EXPECT_GT(alphaAt(image, 100, 0), 100) << radius;
        EXPECT_GT(alphaAt(image, 0, 50), 100) << radius;
    }
}

TEST(Shapes, ContinuousCornerEasesInLaterThanACircularOne)
{
    // On the top edge just past where a circular corner of radius 30 starts, the continuous corner
    // has already begun to curve away, so it covers less there.
    const QRectF rect(0, 0, 200, 200);
    const QImage continuous = filled(kit::continuousRoundedRect(rect, 30), QSize(200, 200));
    const QImage circular = filled(kit::circularRoundedRect(rect, 30), QSize(200, 200));
    EXPECT_LT(alphaAt(continuous, 32, 0), alphaAt(circular, 32, 0) + 1);
    EXPECT_LT(alphaAt(continuous, 8, 8), alphaAt(circular, 8, 8));
}

TEST(Shapes, RoundedCornersClampEachRadius)
{
    const QPainterPath square = kit::roundedCorners(QSizeF(60, 40), 0, 0, 0, 0);
    EXPECT_EQ(square.boundingRect(), QRectF(0, 0, 60, 40));
    const QImage image = filled(kit::roundedCorners(QSizeF(60, 40), 100, 0, 0, 10), QSize(60, 40));
    EXPECT_EQ(alphaAt(image, 1, 1), 0);    // top-left clamped to 20: rounded
    EXPECT_EQ(alphaAt(image, 59, 0), 255); // top-right square
    EXPECT_EQ(alphaAt(image, 0, 39), 255); // bottom-left square
    EXPECT_EQ(alphaAt(image, 59, 39), 0);  // bottom-right rounded
    EXPECT_EQ(alphaAt(image, 20, 0), 255); // the clamped arc ends at half the height
}

TEST(ImageEffects, BlurSpreadsAnEdgeLikeAGaussian)
{
    // Across the edge of a wide block, a Gaussian of deviation sigma gives 50 % at the edge, about
    // 16 % one sigma outside and 84 % one sigma inside; the mass stays. Wide blurs run on a reduced
    // copy: along a row and along a column alike.
    for (const bool vertical : {false, true}) {
        for (double radius : {2.0, 8.0, 20.0}) {
            const QSize size = vertical ? QSize(1, 301) : QSize(301, 1);
            QImage image = effects::layer(size, 1);
            const auto pixel = [&](int i) { return vertical ? QPoint(0, i) : QPoint(i, 0); };
            for (int i = 100; i < 200; ++i)
                image.setPixel(pixel(i), qRgba(255, 255, 255, 255));
            effects::gaussianBlur(image, radius, effects::Edges::clamp);
            const auto at = [&](double x) {
                // The block's edge lies between pixels 99 and 100.
                const int i = int(std::floor(x));
                const double f = x - i;
                return (1 - f) * qAlpha(image.pixel(pixel(i))) + f * qAlpha(image.pixel(pixel(i + 1)));
            };
            const std::string what = std::to_string(radius) + (vertical ? " column" : " row");
            EXPECT_NEAR(at(99.5), 127.5, 12) << what;
            EXPECT_NEAR(at(99.5 - radius), 255 * 0.159, 12) << what;
            EXPECT_NEAR(at(99.5 + radius), 255 * 0.841, 12) << what;
            double mass = 0;
            for (int i = 0; i < 301; ++i)
                mass += qAlpha(image.pixel(pixel(i)));
            EXPECT_NEAR(mass, 100 * 255, 100 * 255 * 0.03) << what;
        }
    }
}

TEST(ImageEffects, EdgesFadeOrStayOpaque)
{
    QImage faded = effects::layer(QSizeF(100, 100), 1);
    faded.fill(Qt::white);
    QImage clamped = faded;
    effects::gaussianBlur(faded, 10, effects::Edges::transparent);
    effects::gaussianBlur(clamped, 10, effects::Edges::clamp);
    EXPECT_NEAR(qAlpha(faded.pixel(0, 50)), 128, 12);
    EXPECT_EQ(qAlpha(faded.pixel(50, 50)), 255);
    EXPECT_EQ(clamped.pixel(0, 50), qRgba(255, 255, 255, 255));
    EXPECT_EQ(clamped.pixel(0, 0), qRgba(255, 255, 255, 255));
}

TEST(ImageEffects, LargestOpaqueRectLeavesOutTranslucentPixelsAndRoundsInward)
{
    // A card with rounded corners on a clear image: the largest opaque rectangle lies within the card and
    // leaves out no more than its corners.
    const QImage card = filled(kit::circularRoundedRect(QRectF(10, 10, 100, 60), 12), QSize(120, 80));
    const QRect largest = effects::largestOpaqueRect(card);
    EXPECT_TRUE(QRect(10, 10, 100, 60).contains(largest));
    EXPECT_GE(largest.width() * largest.height(), (100 - 2 * 12) * 60);
    for (int x = largest.left(); x <= largest.right(); ++x)
        for (int y = largest.top(); y <= largest.bottom(); ++y)
            ASSERT_EQ(alphaAt(card, x, y), 255) << x << "," << y;
    // A taller opaque block elsewhere wins over a wide thin one.
    QImage blocks(QSize(60, 40), QImage::Format_ARGB32_Premultiplied);
    blocks.fill(Qt::transparent);
    QPainter(&blocks).fillRect(0, 0, 60, 3, Qt::black);
    QPainter(&blocks).fillRect(40, 10, 10, 30, Qt::black);
    EXPECT_EQ(effects::largestOpaqueRect(blocks), QRect(40, 10, 10, 30));
    // At twice the pixel ratio, an edge that falls mid-pixel of the device-independent grid is cut there.
    QImage dense(QSize(10, 4), QImage::Format_ARGB32_Premultiplied);
    dense.fill(Qt::transparent);
    QPainter(&dense).fillRect(1, 0, 7, 4, Qt::black);
    dense.setDevicePixelRatio(2);
    EXPECT_EQ(effects::largestOpaqueRect(dense), QRect(1, 0, 3, 2));
    EXPECT_TRUE(effects::largestOpaqueRect(effects::layer(QSizeF(5, 5), 1)).isEmpty());
}

TEST(ImageEffects, SaturationLuminanceAndMasks)
{
    QImage image = effects::layer(QSizeF(3, 1), 1);
    image.setPixel(0, 0, qRgba(255, 255, 255, 255));
    image.setPixel(1, 0, qRgba(0, 0, 0, 255));
    image.setPixel(2, 0, qRgba(200, 50, 50, 255));

    QImage grey = image;
    effects::saturate(grey, 0);
    EXPECT_EQ(qRed(grey.pixel(2, 0)), qGreen(grey.pixel(2, 0)));
    QImage vivid = image;
    effects::saturate(vivid, 1.5);
    EXPECT_GT(qRed(vivid.pixel(2, 0)) - qGreen(vivid.pixel(2, 0)), 150);

    QImage alpha = image;
    effects::luminanceToAlpha(alpha);
    EXPECT_EQ(alpha.pixel(0, 0), qRgba(0, 0, 0, 255));
    EXPECT_EQ(alpha.pixel(1, 0), qRgba(0, 0, 0, 0));

    QImage masked = image;
    effects::mask(masked, alpha);
    EXPECT_EQ(masked.pixel(0, 0), qRgba(255, 255, 255, 255));
    EXPECT_EQ(masked.pixel(1, 0), 0u);
}

TEST(ImageEffects, CacheMakesEachKeyOnceAndDropsTheOldest)
{
    EffectCache cache(2);
    int made = 0;
    const auto make = [&] {
        ++made;
        return QImage(1, 1, QImage::Format_ARGB32_Premultiplied);
    };
    cache.image(QStringLiteral("a"), make);
    cache.image(QStringLiteral("a"), make);
    EXPECT_EQ(made, 1);
    cache.image(QStringLiteral("b"), make);
    cache.image(QStringLiteral("a"), make); // a becomes the most recent
    cache.image(QStringLiteral("c"), make); // drops b
    EXPECT_EQ(made, 3);
    cache.image(QStringLiteral("a"), make);
    EXPECT_EQ(made, 3);
    cache.image(QStringLiteral("b"), make);
    EXPECT_EQ(made, 4);
    EXPECT_EQ(cache.size(), 2u);
}
