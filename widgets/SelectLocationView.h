#pragma once

#include "platform/map/MapSettings.h"
#include "platform/map/Region.h"

#include <QWidget>

#include <functional>
#include <optional>

class InterfaceEngine;
class MapSearchController;
class QLineEdit;
class QVBoxLayout;

namespace geo {
class Geocoder;
class MapView;
} // namespace geo

// Picks one place: a click on the map, or a search (Return) and a chosen result. Every chosen
// coordinate moves the one pin there, brings it into view and goes to the callback. The embedding
// screen sizes the picker.
class SelectLocationView : public QWidget {
    Q_OBJECT
public:
    using Callback = std::function<void(const geo::Coordinate &)>;

    // An existing location is pinned and reported at once. Failed searches notify through engine.
    SelectLocationView(std::optional<geo::Coordinate> existingLocation, Callback selectedLocation,
                       InterfaceEngine &engine, const geo::MapSettings &settings = storedMapSettings(),
                       QWidget *parent = nullptr);

    // The map settings of the application's settings file.
    static geo::MapSettings storedMapSettings();

    geo::MapView *mapView() const { return map_; }
    QLineEdit *searchField() const { return field_; }
    MapSearchController *searchController() const { return controller_; }
    // Null while there are no results.
    QWidget *resultList() const { return list_; }
    // The region last reported by the map; all zero before the first report.
    const geo::Region &region() const { return region_; }
    std::optional<geo::Coordinate> pinnedCoordinate() const;

    // Pins the coordinate, shows it and reports it.
    void dropPin(const geo::Coordinate &coordinate);

    QSize sizeHint() const override { return {480, 360}; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void showResults();

    Callback selectedLocation_;
    InterfaceEngine &engine_;
    geo::Geocoder *geocoder_;
    MapSearchController *controller_;
    geo::MapView *map_;
    QWidget *fieldBox_;
    QLineEdit *field_;
    QVBoxLayout *overlay_;
    QWidget *list_ = nullptr;
    geo::Region region_;
    std::optional<int> pin_;
};
