/*
 * Converts a millisecond UTC time point to and from seconds held in a double, ISO 8601 text and
 * JSON strings. Text goes through one left-to-right parser, which the JSON decoders share by way
 * of a template; they turn its empty result into an exception and round down to whole seconds.
 * Both encoders use the same formatter, which writes no fraction.
 */
#include "foundation/coding/Timestamp.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace {

// Unix time of 2001-01-01T00:00:00Z: 11323 days of 86400 seconds.
constexpr double referenceDateUnixSeconds = 978307200.0;

// Reads exactly count ASCII digits and leaves out untouched on failure. The bounds check lets
// callers pass a position at or past the end of the text.
bool digits(std::string_view text, std::size_t pos, std::size_t count, int &out)
{
    if (pos + count > text.size())
        return false;
    int value = 0;
    for (std::size_t i = pos; i < pos + count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        value = value * 10 + (text[i] - '0');
    }
    out = value;
    return true;
}

} // namespace

Timestamp Timestamp::now()
{
    return Timestamp(std::chrono::time_point_cast<std::chrono::milliseconds>(Clock::now()));
}

Timestamp Timestamp::fromUnixSeconds(double seconds)
{
    // Rounds to the nearest millisecond; a plain cast would lose one whenever the product lands
    // just below a whole number.
    return Timestamp(TimePoint(std::chrono::milliseconds(std::llround(seconds * 1000.0))));
}

Timestamp Timestamp::fromReferenceSeconds(double seconds)
{
    return fromUnixSeconds(seconds + referenceDateUnixSeconds);
}

double Timestamp::unixSeconds() const
{
    return double(time_.time_since_epoch().count()) / 1000.0;
}

double Timestamp::referenceSeconds() const
{
    return unixSeconds() - referenceDateUnixSeconds;
}

std::optional<Timestamp> Timestamp::parseIso8601(std::string_view s)
{
    using namespace std::chrono;
    int year, month, day, hour, minute, second;
    // The size test must come before the first direct index, s[4]; from there on the 19 characters
    // of date and time are known to exist.
    if (!digits(s, 0, 4, year) || s.size() < 19 || s[4] != '-' || !digits(s, 5, 2, month) || s[7] != '-'
        || !digits(s, 8, 2, day) || (s[10] != 'T' && s[10] != 't' && s[10] != ' ') || !digits(s, 11, 2, hour)
        || s[13] != ':' || !digits(s, 14, 2, minute) || s[16] != ':' || !digits(s, 17, 2, second))
        return std::nullopt;
    // A leap second, 60, is accepted and carries over in the sum below: 23:59:60 becomes 00:00:00
    // of the next day.
    if (hour > 23 || minute > 59 || second > 60)
        return std::nullopt;
    const year_month_day date{std::chrono::year(year), std::chrono::month(unsigned(month)),
                              std::chrono::day(unsigned(day))};
    // Rejects days the month lacks, such as 2023-02-29.
    if (!date.ok())
        return std::nullopt;

    std::size_t pos = 19;
    long long millis = 0;
    if (pos < s.size() && s[pos] == '.') {
        ++pos;
        const std::size_t start = pos;
        // The first three digits count: ".25" gives 200 + 50 = 250. After them scale is 0, so
        // further digits are consumed but add nothing, and ".1239" gives 123.
        long long scale = 100;
        while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') {
            millis += (s[pos] - '0') * scale;
            scale /= 10;
            ++pos;
        }
        if (pos == start)
            return std::nullopt;
    }

    // A zone is required, either Z or a signed offset whose colon may be left out: "+05:30" and
    // "+0530" both give 330.
    int offsetMinutes = 0;
    if (pos < s.size() && (s[pos] == 'Z' || s[pos] == 'z')) {
        ++pos;
    } else if (pos < s.size() && (s[pos] == '+' || s[pos] == '-')) {
        const int sign = s[pos] == '-' ? -1 : 1;
        int oh, om;
        if (!digits(s, pos + 1, 2, oh))
            return std::nullopt;
        std::size_t next = pos + 3;
        if (next < s.size() && s[next] == ':')
            ++next;
        if (!digits(s, next, 2, om) || oh > 23 || om > 59)
            return std::nullopt;
        offsetMinutes = sign * (oh * 60 + om);
        pos = next + 2;
    } else {
        return std::nullopt;
    }
    if (pos != s.size())
        return std::nullopt;

    const sys_days days{date};
    // The offset is subtracted to reach UTC: 12:00:00+02:00 becomes 10:00:00Z.
    const auto t = time_point_cast<milliseconds>(days) + hours(hour) + minutes(minute) + seconds(second)
                   + milliseconds(millis) - minutes(offsetMinutes);
    return Timestamp(t);
}

std::string Timestamp::iso8601() const
{
    using namespace std::chrono;
    // floor rather than a truncating cast keeps times before 1970 right: -1 ms becomes second -1,
    // which is 23:59:59 on 1969-12-31.
    const auto secs = floor<seconds>(time_);
    const auto days = floor<std::chrono::days>(secs);
    const year_month_day date{days};
    const hh_mm_ss<seconds> time{secs - days};
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02uT%02d:%02d:%02dZ", int(date.year()), unsigned(date.month()),
                  unsigned(date.day()), int(time.hours().count()), int(time.minutes().count()),
                  int(time.seconds().count()));
    return buffer;
}

namespace {
// A value that is not a string throws nlohmann's own type error from get, while bad text throws
// std::invalid_argument. In both cases t keeps its old value.
template <class Json>
void decodeTimestamp(const Json &j, Timestamp &t)
{
    const auto text = j.template get<std::string>();
    const auto parsed = Timestamp::parseIso8601(text);
    if (!parsed)
        throw std::invalid_argument("malformed ISO 8601 date");
    // A record holds what it writes, whole seconds, so that it equals itself read back after encoding.
    t = Timestamp(std::chrono::floor<std::chrono::seconds>(parsed->timePoint()));
}
} // namespace

void to_json(nlohmann::json &j, const Timestamp &t)
{
    j = t.iso8601();
}
void from_json(const nlohmann::json &j, Timestamp &t)
{
    decodeTimestamp(j, t);
}
void to_json(nlohmann::ordered_json &j, const Timestamp &t)
{
    j = t.iso8601();
}
void from_json(const nlohmann::ordered_json &j, Timestamp &t)
{
    decodeTimestamp(j, t);
}
