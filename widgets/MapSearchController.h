#pragma once

#include "platform/map/Place.h"
#include "platform/map/Region.h"

#include <QObject>

#include <vector>

namespace geo {
class Geocoder;
}

// The place search of the location picker: the places of the latest answer, and the coordinate of the
// place the user chose.
class MapSearchController : public QObject {
    Q_OBJECT
public:
    // Searches with geocoder, which must outlive the controller. An answer superseded by a newer
    // search is dropped, never shown.
    explicit MapSearchController(geo::Geocoder &geocoder, QObject *parent = nullptr);

    const std::vector<geo::Place> &results() const { return results_; }

    // Starts one search for the text as typed, preferring places within region once it has an extent
    // (the all-zero region before the map has reported one bounds nothing). Returns at once. A failed
    // search keeps the results and reports searchFailed.
    void search(const QString &query, const geo::Region &region);
    // Sends the place's coordinate on locationChosen, then empties the results.
    void choose(std::size_t index);

Q_SIGNALS:
    void resultsChanged();
    void locationChosen(const geo::Coordinate &coordinate);
    void searchFailed(const QString &problem);

private:
    void setResults(std::vector<geo::Place> results);

    geo::Geocoder &geocoder_;
    std::vector<geo::Place> results_;
};
