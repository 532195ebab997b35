/*
 * Draws text as QR codes and checks them in two ways: by reading them back with the zbarimg
 * program, and by probing pixels where the module grid is known. The scan goes through a lossy
 * JPEG, so it also shows that the accent colours keep enough contrast to be read. The scan tests
 * need zbarimg on the PATH.
 */
#include "platform/image/ImageEncoder.h"
#include "platform/image/QrCode.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using imaging::ImageEncoder;
using imaging::QrCode;

namespace {

// What zbarimg reads from a JPEG of the image, without its "QR-Code:" prefix.
QString scanned(const QImage &image)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("code.jpeg");
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(ImageEncoder::jpeg(image, 0.8));
    // Closing flushes the buffered bytes, so zbarimg finds the whole file.
    file.close();
    QProcess zbar;
    zbar.start(QStringLiteral("zbarimg"), {"--quiet", "--raw", "-Sbinary", path});
    EXPECT_TRUE(zbar.waitForFinished(30000));
    QByteArray out = zbar.readAllStandardOutput();
    // The tool's closing newline is not part of the text; one at most is removed.
    if (out.endsWith('\n'))
        out.chop(1);
    return QString::fromUtf8(out);
}

struct ScanCase {
    const char *name;
    QString text;
    QColor foreground;
};

class QrCodeScan : public ::testing::TestWithParam<ScanCase> {};

TEST_P(QrCodeScan, DecodesBackToTheText)
{
    const ScanCase c = GetParam();
    const QImage code = QrCode::image(c.text, c.foreground, Qt::white);
    ASSERT_FALSE(code.isNull());
    EXPECT_FALSE(code.hasAlphaChannel());
    EXPECT_EQ(scanned(code), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Colours, QrCodeScan,
    ::testing::Values(ScanCase{"LightAccent", "https://pelmox.example/showcase/9F1C2A4B-0D1E-4F5A-8B6C-7D8E9FA0B1C2",
                               QColor(0, 122, 255)},
                      ScanCase{"DarkAccent", "https://pelmox.example/showcase/9F1C2A4B", QColor(10, 132, 255)},
                      ScanCase{"Black", "Grüße aus der Küche, 厨房", Qt::black}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(QrCode, DrawsModulesWithAQuietZone)
{
    const QImage code = QrCode::image("A", QColor(0, 122, 255), Qt::transparent, 10);
    ASSERT_FALSE(code.isNull());
    // Version 1: 21 modules plus 4 on each side.
    EXPECT_EQ(code.size(), QSize(290, 290));
    EXPECT_TRUE(code.hasAlphaChannel());
    EXPECT_EQ(code.pixelColor(5, 5).alpha(), 0);
    // The quiet zone is 4 modules of 10 pixels, so 39 is its last pixel. The first module covers
    // 40 to 49, and the checks below probe both of its ends.
    EXPECT_EQ(code.pixelColor(39, 39).alpha(), 0);
    // The top-left finder pattern starts right after the quiet zone.
    EXPECT_EQ(code.pixelColor(40, 40), QColor(0, 122, 255));
    EXPECT_EQ(code.pixelColor(49, 49), QColor(0, 122, 255));
}

TEST(QrCode, FailsAsANullImage)
{
    // Lower-case text is stored as bytes, of which the largest QR code holds 2953, so 8000 cannot
    // fit. A module size of 0 fails in the same way.
    EXPECT_TRUE(QrCode::image(QString(8000, 'x'), Qt::black, Qt::white).isNull());
    EXPECT_TRUE(QrCode::image("text", Qt::black, Qt::white, 0).isNull());
}

} // namespace
