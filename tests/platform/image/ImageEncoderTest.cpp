/*
 * Encodes small images to JPEG and reads them back with QImageReader to check the format, the
 * size, the effect of the quality value, and what becomes of transparency and of a null image.
 */
#include "platform/image/ImageEncoder.h"

#include <QBuffer>
#include <QImageReader>

#include <gtest/gtest.h>

using imaging::ImageEncoder;

namespace {

QImage decodedJpeg(const QByteArray &bytes, QByteArray *format = nullptr)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    if (format)
        *format = reader.format();
    return reader.read();
}

// Neighbouring pixels differ strongly, so a low quality has much detail to throw away; a flat
// image would hardly shrink between 0.95 and 0.1.
QImage detailedImage()
{
    QImage image(160, 120, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb((x * 37) % 256, (y * 53) % 256, ((x + y) * 11) % 256));
    return image;
}

TEST(ImageEncoder, EncodesJpegAtTheGivenQuality)
{
    const QImage image = detailedImage();
    QByteArray format;
    const QByteArray high = ImageEncoder::jpeg(image, 0.95);
    const QImage decoded = decodedJpeg(high, &format);
    EXPECT_EQ(format, "jpeg");
    EXPECT_EQ(decoded.size(), image.size());
    const QByteArray low = ImageEncoder::jpeg(image, 0.1);
    EXPECT_LT(low.size(), high.size() / 2);
    // Quality is clamped at 1.0: a larger value gives the same bytes.
    EXPECT_EQ(ImageEncoder::jpeg(image, 7.0), ImageEncoder::jpeg(image, 1.0));
}

TEST(ImageEncoder, PutsTransparencyOnWhite)
{
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    const QColor pixel = decodedJpeg(ImageEncoder::jpeg(image, 0.8)).pixelColor(16, 16);
    // Qt::transparent is black with zero alpha, so dropping the alpha alone would give black. The
    // margin below 255 allows for lossy coding.
    EXPECT_GT(pixel.lightness(), 245);
}

TEST(ImageEncoder, ANullImageGivesNothing)
{
    EXPECT_TRUE(ImageEncoder::jpeg(QImage(), 0.8).isEmpty());
}

} // namespace
