/*
 * Formats dates, rounds and prints numbers, strips and parses text, computes message codes and
 * scales images, in free functions that carry no results from one call to the next. Date-and-time
 * strings join numericMonthDay and timeText, and roundedString passes the result of
 * roundedToPlaces through shortestString. Unusable input gives 0 or a null image, so a failed
 * doubleValue looks the same as a parsed zero.
 */
#include "ui-kit/FoundationExtensions.h"

#include "platform/runtime/ConsoleLog.h"

#include <QLocale>
#include <QMessageAuthenticationCode>
#include <QPainter>
#include <QRegularExpression>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace kit {

namespace {

// Hours 0 and 12 both leave remainder 0 and show as 12; 13 shows as 1.
int twelveHour(int hour)
{
    const int h = hour % 12;
    return h == 0 ? 12 : h;
}

// Minutes and seconds are padded to two digits, the hour is not: 00:05 gives "12:05am", and
// 13:07:09 with seconds gives "1:07:09pm".
QString timeText(const QDateTime &date, bool seconds)
{
    const QTime t = date.time();
    QString out = QString::number(twelveHour(t.hour())) + QLatin1Char(':')
                  + QStringLiteral("%1").arg(t.minute(), 2, 10, QLatin1Char('0'));
    if (seconds)
        out += QLatin1Char(':') + QStringLiteral("%1").arg(t.second(), 2, 10, QLatin1Char('0'));
    return out + (t.hour() < 12 ? QStringLiteral("am") : QStringLiteral("pm"));
}

} // namespace

QString numericDate(const QDateTime &date, QChar separator)
{
    const QDate d = date.date();
    return QStringLiteral("%1/%2%3%4").arg(d.month()).arg(d.day()).arg(separator).arg(d.year());
}

QString numericDateOneLine(const QDateTime &date)
{
    return numericDate(date, QLatin1Char(' '));
}
QString numericDateTwoLines(const QDateTime &date)
{
    return numericDate(date, QLatin1Char('\n'));
}

QString numericMonthDay(const QDateTime &date)
{
    return QStringLiteral("%1/%2").arg(date.date().month()).arg(date.date().day());
}

QString monthDayString(const QDateTime &date)
{
    return QLocale().monthName(date.date().month(), QLocale::LongFormat) + QLatin1Char(' ')
           + QString::number(date.date().day());
}

QString numericDateTime(const QDateTime &date)
{
    return numericMonthDay(date) + QLatin1Char(' ') + timeText(date, false);
}

QString numericDateTimeSeconds(const QDateTime &date)
{
    return numericMonthDay(date) + QLatin1Char(' ') + timeText(date, true);
}

QDateTime dateFromMilliseconds(qint64 milliseconds)
{
    // The count is read as UTC, then moved to local time, so the formatters above, which read the
    // date's own fields, show the user's clock.
    return QDateTime::fromMSecsSinceEpoch(milliseconds, Qt::UTC).toLocalTime();
}

QDateTime dateFromSeconds(qint64 seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC).toLocalTime();
}

// Linear and not clamped: from 10..20 to 0..100, 15 gives 50 and 25 gives 150. fromLow and
// fromHigh must differ, as their difference is the divisor.
double remap(double x, double fromLow, double fromHigh, double toLow, double toHigh)
{
    return (toHigh - toLow) * ((x - fromLow) / (fromHigh - fromLow)) + toLow;
}

double interpolate(double t, double from, double to)
{
    return from + (to - from) * t;
}
// The inverse of interpolate: 12.5 between 10 and 20 gives 0.25. from and to must differ.
double fraction(double x, double from, double to)
{
    return (x - from) / (to - from);
}

QString shortestString(double value)
{
    char buffer[64];
    // Without a format, to_chars picks the shorter of fixed and scientific notation, so 100000
    // becomes "1e+05". It writes no terminating zero, hence the length taken from result.ptr.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QString::fromLatin1(buffer, int(result.ptr - buffer));
}

// Works on decimal digits, not on the binary value: 2.675 to 2 places is an exact tie here and
// halfEven gives 2.68, whereas formattedDecimals gives 2.67. Infinities, NaN and negative places
// give 0.
double roundedToPlaces(double value, int places, std::optional<RoundingMode> mode)
{
    if (!std::isfinite(value) || places < 0)
        return 0;
    char buffer[400];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (written.ec != std::errc())
        return 0;
    std::string text(buffer, written.ptr);
    const bool negative = !text.empty() && text[0] == '-';
    if (negative)
        text.erase(0, 1);
    const auto dot = text.find('.');
    std::string whole = dot == std::string::npos ? text : text.substr(0, dot);
    std::string frac = dot == std::string::npos ? std::string() : text.substr(dot + 1);
    // Past this point dropped has at least one digit, which dropped[0] relies on.
    if (int(frac.size()) <= places)
        return value;

    // The digits without the point, so that a carry can cross it: 9.96 to 1 place gives kept "99"
    // and dropped "6".
    std::string kept = whole + frac.substr(0, std::size_t(places));
    const std::string dropped = frac.substr(std::size_t(places));
    const bool droppedNonZero = dropped.find_first_not_of('0') != std::string::npos;
    const int first = dropped[0] - '0';
    const bool restNonZero = dropped.size() > 1 && dropped.find_first_not_of('0', 1) != std::string::npos;
    const bool aboveHalf = first > 5 || (first == 5 && restNonZero);
    const bool exactlyHalf = first == 5 && !restNonZero;
    const bool lastOdd = (kept.back() - '0') % 2 == 1;

    bool increment = false;
    switch (mode.value_or(RoundingMode::halfEven)) {
    case RoundingMode::ceiling:
        // The digits hold a magnitude, so an increment moves a negative value down: -2.1 to 0
        // places stays -2 under ceiling and becomes -3 under floor.
        increment = droppedNonZero && !negative;
        break;
    case RoundingMode::floor:
        increment = droppedNonZero && negative;
        break;
    case RoundingMode::down:
        increment = false;
        break;
    case RoundingMode::up:
        increment = droppedNonZero;
        break;
    case RoundingMode::halfUp:
        increment = first >= 5;
        break;
    case RoundingMode::halfDown:
        increment = aboveHalf;
        break;
    case RoundingMode::halfEven:
        // A tie goes to the even digit: 2.5 to 0 places stays 2, 3.5 becomes 4.
        increment = aboveHalf || (exactlyHalf && lastOdd);
        break;
    }
    if (increment) {
        int i = int(kept.size()) - 1;
        // The carry turns trailing nines into zeros, and if every digit was a nine a leading 1 is
        // added: "99" becomes "100", which the split below reads as 10.0.
        while (i >= 0 && kept[std::size_t(i)] == '9')
            kept[std::size_t(i--)] = '0';
        if (i < 0)
            kept.insert(kept.begin(), '1');
        else
            ++kept[std::size_t(i)];
    }
    std::string result = kept.substr(0, kept.size() - std::size_t(places));
    if (places > 0)
        result += '.' + kept.substr(kept.size() - std::size_t(places));
    double out = 0;
    std::from_chars(result.data(), result.data() + result.size(), out);
    return negative ? -out : out;
}

QString roundedString(double value, int places)
{
    return shortestString(roundedToPlaces(value, places));
}

QString formattedDecimals(double value, int decimals)
{
    // printf rounds the binary value to nearest, ties to even; QString::number rounds ties up.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    return QString::fromLatin1(buffer);
}

QString descriptionOrEmpty(const std::optional<double> &value)
{
    return value ? shortestString(*value) : QString();
}

QString strippingHTMLTags(const QString &text)
{
    // At least one character must stand between the brackets, so "<>" stays, as does a "<" that is
    // never closed.
    static const QRegularExpression tags(QStringLiteral("<[^>]+>"));
    return QString(text).remove(tags);
}

QString strippingTagsAndHTTP(const QString &text)
{
    return strippingHTMLTags(text).remove(QStringLiteral("http://"), Qt::CaseSensitive);
}

double doubleValue(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    // strtod would skip leading white space, so it is refused here first.
    if (bytes.isEmpty() || std::isspace(static_cast<unsigned char>(bytes[0])) || bytes.contains('\0'))
        return 0;
    const char *begin = bytes.constData();
    char *end = nullptr;
    const double value = std::strtod(begin, &end); // the C locale: the program never calls setlocale
    // Stopping short of the end means trailing text: "12px" gives 0, not 12.
    if (end == begin || end != begin + bytes.size())
        return 0;
    return value;
}

QString base64Encoded(const QString &text)
{
    return QString::fromLatin1(text.toUtf8().toBase64());
}

namespace {
QCryptographicHash::Algorithm hashOf(HmacAlgorithm algorithm)
{
    switch (algorithm) {
    case HmacAlgorithm::sha1:
        return QCryptographicHash::Sha1;
    case HmacAlgorithm::md5:
        return QCryptographicHash::Md5;
    case HmacAlgorithm::sha256:
        return QCryptographicHash::Sha256;
    case HmacAlgorithm::sha384:
        return QCryptographicHash::Sha384;
    case HmacAlgorithm::sha512:
        return QCryptographicHash::Sha512;
    case HmacAlgorithm::sha224:
        return QCryptographicHash::Sha224;
    }
    return QCryptographicHash::Sha256;
}
} // namespace

int digestLength(HmacAlgorithm algorithm)
{
    return QCryptographicHash::hashLength(hashOf(algorithm));
}

// The hex text is twice digestLength long: 64 characters for sha256.
QString hmac(const QString &message, HmacAlgorithm algorithm, const QString &key)
{
    return QString::fromLatin1(
        QMessageAuthenticationCode::hash(message.toUtf8(), key.toUtf8(), hashOf(algorithm)).toHex());
}

QImage resizedToSquare(const QImage &image, double side)
{
    if (image.isNull()) {
        consoleLine(QStringLiteral("Could not resize image"));
        return QImage();
    }
    const double w = image.width();
    const double h = image.height();
    // The longer side becomes side and the other follows in proportion: 400 x 200 with side 100
    // gives 100 x 50.
    double newWidth = side;
    double newHeight = side;
    if (h < w) {
        consoleLine(QStringLiteral("Image width is larger than height"));
        newHeight = side * h / w;
    } else if (w < h) {
        consoleLine(QStringLiteral("Image height is larger than width"));
        newWidth = side * w / h;
    } else {
        consoleLine(QStringLiteral("Image lengths are equal"));
    }
    const int pixelWidth = int(newWidth);
    const int pixelHeight = int(newHeight);
    // Sizes are cut to whole pixels, so a thin image can reach zero: 1000 x 5 with side 100 has
    // height 0.5, hence 0, and gives a null image.
    if (!std::isfinite(newWidth) || !std::isfinite(newHeight) || pixelWidth <= 0 || pixelHeight <= 0) {
        consoleLine(QStringLiteral("Could not resize image"));
        return QImage();
    }
    QImage out(pixelWidth, pixelHeight, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter painter(&out);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QRectF(0, 0, newWidth, newHeight), image);
    return out;
}

} // namespace kit
