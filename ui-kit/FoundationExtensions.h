#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QString>

#include <optional>
#include <type_traits>
#include <vector>

// Small value helpers over dates, numbers, text and images.
namespace kit {

// Dates, in the user's calendar and time zone.
QString numericDate(const QDateTime &date, QChar separator); // M/D<sep>YYYY
QString numericDateOneLine(const QDateTime &date);
QString numericDateTwoLines(const QDateTime &date);
QString numericMonthDay(const QDateTime &date);        // M/D
QString monthDayString(const QDateTime &date);         // "March 5"
QString numericDateTime(const QDateTime &date);        // M/D h:mmam
QString numericDateTimeSeconds(const QDateTime &date); // M/D h:mm:sspm
QDateTime dateFromMilliseconds(qint64 milliseconds);
QDateTime dateFromSeconds(qint64 seconds);

// Numbers.
double remap(double x, double fromLow, double fromHigh, double toLow, double toHigh);
double interpolate(double t, double from, double to);
double fraction(double x, double from, double to);

enum class RoundingMode { ceiling, floor, down, up, halfEven, halfDown, halfUp };

// Rounds the shortest decimal form of value to places digits; halfEven unless a mode is given.
// Each call uses its own mode: nothing carries over to later calls.
double roundedToPlaces(double value, int places, std::optional<RoundingMode> mode = std::nullopt);
template <class T>
T roundedToPlaces(T value, int places, std::optional<RoundingMode> mode = std::nullopt) requires
    std::is_arithmetic_v<T> &&(!std::is_same_v<T, double>)
{
    if constexpr (std::is_integral_v<T>)
        return value;
    else
        return T(roundedToPlaces(double(value), places, mode));
}
QString roundedString(double value, int places);
// value with a fixed number of decimals, rounded from its binary value, exact ties to the even
// neighbour (12.5 -> "12").
QString formattedDecimals(double value, int decimals);
// The shortest text that reads back as the same double.
QString shortestString(double value);
QString descriptionOrEmpty(const std::optional<double> &value);

// Text.
QString strippingHTMLTags(const QString &text);
QString strippingTagsAndHTTP(const QString &text);
// The whole text parsed as a number in the C locale; 0 when it is not exactly a number.
double doubleValue(const QString &text);
QString base64Encoded(const QString &text);

enum class HmacAlgorithm { sha1, md5, sha256, sha384, sha512, sha224 };
int digestLength(HmacAlgorithm algorithm);
// HMAC of the text's UTF-8 bytes under the key's UTF-8 bytes, as lowercase hex.
QString hmac(const QString &message, HmacAlgorithm algorithm, const QString &key);

// Elements from n to the end, then those before n (n may be negative, counted from the end); the
// array unchanged when n is not below the count.
template <class T>
std::vector<T> rotated(const std::vector<T> &items, long long n)
{
    const long long count = static_cast<long long>(items.size());
    if (n >= count)
        return items;
    if (n < 0)
        n += count;
    if (n < 0)
        return items;
    std::vector<T> out(items.begin() + n, items.end());
    out.insert(out.end(), items.begin(), items.begin() + n);
    return out;
}

// Fits the image into a square of the given side, keeping its aspect ratio (scaling up if needed).
QImage resizedToSquare(const QImage &image, double side);

} // namespace kit
