/*
 * Maps a search hit to a position by testing which alternative its value holds, and compares
 * positions strictly: text and raw numbers must both agree, so two points that share a text but
 * not their exact numbers still differ.
 */
#include "features/discovery/SearchResultPlace.h"

#include "session/CoordinateString.h"


std::optional<geo::Coordinate> coordinate(const SearchResult &result)
{
    if (const auto *business = std::get_if<Business::Micro>(&result.value))
        return positionOf(business->coordinates);
    if (const auto *showcase = std::get_if<Showcase::Micro>(&result.value))
        return positionOf(showcase->coordinates);
    return std::nullopt;
}

bool sameCoordinate(const geo::Coordinate &a, const geo::Coordinate &b)
{
    return coordinateString(a) == coordinateString(b) && a.latitude == b.latitude && a.longitude == b.longitude;
}

bool sameRegion(const geo::Region &a, const geo::Region &b)
{
    return sameCoordinate(a.center, b.center) && a.span == b.span;
}
