#include "session/CoordinateString.h"

#include "foundation/coding/JsonCoding.h"

#include <cctype>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <optional>
#include <vector>

namespace {

locale_t cLocale()
{
    static const locale_t locale = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

// The whole part as a number in the form strtod reads in the C locale; nothing may precede or
// follow it.
std::optional<double> parseNumber(std::string_view part)
{
    if (part.empty() || part.front() == '\0' || std::isspace(static_cast<unsigned char>(part.front())))
        return std::nullopt;
    const std::string text(part);
    char *end = nullptr;
    const double value = strtod_l(text.c_str(), &end, cLocale());
    if (end != text.c_str() + text.size())
        return std::nullopt;
    return value;
}

std::vector<std::string_view> split(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const auto comma = text.find(separator, start);
        parts.push_back(text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (comma == std::string_view::npos)
            return parts;
        start = comma + 1;
    }
}

} // namespace

geo::Coordinate parseCoordinateString(std::string_view text)
{
    const auto parts = split(text, ',');
    if (parts.size() >= 2) {
        const auto latitude = parseNumber(parts[0]);
        const auto longitude = parseNumber(parts[1]);
        // NaN fails both range checks.
        if (latitude && longitude && std::abs(*latitude) <= 90 && std::abs(*longitude) <= 180)
            return {*latitude, *longitude};
    }
    throw DecodingError("Could not convert string to CLLocationCoordinate2D for " + std::string(text));
}

std::optional<geo::Coordinate> positionOf(const std::optional<std::string> &text)
{
    if (!text)
        return std::nullopt;
    try {
        return parseCoordinateString(*text);
    } catch (const DecodingError &) {
        return std::nullopt;
    }
}

std::string shortestDecimal(double value)
{
    if (std::isnan(value))
        return "nan";
    if (std::isinf(value))
        return value < 0 ? "-inf" : "inf";

    char buffer[64];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific).ptr;
    const std::string scientific(buffer, end); // e.g. "-1.1125e+02"
    const auto e = scientific.find('e');
    const int exponent = std::atoi(scientific.c_str() + e + 1);
    if (exponent < -4 || exponent >= 16)
        return scientific;

    const bool negative = scientific.front() == '-';
    std::string digits;
    for (std::size_t i = negative ? 1 : 0; i < e; ++i)
        if (scientific[i] != '.')
            digits.push_back(scientific[i]);

    std::string out = negative ? "-" : "";
    if (exponent < 0) {
        out += "0." + std::string(std::size_t(-exponent - 1), '0') + digits;
    } else {
        const std::size_t integerDigits = std::size_t(exponent) + 1;
        if (digits.size() <= integerDigits)
            out += digits + std::string(integerDigits - digits.size(), '0') + ".0";
        else
            out += digits.substr(0, integerDigits) + "." + digits.substr(integerDigits);
    }
    return out;
}

std::string coordinateString(const geo::Coordinate &coordinate)
{
    return shortestDecimal(coordinate.latitude) + "," + shortestDecimal(coordinate.longitude);
}
