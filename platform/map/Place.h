#pragma once

#include "platform/map/Coordinate.h"

#include <optional>
#include <string>

namespace geo {

// The postal address of a place; fields the geocoder does not know are empty.
struct PostalAddress {
    std::string street; // house number and street
    std::string city;   // city, town, village or hamlet
    std::string state;
    std::string postalCode;
    std::string country;
    std::string countryCode; // ISO 3166-1 alpha-2, upper case

    bool operator==(const PostalAddress &) const = default;
};

// A place found by the geocoder.
struct Place {
    std::string name;
    Coordinate coordinate;
    std::optional<PostalAddress> postalAddress;
    std::optional<std::string> timeZone; // IANA id

    bool operator==(const Place &) const = default;
};

} // namespace geo
