#pragma once

#include <nlohmann/json_fwd.hpp>

#include <chrono>
#include <compare>
#include <optional>
#include <string>
#include <string_view>

// A UTC point in time with millisecond precision. Written as ISO 8601 whole seconds with "Z";
// read leniently: an optional fraction and any zone offset are accepted. JSON decoding drops the
// fraction (rounding down), so a decoded value survives encoding and decoding unchanged.
class Timestamp {
public:
    using Clock = std::chrono::system_clock;
    using TimePoint = std::chrono::time_point<Clock, std::chrono::milliseconds>;

    Timestamp() = default;
    explicit Timestamp(TimePoint t) : time_(t) {}

    static Timestamp now();
    static Timestamp fromUnixSeconds(double seconds);
    // Seconds since 2001-01-01T00:00:00Z, the reference date of the stored file formats.
    static Timestamp fromReferenceSeconds(double seconds);
    static std::optional<Timestamp> parseIso8601(std::string_view text);

    std::string iso8601() const;
    double unixSeconds() const;
    double referenceSeconds() const;
    TimePoint timePoint() const { return time_; }

    auto operator<=>(const Timestamp &) const = default;

private:
    TimePoint time_{};
};

void to_json(nlohmann::json &j, const Timestamp &t);
void from_json(const nlohmann::json &j, Timestamp &t);
void to_json(nlohmann::ordered_json &j, const Timestamp &t);
void from_json(const nlohmann::ordered_json &j, Timestamp &t);
