#pragma once

#include "platform/map/MapSettings.h"
#include "platform/map/Place.h"
#include "platform/map/Region.h"

#include <QObject>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace http {
struct Reply;
}

namespace geo {

class TimeZoneLookup;

// Finds places by text and names coordinates, against a geocoder that speaks the open search and
// reverse API ("/search", "/reverse", JSON v2 with address details). Each kind of request
// supersedes the earlier one of its kind: when a newer one was sent, the older answer is dropped
// and neither callback runs for it. Otherwise exactly one callback runs, on the main thread.
// Callers debounce typing themselves.
class Geocoder : public QObject {
    Q_OBJECT

public:
    static constexpr int searchLimit = 10;

    using PlacesHandler = std::function<void(std::vector<Place>)>;
    using FailureHandler = std::function<void(const QString &problem)>;

    // Time zones from the system's table.
    explicit Geocoder(MapSettings settings, QObject *parent = nullptr);
    Geocoder(MapSettings settings, const TimeZoneLookup &timeZones, QObject *parent = nullptr);

    // Places matching query, those within region preferred when it has an extent.
    void search(const QString &query, const std::optional<Region> &region, PlacesHandler done,
                FailureHandler failed = {});
    // The place at coordinate, with its address and time zone; an empty list when there is none.
    void reverse(const Coordinate &coordinate, PlacesHandler done, FailureHandler failed = {});

private:
    using Query = std::vector<std::pair<QString, QString>>;
    using Decoder = std::vector<Place> (*)(const QByteArray &body, const TimeZoneLookup &timeZones);

    void get(const QString &endpoint, const Query &query, quint64 Geocoder::*generation, Decoder decode,
             PlacesHandler done, FailureHandler failed);
    QUrl endpointURL(const QString &endpoint, const Query &query) const;

    MapSettings settings_;
    const TimeZoneLookup &timeZones_;
    quint64 searchGeneration_ = 0;
    quint64 reverseGeneration_ = 0;
};

} // namespace geo
