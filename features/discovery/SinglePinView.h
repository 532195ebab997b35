#pragma once

#include "platform/map/Coordinate.h"
#include "platform/map/MapView.h"

#include <QWidget>

#include <optional>

namespace geo {
struct MapSettings;
}

// A map marking one place with a standard pin. A new place replaces the pin and the map moves to
// show it.
class SinglePinView : public QWidget {
    Q_OBJECT
public:
    explicit SinglePinView(const geo::Coordinate &coordinates, QWidget *parent = nullptr);
    SinglePinView(const geo::Coordinate &coordinates, const geo::MapSettings &settings, QWidget *parent = nullptr);

    void setCoordinates(const geo::Coordinate &coordinates);
    geo::MapView &map() const { return *map_; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    geo::MapView *map_;
    std::optional<geo::MapView::PinId> pin_;
};
