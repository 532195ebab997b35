#include "foundation/PercentEncoding.h"

#include <gtest/gtest.h>

TEST(PercentEncoding, KeepsOnlyTheGivenSetAndEscapesEveryOtherUtf8Byte)
{
    const KeptCharacters alphanumerics = KeptCharacters::alphanumerics();
    const KeptCharacters fileName = alphanumerics.with("-._");
    const KeptCharacters unicode = KeptCharacters::unicodeAlphanumerics();
    struct Case {
        QString text;
        const KeptCharacters &kept;
        const char *encoded;
    };
    const Case cases[] = {
        {QStringLiteral("Az09"), alphanumerics, "Az09"},
        {QStringLiteral(" "), alphanumerics, "%20"},
        {QStringLiteral("a&b"), alphanumerics, "a%26b"},
        {QString::fromUtf8("\xC3\x89 1"), alphanumerics, "%C3%89%201"},
        {QStringLiteral("a/b"), alphanumerics, "a%2Fb"},
        {QStringLiteral("%"), alphanumerics, "%25"},
        {QStringLiteral("?#"), alphanumerics, "%3F%23"},
        {QStringLiteral("-._~"), alphanumerics, "%2D%2E%5F%7E"},
        {QString::fromUtf8("\xE5\xAE\xB6"), alphanumerics, "%E5%AE%B6"},
        {QString::fromUtf8("\xF0\x9F\x8F\xA0"), alphanumerics, "%F0%9F%8F%A0"}, // outside the BMP
        {QStringLiteral(""), alphanumerics, ""},
        {QStringLiteral("plan-v2.final_1 (copy)"), fileName, "plan-v2.final_1%20%28copy%29"},
        {QStringLiteral("\x7f\x01"), fileName, "%7F%01"},
        // Letters, marks and numbers of every script stay; punctuation, symbols and blanks do not.
        {QString::fromUtf8("Caf\xC3\xA9"), unicode, "Caf\xC3\xA9"},
        {QString::fromUtf8("e\xCC\x81"), unicode, "e\xCC\x81"},                       // combining accent
        {QString::fromUtf8("\xE5\xAE\xB6\xD9\xA3"), unicode, "\xE5\xAE\xB6\xD9\xA3"}, // CJK letter, Arabic digit
        {QStringLiteral("Haus & Hof"), unicode, "Haus%20%26%20Hof"},
        {QString::fromUtf8("\xC2\xA0\xE2\x80\x94"), unicode, "%C2%A0%E2%80%94"}, // no-break space, dash
        {QString::fromUtf8("\xF0\x9F\x8F\xA0"), unicode, "%F0%9F%8F%A0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(percentEncodedSegment(c.text, c.kept).toStdString(), c.encoded);
    }
}

TEST(PercentEncoding, ExtraCharactersOutsideAsciiAreIgnored)
{
    const KeptCharacters kept = KeptCharacters::alphanumerics().with("\xC3\x89");
    EXPECT_FALSE(kept.contains(0xC3));
    EXPECT_EQ(percentEncodedSegment(QString::fromUtf8("\xC3\x89"), kept).toStdString(), "%C3%89");
}
