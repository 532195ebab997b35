#pragma once

#include "platform/map/Coordinate.h"

#include <QString>

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace geo {

// The time zone of a place, from its country and the system's tz database (zone.tab). A country
// with one zone gets it; of a country's several zones, the one whose principal location lies
// nearest wins. Without a country (open sea) the nautical zone of the longitude is used,
// "Etc/GMT-2" for 30° E. Only zones the system knows are returned.
class TimeZoneLookup {
public:
    // Reads table, a zone.tab-format file; an unreadable file gives an empty table.
    explicit TimeZoneLookup(const QString &table);
    // The system's table, read once.
    static const TimeZoneLookup &system();

    std::optional<std::string> zoneFor(const Coordinate &coordinate, std::string_view countryCode) const;

private:
    struct Zone {
        Coordinate location;
        std::string id;
    };
    std::unordered_map<std::string, std::vector<Zone>> zonesByCountry_;
};

} // namespace geo
