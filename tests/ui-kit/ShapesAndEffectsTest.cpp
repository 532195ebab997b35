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

int alphaAt(const QImage &image, int x, int y) { return qAlpha(image.pixel(x, y)); }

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
    EXPECT_EQ(alphaAt(image, 1, 1), 0);     // top-left clamped to 20: rounded
    EXPECT_EQ(alphaAt(image, 59, 0), 255);  // top-right square
    EXPECT_EQ(alphaAt(image, 0, 39), 255);  // bottom-left square
    EXPECT_EQ(alphaAt(image, 59, 39), 0);   // bottom-right rounded
    EXPECT_EQ(alphaAt(image, 20, 0), 255);  // the clamped arc ends at half the height
}

TEST(ImageEffects, BlurSpreadsAnEdgeLikeAGaussian)
{
    // Across the edge of a wide block, a Gaussian of deviation sigma gives 50 % at the edge, about
    // 16 % one sigma outside and 84 % one sigma inside; the mass stays.
    for (double radius : {2.0, 8.0, 20.0}) {
        QImage image = effects::layer(QSizeF(301, 1), 1);
        for (int x = 100; x < 200; ++x)
            image.setPixel(x, 0, qRgba(255, 255, 255, 255));
        effects::gaussianBlur(image, radius, effects::Edges::clamp);
        const auto at = [&](double x) {
            // The block's edge lies between pixels 99 and 100.
            const int i = int(std::floor(x));
            const double f = x - i;
            return (1 - f) * qAlpha(image.pixel(i, 0)) + f * qAlpha(image.pixel(i + 1, 0));
        };
        EXPECT_NEAR(at(99.5), 127.5, 12) << radius;
        EXPECT_NEAR(at(99.5 - radius), 255 * 0.159, 12) << radius;
        EXPECT_NEAR(at(99.5 + radius), 255 * 0.841, 12) << radius;
        double mass = 0;
        for (int x = 0; x < 301; ++x)
            mass += qAlpha(image.pixel(x, 0));
        EXPECT_NEAR(mass, 100 * 255, 100 * 255 * 0.03) << radius;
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
