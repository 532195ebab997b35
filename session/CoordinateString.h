#pragma once

#include "platform/map/Coordinate.h"

#include <optional>
#include <string>
#include <string_view>

// The records' `coordinates` texts: a latitude and a longitude in decimal degrees joined by one
// comma, without blanks ("40.5,-111.25").

// Reads a coordinate text; parts after the second are ignored. Throws DecodingError unless the first
// two parts are finite numbers in full (locale-independent), the latitude within [-90, 90] and the
// longitude within [-180, 180].
geo::Coordinate parseCoordinateString(std::string_view text);
// The same rule for a text that may be missing: nullopt where parseCoordinateString throws.
std::optional<geo::Coordinate> positionOf(const std::optional<std::string> &text);

// Writes each number as the shortest text that reads back to the same double, always with a
// fraction or an exponent ("40.0", "0.0001", "1e-05").
std::string coordinateString(const geo::Coordinate &coordinate);
std::string shortestDecimal(double value);
