#pragma once

// Kept for coding geo-IP lookups; nothing in the program uses it yet.

#include "foundation/coding/JsonCodingFwd.h"
#include "foundation/coding/RecordEquality.h"

#include <cstdint>
#include <optional>
#include <string>

// The result of a geo-IP lookup of a network address. Every field is optional; `ipLogAs` travels
// under the key "as".
struct IPLog {
    std::optional<std::string> status{};
    std::optional<std::string> continent{};
    std::optional<std::string> continentCode{};
    std::optional<std::string> country{};
    std::optional<std::string> countryCode{};
    std::optional<std::string> region{};
    std::optional<std::string> regionName{};
    std::optional<std::string> city{};
    std::optional<std::string> district{};
    std::optional<std::string> zip{};
    std::optional<double> lat{};
    std::optional<double> lon{};
    std::optional<std::string> timezone{};
    std::optional<std::int64_t> offset{};
    std::optional<std::string> currency{};
    std::optional<std::string> isp{};
    std::optional<std::string> org{};
    std::optional<std::string> ipLogAs{};
    std::optional<std::string> asname{};
    std::optional<std::string> reverse{};
    std::optional<bool> mobile{};
    std::optional<bool> proxy{};
    std::optional<bool> hosting{};
    std::optional<std::string> query{};
};

void to_json(Json &j, const IPLog &value);
void from_json(const Json &j, IPLog &value);
PELMOX_RECORD_EQUALITY(IPLog, status, continent, continentCode, country, countryCode, region, regionName, city,
                       district, zip, lat, lon, timezone, offset, currency, isp, org, ipLogAs, asname, reverse, mobile,
                       proxy, hosting, query)
