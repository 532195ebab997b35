#pragma once

#include "platform/map/Coordinate.h"
#include "platform/map/Region.h"
#include "platform/map/TileKey.h"

#include <QMarginsF>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <vector>

namespace geo {

// The geometry of a map view: its size in points, the coordinate at its centre and a fractional
// zoom level. Converts between view points and coordinates, pans, zooms and fits regions. The world
// repeats east and west; latitude stays within the projected world.
class MapViewport {
public:
    static constexpr double minZoom = 0;
    static constexpr double maxZoom = 19;
    // The zoom used to show a single coordinate.
    static constexpr double singlePointZoom = 15;

    struct VisibleTile {
        TileKey key;
        QRectF rect; // where it is drawn, in view points
    };

    QSizeF size() const { return size_; }
    void setSize(const QSizeF &size) { size_ = size; }
    Coordinate center() const { return center_; }
    void setCenter(const Coordinate &center);
    double zoom() const { return zoom_; }
    void setZoom(double zoom);

    // The point where coordinate shows, on the copy of the world nearest the centre.
    QPointF pointFor(const Coordinate &coordinate) const;
    Coordinate coordinateAt(const QPointF &point) const;

    // Moves the content by delta points (dragging right moves the view west).
    void panBy(const QPointF &delta);
    // Changes the zoom keeping the coordinate under point where it is.
    void zoomAround(const QPointF &point, double zoom);

    // Centre and the span, symmetric about it, that the view shows whole.
    Region region() const;
    // Centres on region and picks the largest zoom that shows all of its span.
    void setRegion(const Region &region);
    // Shows every coordinate inside the view less padding; one coordinate is centred at
    // singlePointZoom. Nothing changes for an empty list.
    void fit(const std::vector<Coordinate> &coordinates, const QMarginsF &padding = {});

    // The tiles of the nearest whole zoom covering the view, nearest the centre first.
    std::vector<VisibleTile> visibleTiles() const;

private:
    QPointF worldCenter(double zoom) const;
    void setWorldCenter(const QPointF &world, double zoom);

    QSizeF size_;
    Coordinate center_;
    double zoom_ = 2;
};

} // namespace geo
