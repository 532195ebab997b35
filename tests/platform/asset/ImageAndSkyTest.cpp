/*
 * Checks image loading against small fixture files with known pixels, and the generated sky
 * against properties it must have, such as where the sun stands. Images are read both as linear
 * floating-point pixels and as an ordinary QImage, and failures must arrive as AssetError, also
 * through a future.
 */
#include "AssetTestUtil.h"

#include "platform/asset/AssetError.h"
#include "platform/asset/ImageFile.h"
#include "platform/asset/SkyTexture.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

using namespace asset;
using namespace asset::testing;

TEST(ImageFile, ReadsRadianceHdrInLinearLight)
{
    const HdrImage hdr = ImageFile::readHdr(fixture("sky.hdr"));
    ASSERT_EQ(hdr.width, 4);
    ASSERT_EQ(hdr.height, 2);
    // Radiance files keep 8-bit mantissas with a shared exponent, so values come back rounded and
    // are compared with a tolerance.
    EXPECT_NEAR(hdr.pixel(0, 0)[0], 1.0f, 0.01f);
    EXPECT_NEAR(hdr.pixel(1, 0)[0], 2.0f, 0.02f); // values above 1 survive
    EXPECT_NEAR(hdr.pixel(3, 0)[2], 8.0f, 0.05f);
    EXPECT_NEAR(hdr.pixel(3, 1)[0], 16.0f, 0.1f);

    const QImage clipped = ImageFile::read(fixture("sky.hdr"));
    EXPECT_EQ(clipped.size(), QSize(4, 2));
    // The same pixel is 2.0 in linear light, above what 8 bits can show, so it ends at full red.
    EXPECT_EQ(qRed(clipped.pixel(1, 0)), 255);
}

TEST(ImageFile, ReadsTgaAndQtFormatsAlike)
{
    const QImage tga = ImageFile::read(fixture("room/textures/oak floor.tga"));
    ASSERT_EQ(tga.size(), QSize(4, 2));
    // The file stores rows bottom-up; the image is top-down.
    EXPECT_EQ(tga.pixelColor(0, 1), QColor(255, 0, 0));
    EXPECT_EQ(tga.pixelColor(2, 1), QColor(0, 0, 255));
    EXPECT_EQ(tga.pixelColor(3, 0), QColor(200, 100, 50));

    QTemporaryDir dir;
    const std::filesystem::path png = dir.path().toStdString() + "/copy.png";
    ASSERT_TRUE(tga.save(QString::fromStdString(png.string())));
    // The PNG reader may choose another pixel format, and QImage's comparison takes the format
    // into account, so both sides are brought to one format first.
    EXPECT_EQ(ImageFile::read(png).convertToFormat(tga.format()), tga);

    const HdrImage linear = ImageFile::readHdr(png);
    // 128 / 255 is 0.502, and ((0.502 + 0.055) / 1.055) ^ 2.4 gives about 0.216.
    EXPECT_NEAR(linear.pixel(1, 0)[0], 0.2159f, 0.001f); // sRGB 128 in linear light
}

TEST(ImageFile, RefusesBadAndOversizedImagesWithAnError)
{
    QTemporaryDir dir;
    const std::filesystem::path junk = dir.path().toStdString() + "/junk.png";
    QFile f(QString::fromStdString(junk.string()));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not an image");
    f.close();
    // An unsupported size, content that is no image, and a file that does not exist.
    for (const std::filesystem::path &file : {fixture("broken.hdr"), junk, fixture("none.tga")}) {
        try {
            ImageFile::readHdr(file);
            FAIL() << file;
        } catch (const AssetError &e) {
            EXPECT_EQ(e.file(), file);
        }
    }
    try {
        ImageFile::read(fixture("broken.hdr"));
        FAIL();
    } catch (const AssetError &e) {
        EXPECT_EQ(e.message(), "image size 2000000x2000000 not supported");
    }
}

TEST(ImageFile, DecodesInTheBackgroundAndCarriesErrors)
{
    QFuture<HdrImage> future = ImageFile::readHdrAsync(fixture("sky.hdr"));
    EXPECT_EQ(future.result().width, 4);
    QFuture<QImage> failing = ImageFile::readAsync(fixture("none.png"));
    // The exception thrown in the background is kept in the future and thrown again in the thread
    // that waits.
    EXPECT_THROW(failing.waitForFinished(), AssetError);
}

namespace {

// The Rec. 709 weights for linear light. They add up to 1, so a grey pixel's luminance is its own
// value.
float luminance(const float *p)
{
    return 0.2126f * p[0] + 0.7152f * p[1] + 0.0722f * p[2];
}

} // namespace

TEST(SkyTexture, SunIsTheBrightestRegion)
{
    const SkyTexture sky;
    const HdrImage &image = sky.image();
    ASSERT_EQ(image.width, SkyTexture::defaultWidth);
    ASSERT_EQ(image.height, SkyTexture::defaultHeight);
    int bestX = 0, bestY = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (luminance(image.pixel(x, y)) > luminance(image.pixel(bestX, bestY)))
                bestX = x, bestY = y;
    // The sun stands 25 degrees above the horizon towards -Z, the middle column.
    EXPECT_NEAR(bestX, image.width / 2, 2);
    // Rows run from the zenith to straight down, 180 degrees over the height. At 25 degrees up,
    // the sun is 65 degrees from the top, about 36% of the way down.
    EXPECT_NEAR(bestY, int(image.height * (90.0 - 25.0) / 180.0), 2);
    // The sky is blue overhead, brighter than the ground, and nowhere negative or undefined.
    const float *zenith = image.pixel(image.width / 4, 0);
    EXPECT_GT(zenith[2], zenith[0]);
    EXPECT_GT(luminance(image.pixel(0, image.height / 2 - 2)), luminance(image.pixel(0, image.height - 1)));
    for (float v : image.pixels)
        ASSERT_TRUE(std::isfinite(v) && v >= 0);
}

TEST(SkyTexture, ParametersChangeTheImageOnlyAfterAnUpdate)
{
    SkyTexture sky(64, 32);
    // A copy, so it still holds the old pixels after the update below.
    const HdrImage clear = sky.image();
    sky.setTurbidity(0.9f);
    EXPECT_EQ(sky.image().pixels, clear.pixels);
    sky.updateTexture();
    const HdrImage hazy = sky.image();
    EXPECT_NE(hazy.pixels, clear.pixels);
    // Haze whitens the sky: the zenith's blue stands out less against its red.
    const float *c = clear.pixel(16, 0), *h = hazy.pixel(16, 0);
    // Ratios of blue to red leave overall brightness out of the comparison. Column 16 is a quarter
    // of the width, away from the sun's column 32.
    EXPECT_GT(c[2] / c[0], h[2] / h[0]);

    sky.setUpperAtmosphereScattering(1.0f);
    sky.updateTexture();
    const float *s = sky.image().pixel(16, 0);
    EXPECT_GT(s[2] / s[0], h[2] / h[0]);

    // Out of range, so it is clamped to 1; the getter shows this without an update.
    sky.setTurbidity(7);
    EXPECT_EQ(sky.turbidity(), 1.0f);
    const QImage shown = sky.image().toImage();
    EXPECT_EQ(shown.size(), QSize(64, 32));
}
