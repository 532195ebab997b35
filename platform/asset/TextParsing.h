#pragma once

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string_view>

// Scanning helpers for the line-based text formats (OBJ, MTL). Each works on a cursor into one line
// and never reads past its end.
namespace asset::text {

inline bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
}

inline void skipSpaces(const char *&p, const char *end)
{
    while (p != end && isSpace(*p))
        ++p;
}

// True at the end of the line or at a comment: a word that starts with '#'.
inline bool atEnd(const char *&p, const char *end)
{
    skipSpaces(p, end);
    return p == end || *p == '#';
}

// The next run of non-space characters.
inline std::string_view word(const char *&p, const char *end)
{
    skipSpaces(p, end);
    const char *start = p;
    while (p != end && !isSpace(*p))
        ++p;
    return {start, std::size_t(p - start)};
}

// Everything up to the end of the line or to a comment (a word that starts with '#'), without
// surrounding spaces.
inline std::string_view rest(const char *p, const char *end)
{
    skipSpaces(p, end);
    for (const char *q = p; q != end; ++q)
        if (*q == '#' && (q == p || isSpace(q[-1]))) {
            end = q;
            break;
        }
    while (end != p && isSpace(end[-1]))
        --end;
    return {p, std::size_t(end - p)};
}

namespace detail {

// Plain decimals ("-12.5", "3e-4") with at most 15 significant digits and a small exponent are exact
// in double arithmetic (mantissa times or over an exact power of ten); others go through from_chars.
inline bool fastNumber(const char *&p, const char *end, float &value)
{
    static constexpr double powers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const char *q = p;
    const bool negative = q != end && *q == '-';
    if (negative)
        ++q;
    std::uint64_t mantissa = 0;
    int digits = 0, exponent = 0;
    const char *start = q;
    for (; q != end && unsigned(*q - '0') < 10; ++q, ++digits)
        mantissa = mantissa * 10 + unsigned(*q - '0');
    if (q != end && *q == '.') {
        ++q;
        for (; q != end && unsigned(*q - '0') < 10; ++q, ++digits, --exponent)
            mantissa = mantissa * 10 + unsigned(*q - '0');
    }
    if (q == start || (q - start == 1 && *start == '.') || digits > 15)
        return false;
    if (q != end && (*q == 'e' || *q == 'E')) {
        ++q;
        const bool negativeExponent = q != end && *q == '-';
        if (q != end && (*q == '-' || *q == '+'))
            ++q;
        int e = 0;
        const char *exponentStart = q;
        for (; q != end && unsigned(*q - '0') < 10 && e < 1000; ++q)
            e = e * 10 + (*q - '0');
        if (q == exponentStart)
            return false;
        exponent += negativeExponent ? -e : e;
    }
    if (exponent < -22 || exponent > 22 || (q != end && !isSpace(*q)))
        return false;
    double v = double(mantissa);
    v = exponent < 0 ? v / powers[-exponent] : v * powers[exponent];
    if (v > 3.4028234663852886e38)
        return false;
    value = float(negative ? -v : v);
    p = q;
    return true;
}

// Whether a decimal number that from_chars found out of range is too small rather than too large:
// the power of ten of its first significant digit is negative.
inline bool isUnderflow(const char *p, const char *end)
{
    if (p != end && *p == '-')
        ++p;
    long magnitude = -1; // of the first significant digit
    bool significant = false;
    for (; p != end && unsigned(*p - '0') < 10; ++p)
        if (significant || *p != '0')
            significant = true, ++magnitude;
    if (p != end && *p == '.')
        for (++p; p != end && unsigned(*p - '0') < 10; ++p) {
            significant = significant || *p != '0';
            magnitude -= !significant;
        }
    if (p != end && (*p == 'e' || *p == 'E')) {
        ++p;
        long exponent = 0;
        auto [next, ec] = std::from_chars(p + (p != end && *p == '+'), end, exponent);
        if (ec == std::errc::result_out_of_range)
            return *p == '-';
        magnitude += exponent;
    }
    return magnitude < 0;
}

} // namespace detail

// A finite decimal number, optionally with a leading '+'; one too small for a float reads as zero.
// False leaves the cursor unspecified.
inline bool number(const char *&p, const char *end, float &value)
{
    skipSpaces(p, end);
    if (p != end && *p == '+')
        ++p;
    if (detail::fastNumber(p, end, value))
        return true;
    auto [next, ec] = std::from_chars(p, end, value);
    if (ec == std::errc::result_out_of_range && detail::isUnderflow(p, next))
        value = *p == '-' ? -0.0f : 0.0f, ec = std::errc();
    if (ec != std::errc() || !std::isfinite(value) || (next != end && !isSpace(*next)))
        return false;
    p = next;
    return true;
}

inline bool integer(const char *&p, const char *end, int &value)
{
    skipSpaces(p, end);
    auto [next, ec] = std::from_chars(p, end, value);
    if (ec != std::errc() || (next != end && !isSpace(*next)))
        return false;
    p = next;
    return true;
}

} // namespace asset::text
