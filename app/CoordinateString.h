#pragma once

#include "platform/map/Coordinate.h"

#include <string>
#include <string_view>

// The records' `coordinates` texts: a latitude and a longitude in decimal degrees joined by one
// comma, without blanks ("40.5,-111.25").

// Reads a coordinate text; parts after the second are ignored and no range is checked. Throws
// DecodingError when either of the first two parts is not a number in full (locale-independent).
geo::Coordinate parseCoordinateString(std::string_view text);

// Writes each number as the shortest text that reads back to the same double, always with a
// fraction or an exponent ("40.0", "0.0001", "1e-05").
std::string coordinateString(const geo::Coordinate &coordinate);
std::string shortestDecimal(double value);
