/*
 * Table-driven checks of the free helpers in the kit namespace: date texts, rounding, number
 * formatting, range mapping, text clean-up and parsing, HMAC, array rotation and image resizing.
 * Each test stands alone and shares no state with the others. The rows favour edges where a
 * plausible rewrite would differ, such as exact ties, negative numbers, out-of-range shifts and
 * non-ASCII text.
 */
#include "ui-kit/FoundationExtensions.h"

#include <QMessageAuthenticationCode>

#include <gtest/gtest.h>

using namespace kit;

namespace {
// Builds the date in the local time zone, so the expected texts hold in whatever zone the tests
// run.
QDateTime local(int y, int mo, int d, int h, int mi, int s = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s));
}
} // namespace

TEST(DateTexts, Table)
{
    struct Case {
        QDateTime date;
        QString dateTime;
        QString dateTimeSeconds;
    };
    // Hours run on a 12-hour clock: 0:05 is 12:05am and 12:00 is 12:00pm. Month, day and hour have
    // no leading zero, while minutes and seconds keep two digits.
    const Case cases[] = {
        {local(2024, 3, 5, 0, 5), "3/5 12:05am", "3/5 12:05:00am"},
        {local(2024, 3, 5, 12, 0), "3/5 12:00pm", "3/5 12:00:00pm"},
        {local(2024, 3, 5, 13, 7, 9), "3/5 1:07pm", "3/5 1:07:09pm"},
        {local(2024, 12, 31, 23, 59, 59), "12/31 11:59pm", "12/31 11:59:59pm"},
        {local(2024, 1, 1, 11, 0), "1/1 11:00am", "1/1 11:00:00am"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(numericDateTime(c.date), c.dateTime);
        EXPECT_EQ(numericDateTimeSeconds(c.date), c.dateTimeSeconds);
    }
    const QDateTime fifth = local(2024, 3, 5, 10, 0);
    EXPECT_EQ(numericDateOneLine(fifth), QStringLiteral("3/5 2024"));
    EXPECT_EQ(numericDateTwoLines(fifth), QStringLiteral("3/5\n2024"));
    EXPECT_EQ(numericMonthDay(fifth), QStringLiteral("3/5"));
    // Only the day at the end is checked, which leaves the wording of the month open.
    EXPECT_TRUE(monthDayString(fifth).endsWith(QLatin1String(" 5")));
    // 86400 seconds is one whole day after the epoch, compared in UTC so that the local offset
    // plays no part.
    EXPECT_EQ(dateFromSeconds(86400).toUTC(), QDateTime(QDate(1970, 1, 2), QTime(0, 0), Qt::UTC));
    EXPECT_EQ(dateFromMilliseconds(1500).toMSecsSinceEpoch(), 1500);
}

TEST(Rounding, ModesAndNoStickyMode)
{
    struct Case {
        double value;
        int places;
        std::optional<RoundingMode> mode;
        double expected;
    };
    // Without a mode, ties go to the even neighbour. halfUp moves ties away from zero, so -2.5
    // gives -3, while ceiling and floor follow the number line: -1.21 becomes -1.2 and -1.3. The
    // double 2.675 lies slightly below its decimal form, yet halfUp must still give 2.68.
    const Case cases[] = {
        {3.14159, 2, std::nullopt, 3.14},
        {2.675, 2, RoundingMode::halfUp, 2.68},
        {2.5, 0, std::nullopt, 2}, // half even
        {3.5, 0, std::nullopt, 4},
        {2.5, 0, RoundingMode::halfUp, 3},
        {2.5, 0, RoundingMode::halfDown, 2},
        {-2.5, 0, RoundingMode::halfUp, -3},
        {1.21, 1, RoundingMode::ceiling, 1.3},
        {-1.21, 1, RoundingMode::ceiling, -1.2},
        {1.29, 1, RoundingMode::floor, 1.2},
        {-1.21, 1, RoundingMode::floor, -1.3},
        {1.29, 1, RoundingMode::down, 1.2},
        {1.21, 1, RoundingMode::up, 1.3},
        {9.999, 2, std::nullopt, 10},
        {5, 3, std::nullopt, 5},
    };
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(roundedToPlaces(c.value, c.places, c.mode), c.expected) << c.value << " " << c.places;

    // A mode given once does not stick.
    EXPECT_DOUBLE_EQ(roundedToPlaces(1.21, 1, RoundingMode::up), 1.3);
    // Had the mode above been remembered, this call would give 1.3 again.
    EXPECT_DOUBLE_EQ(roundedToPlaces(1.21, 1), 1.2);
    EXPECT_EQ(roundedToPlaces(7, 2), 7);
    EXPECT_FLOAT_EQ(roundedToPlaces(1.236f, 2), 1.24f);
    EXPECT_EQ(roundedString(3.14159, 2), QStringLiteral("3.14"));
    EXPECT_EQ(descriptionOrEmpty(std::nullopt), QString());
    EXPECT_EQ(descriptionOrEmpty(0.1), QStringLiteral("0.1"));
}

TEST(FormattedDecimals, CRoundingAndSigns)
{
    struct Case {
        double value;
        int decimals;
        const char *text;
    };
    // Trailing zeros are kept, unlike in a plain number text. Values such as 2.5, 0.125 and 2.25
    // are exact in binary, so they are true ties and go to the even digit: 2, 0.12 and 2.2.
    const Case cases[] = {{7, 2, "7.00"},      {-3, 0, "-3"}, {2.5, 0, "2"},     {3.5, 0, "4"},      {12.5, 0, "12"},
                          {1234.6, 0, "1235"}, {2, 1, "2.0"}, {2450, 0, "2450"}, {0.125, 2, "0.12"}, {2.25, 1, "2.2"}};
    for (const Case &c : cases)
        EXPECT_EQ(formattedDecimals(c.value, c.decimals), c.text) << c.value << " " << c.decimals;
}

TEST(Numbers, MappingHelpers)
{
    EXPECT_DOUBLE_EQ(remap(5, 0, 10, 100, 200), 150);
    // 20 lies twice as far along as the end of the 0 to 10 range, so it maps to 2, beyond the
    // target range.
    EXPECT_DOUBLE_EQ(remap(20, 0, 10, 0, 1), 2); // unclamped
    EXPECT_DOUBLE_EQ(interpolate(0.25, 4, 8), 5);
    // The inverse of the line above: 5 is one of the four steps from 4 to 8.
    EXPECT_DOUBLE_EQ(fraction(5, 4, 8), 0.25);
}

TEST(Text, StrippingAndParsing)
{
    EXPECT_EQ(strippingHTMLTags(QStringLiteral("<p>Hi <b>there</b></p>")), QStringLiteral("Hi there"));
    EXPECT_EQ(strippingTagsAndHTTP(QStringLiteral("<a>http://x.com</a> https://y.com")),
              QStringLiteral("x.com https://y.com"));
    struct Case {
        const char *text;
        double value;
    };
    // The whole text must be a number. A space on either side, a decimal comma or no digits at all
    // gives 0 instead of a partial parse.
    const Case cases[] = {{"3.5", 3.5}, {"-2e3", -2000}, {"", 0}, {" 3", 0}, {"3 ", 0}, {"3,5", 0}, {"abc", 0}};
    for (const auto &c : cases)
        EXPECT_EQ(doubleValue(QString::fromLatin1(c.text)), c.value) << c.text;
    // The text is encoded as UTF-8 first: é takes two bytes, so six bytes become eight characters
    // with no padding.
    EXPECT_EQ(base64Encoded(QStringLiteral("héllo")), QStringLiteral("aMOpbGxv"));
}

TEST(Hmac, Rfc2202AndRfc4231Vectors)
{
    struct Case {
        HmacAlgorithm algorithm;
        QByteArray key;
        QByteArray data;
        const char *hex;
    };
    // The byte 0x0b is below 128, so it stays a single byte on its way through QString and UTF-8.
    // Keys with higher bytes would change there and no longer match the published vectors.
    const QByteArray key20(20, '\x0b');
    const QByteArray jefe = "Jefe";
    const QByteArray what = "what do ya want for nothing?";
    const Case cases[] = {
        // RFC 2202
        {HmacAlgorithm::md5, QByteArray(16, '\x0b'), "Hi There", "9294727a3638bb1c13f48ef8158bfc9d"},
        {HmacAlgorithm::md5, jefe, what, "750c783e6ab0b503eaa86e310a5db738"},
        {HmacAlgorithm::sha1, key20, "Hi There", "b617318655057264e28bc0b6fb378c8ef146be00"},
        {HmacAlgorithm::sha1, jefe, what, "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79"},
        // RFC 4231 test cases 1 and 2
        {HmacAlgorithm::sha224, key20, "Hi There", "896fb1128abbdf196832107cd49df33f47b4b1169912ba4f53684b22"},
        {HmacAlgorithm::sha256, key20, "Hi There", "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
        {HmacAlgorithm::sha384, key20, "Hi There",
         "afd03944d84895626b0825f4ab46907f15f9dadbe4101ec682aa034c7cebc59cfaea9ea9076ede7f4af152e8b2fa9cb6"},
        {HmacAlgorithm::sha512, key20, "Hi There",
         "87aa7cdea5ef619d4ff0b4241a1d6cb02379f4e2ce4ec2787ad0b30545e17cdedaa833b7d6b8a702038b274eaea3f4e4be9d914eeb61f"
         "1702e696c203a126854"},
        {HmacAlgorithm::sha256, jefe, what, "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        {HmacAlgorithm::sha512, jefe, what,
         "164b7a7bfcf819e2e395fbe73b56e0a387bd64222e831fd610270cd7ea2505549758bf75c05a994a6d034f65f8f0e6fdcaeab1a34d4a6b"
         "4b636e070a38bce737"},
    };
    for (const auto &c : cases) {
        const QString result = hmac(QString::fromLatin1(c.data), c.algorithm, QString::fromLatin1(c.key));
        EXPECT_EQ(result, QString::fromLatin1(c.hex));
        // Each digest byte is written as two hex digits, which ties digestLength to the real
        // output of every algorithm in the table.
        EXPECT_EQ(result.size(), digestLength(c.algorithm) * 2);
    }
    // Multi-byte characters count with all their bytes; empty key and message are accepted.
    EXPECT_EQ(hmac(QStringLiteral("é"), HmacAlgorithm::sha256, QStringLiteral("ü")),
              QString::fromLatin1(
                  QMessageAuthenticationCode::hash("\xc3\xa9", "\xc3\xbc", QCryptographicHash::Sha256).toHex()));
    EXPECT_EQ(hmac({}, HmacAlgorithm::sha256, {}),
              QStringLiteral("b613679a0814d9ec772f95d778c35fc5ff1697c493715653c6c712144292c5ad"));
}

TEST(Arrays, Rotated)
{
    const std::vector<int> v{1, 2, 3, 4};
    // A positive shift moves leading elements to the back, a negative one moves trailing elements
    // to the front.
    EXPECT_EQ(rotated(v, 1), (std::vector<int>{2, 3, 4, 1}));
    EXPECT_EQ(rotated(v, -1), (std::vector<int>{4, 1, 2, 3}));
    EXPECT_EQ(rotated(v, 0), v);
    EXPECT_EQ(rotated(v, 4), v);
    // Shifts do not wrap. 9 modulo 4 would rotate by one, but a shift beyond the length returns
    // the array as it was.
    EXPECT_EQ(rotated(v, 9), v);
}

TEST(Images, ResizedToSquare)
{
    struct Case {
        QSize source;
        QSize expected;
    };
    // The longer side becomes 1080 and the other keeps the ratio: 1000 * 1080 / 2000 = 540. The
    // result is square only for a square source, and smaller images are enlarged too.
    const Case cases[] = {{{2000, 1000}, {1080, 540}},
                          {{1000, 2000}, {540, 1080}},
                          {{800, 800}, {1080, 1080}},
                          {{500, 250}, {1080, 540}}};
    for (const auto &c : cases) {
        QImage source(c.source, QImage::Format_ARGB32);
        source.fill(Qt::red);
        const QImage out = resizedToSquare(source, 1080);
        EXPECT_EQ(out.size(), c.expected);
        // The centre is sampled because scaling may blend pixels at the edges.
        EXPECT_EQ(out.pixelColor(out.width() / 2, out.height() / 2), QColor(Qt::red));
    }
    EXPECT_TRUE(resizedToSquare(QImage(), 1080).isNull());
}
