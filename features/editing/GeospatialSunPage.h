#pragma once

#include "platform/map/Coordinate.h"
#include "platform/map/MapSettings.h"

#include <QDateTime>
#include <QWidget>

#include <optional>

class DateTimeZoneEdit;
class Engine;
class Network;
class QLabel;
class SelectLocationView;
class Spatial;

namespace geo {
class Geocoder;
struct Place;
} // namespace geo

// The environment drawer's geospatial page: places the scene's sun where it stands at a picked place
// (or the user's location) at a date and time shown in that place's time zone. Each pass sends
// positionSun, looks the place up, takes its name and zone, and sends positionSun again; a lookup
// overtaken by a newer pass is dropped. Without a place the user is told and nothing is sent.
class GeospatialSunPage : public QWidget {
    Q_OBJECT
public:
    GeospatialSunPage(Spatial &spatial, Engine &engine, Network &network, const geo::MapSettings &mapSettings,
                      QWidget *parent = nullptr);
    ~GeospatialSunPage() override;

    // The page came on screen.
    void appeared() { updateSunPosition(true); }
    // The place picked on the map, as the picker reports it.
    void selectLocation(const geo::Coordinate &coordinate);

    const std::optional<geo::Coordinate> &selectedLocation() const { return selectedLocation_; }
    const QDateTime &selectedDate() const { return selectedDate_; }
    const std::optional<QString> &locationName() const { return locationName_; }
    QLabel *placeName() const { return placeName_; }
    DateTimeZoneEdit *dateEdit() const { return dateEdit_; }
    SelectLocationView *locationView() const { return locationView_; }

private:
    void updateSunPosition(bool reverseGeocode);
    void applyPlace(const geo::Place &place);
    void applyScheme();

    Spatial &spatial_;
    Engine &engine_;
    Network &network_;
    geo::Geocoder *geocoder_;
    std::optional<geo::Coordinate> selectedLocation_;
    QDateTime selectedDate_;
    std::optional<QString> locationName_;
    quint64 pass_ = 0;
    QLabel *placeName_;
    DateTimeZoneEdit *dateEdit_;
    SelectLocationView *locationView_;
};
