#pragma once

#include "records/SearchResult.h"

#include "platform/map/Coordinate.h"
#include "platform/map/Region.h"

#include <optional>

// Where a hit stands on the map: a business or a showcase at its coordinates text when that reads as
// a valid position; users, tour stops and unreadable texts stand nowhere.
std::optional<geo::Coordinate> coordinate(const SearchResult &result);

// Two positions are the same when their coordinate texts are and their numbers compare equal (so
// 0.0 and -0.0 differ, and NaN equals nothing).
bool sameCoordinate(const geo::Coordinate &a, const geo::Coordinate &b);
// Same centre and the same extents.
bool sameRegion(const geo::Region &a, const geo::Region &b);
