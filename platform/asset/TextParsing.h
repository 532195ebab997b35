#pragma once

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string_view>

// Scanning helpers for the line-based text formats (OBJ, MTL). Each works on a cursor into one line
// and never reads past its end.
namespace asset::text {

inline bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

inline void skipSpaces(const char *&p, const char *end)
{
    while (p != end && isSpace(*p))
        ++p;
}

inline bool atEnd(const char *&p, const char *end)
{
    skipSpaces(p, end);
    return p == end;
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

// Everything up to the end of the line (or to a comment), without surrounding spaces.
inline std::string_view rest(const char *p, const char *end)
{
    skipSpaces(p, end);
    while (end != p && isSpace(end[-1]))
        --end;
    return {p, std::size_t(end - p)};
}

// A finite decimal number, optionally with a leading '+'. False leaves the cursor unspecified.
inline bool number(const char *&p, const char *end, float &value)
{
    skipSpaces(p, end);
    if (p != end && *p == '+')
        ++p;
    auto [next, ec] = std::from_chars(p, end, value);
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
