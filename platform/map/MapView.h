#pragma once

#include "platform/map/MapViewport.h"
#include "platform/map/Pin.h"

#include <QPointer>
#include <QWidget>

#include <map>
#include <optional>
#include <vector>

namespace geo {

struct MapSettings;
class PanInertia;
class PinCallout;
class TileLoader;

// A slippy map: Web Mercator tiles drawn with QPainter, dragged with inertia, zoomed around the
// pointer by wheel or pinch. It draws standard pins with callouts, keeps arbitrary widgets anchored
// at coordinates, marks the user's location and reports clicks as coordinates. When no tile on screen
// could be loaded it says so, below its middle.
class MapView : public QWidget {
    Q_OBJECT

public:
    using PinId = int;

    // Tiles as settings say, cached in the application's cache folder.
    explicit MapView(const MapSettings &settings, QWidget *parent = nullptr);
    // Tiles from loader; the view takes it over.
    explicit MapView(TileLoader *tiles, QWidget *parent = nullptr);
    ~MapView() override;

    Region region() const { return viewport().region(); }
    void setRegion(const Region &region);
    Coordinate center() const { return viewport().center(); }
    void setCenter(const Coordinate &center);
    double zoom() const { return viewport().zoom(); }
    void setZoom(double zoom);
    // Moves and zooms so that every coordinate shows, with room for a pin standing on it.
    void showCoordinates(const std::vector<Coordinate> &coordinates);

    QPointF pointFor(const Coordinate &coordinate) const { return viewport().pointFor(coordinate); }
    Coordinate coordinateAt(const QPointF &point) const { return viewport().coordinateAt(point); }

    PinId addPin(Pin pin);
    void removePin(PinId id);
    void removeAllPins();
    std::vector<PinId> pinIds() const;
    const Pin *pin(PinId id) const;
    // Selecting a pin with a title opens its callout, moving the map if needed to show it whole;
    // nullopt closes it.
    void selectPin(std::optional<PinId> id);
    std::optional<PinId> selectedPin() const { return selected_; }

    // Keeps widget (made a child of the map) with its unit point anchor on coordinate; (0.5, 0.5)
    // is its centre. The widget takes the size its layout asks for and stays anchored when that
    // changes. Removing it hides it and hands it back to the caller, unparented.
    void addAnchoredWidget(QWidget *widget, const Coordinate &coordinate, const QPointF &anchor = {0.5, 0.5});
    void setAnchoredWidgetCoordinate(QWidget *widget, const Coordinate &coordinate);
    void removeAnchoredWidget(QWidget *widget);

    // The dot of the user's location; absent is normal.
    void setUserLocation(const std::optional<Coordinate> &coordinate);
    std::optional<Coordinate> userLocation() const { return userLocation_; }

    TileLoader &tiles() { return *tiles_; }

    QSize sizeHint() const override { return {640, 480}; }

Q_SIGNALS:
    void regionChanged(const geo::Region &region);
    // A click that was not a drag and did not hit a pin.
    void clicked(const geo::Coordinate &coordinate);
    void pinSelected(int id);
    void calloutButtonClicked(int id);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Anchored {
        QPointer<QWidget> widget;
        Coordinate coordinate;
        QPointF anchor;
    };

    // The geometry at the widget's current size, also before a hidden widget got its resize event.
    const MapViewport &viewport() const;
    MapViewport &viewport();
    void panBy(const QPointF &delta);
    void zoomAround(const QPointF &point, double zoom);
    // After any change of the viewport: tiles, overlays, repaint, region report.
    void viewportChanged();
    void requestTiles();
    void layoutOverlays();
    void placeAnchored(const Anchored &item);
    std::optional<PinId> pinAt(const QPointF &point) const;
    void revealCallout();

    void paintTiles(QPainter &painter);
    void paintUserLocation(QPainter &painter);
    void paintPins(QPainter &painter);
    void paintAttribution(QPainter &painter);
    // A short text in a box below the map's middle.
    void paintNote(QPainter &painter, const QString &text);

    TileLoader *tiles_;
    mutable MapViewport viewport_;
    std::optional<Region> reportedRegion_;
    std::map<PinId, Pin> pins_;
    PinId nextPinId_ = 1;
    std::optional<PinId> selected_;
    QPointer<PinCallout> callout_;
    std::vector<Anchored> anchored_;
    std::optional<Coordinate> userLocation_;
    PanInertia *inertia_;
    std::optional<QPointF> pressPosition_;
    QPointF lastDragPosition_;
    bool dragging_ = false;
};

} // namespace geo
