/*
 * Checks that file names are cut to a limit counted in UTF-8 bytes without splitting a character,
 * and that the names made for temporary siblings keep to the same limit.
 */
#include "platform/runtime/FileName.h"

#include <gtest/gtest.h>

TEST(FileName, CutsAtAWholeCharacterWithinTheLimit)
{
    const QString euro(1, QChar(0x20ac)); // three bytes
    const struct {
        QString name;
        // Bytes kept free below the limit: with 8 reserved, 247 one-byte letters fit.
        qsizetype reserved;
        qsizetype kept; // characters
    } cases[] = {
        {QStringLiteral("chair.zip"), 0, 9},
        {QString(255, u'a'), 0, 255},
        {QString(256, u'a'), 0, 255},
        {QString(255, u'a'), 8, 247},
        {euro.repeated(100), 0, 85},
        {euro.repeated(100), 1, 84},
        {QString::fromUcs4(U"\U0001F600").repeated(70), 0, 63}, // four bytes, two UTF-16 units each
    };
    for (const auto &c : cases) {
        const QString fitted = fittedFileName(c.name, c.reserved);
        EXPECT_TRUE(c.name.startsWith(fitted));
        // Counts whole characters: 255 bytes hold 85 of three bytes, or 63 of four with 3 bytes
        // left unused.
        EXPECT_EQ(fitted.toUcs4().size(), c.kept) << c.name.toStdString();
        EXPECT_LE(fitted.toUtf8().size() + c.reserved, fileNameByteLimit);
    }
    EXPECT_EQ(temporarySiblingTemplate(QStringLiteral("/cache/mount_a")), QStringLiteral("/cache/.mount_a.XXXXXX"));
    // The leading dot and the seven-byte suffix take 8 bytes, so 247 of the 253 letters stay.
    EXPECT_EQ(temporarySiblingTemplate(QStringLiteral("/out/") + QString(253, u'm')).toUtf8().size(),
              qsizetype(QByteArray("/out/").size()) + fileNameByteLimit);
    EXPECT_EQ(temporarySiblingTemplate(QStringLiteral("/out/") + QString(253, u'm'), 7).toUtf8().size(),
              qsizetype(QByteArray("/out/").size()) + fileNameByteLimit - 7);
}
