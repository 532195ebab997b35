#pragma once

#include <string>
#include <string_view>

// A latitude and longitude in decimal degrees, as the records' `coordinates` texts hold them:
// the two numbers joined by one comma, without blanks ("40.5,-111.25").
struct GeoCoordinate {
    double latitude = 0;
    double longitude = 0;

    friend bool operator==(const GeoCoordinate &, const GeoCoordinate &) = default;
};

// Reads a coordinate text; parts after the second are ignored and no range is checked. Throws
// DecodingError when either of the first two parts is not a number in full (locale-independent).
GeoCoordinate parseCoordinateString(std::string_view text);

// Writes each number as the shortest text that reads back to the same double, always with a
// fraction or an exponent ("40.0", "0.0001", "1e-05").
std::string coordinateString(const GeoCoordinate &coordinate);
std::string shortestDecimal(double value);
