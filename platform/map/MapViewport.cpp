/*
 * Describes the view by a centre coordinate, a fractional zoom and a size, and works out the rest
 * in projected world units, where y grows southwards. Panning, anchored zooming and fitting
 * compute a new world position for the middle of the view and turn it back into a coordinate
 * through setCenter, which limits latitude and normalizes longitude. Every zoom change passes
 * through setZoom's clamp, so code that follows one reads zoom_ and not the value it asked for.
 * The size must be current before any of the conversions, as view points are measured from its
 * middle.
 */
#include "platform/map/MapViewport.h"

#include "platform/map/WebMercator.h"

#include <algorithm>
#include <cmath>

namespace geo {

namespace wm = web_mercator;

namespace {

// Longitude interval [west, east] covering values with the least width, crossing the antimeridian
// when that is shorter; east may exceed 180.
std::pair<double, double> longitudeExtent(const std::vector<Coordinate> &coordinates)
{
    // The list must not be empty, because front and back are read below; fit returns early in that
    // case.
    std::vector<double> longitudes;
    for (const Coordinate &c : coordinates)
        longitudes.push_back(normalizedLongitude(c.longitude));
    std::sort(longitudes.begin(), longitudes.end());
    // The widest gap between neighbours (the wrap-around gap included) is what the extent leaves out.
    double widestGap = longitudes.front() + 360.0 - longitudes.back();
    std::size_t start = 0;
    for (std::size_t i = 1; i < longitudes.size(); ++i) {
        const double gap = longitudes[i] - longitudes[i - 1];
        if (gap > widestGap) {
            widestGap = gap;
            start = i;
        }
    }
    // For 170, 175 and -170 the sorted list is -170, 170, 175. The wrap-around gap is 15 and the
    // gap before 170 is 340, so start is 1, west is 170 and east is -170 + 360 = 190.
    const double west = longitudes[start];
    const double east = start == 0 ? longitudes.back() : longitudes[start - 1] + 360.0;
    return {west, east};
}

} // namespace

void MapViewport::setCenter(const Coordinate &center)
{
    center_ = {std::clamp(center.latitude, -wm::maxLatitude, wm::maxLatitude), normalizedLongitude(center.longitude)};
}

void MapViewport::setZoom(double zoom)
{
    zoom_ = std::clamp(zoom, minZoom, maxZoom);
}

QPointF MapViewport::worldCenter(double zoom) const
{
    return wm::project(center_, zoom);
}

void MapViewport::setWorldCenter(const QPointF &world, double zoom)
{
    setCenter(wm::unproject(world, zoom));
}

QPointF MapViewport::pointFor(const Coordinate &coordinate) const
{
    const double world = wm::worldSize(zoom_);
    QPointF offset = wm::project(coordinate, zoom_) - worldCenter(zoom_);
    // Dropping whole worlds leaves at most half a world either way: with a world 1000 wide, an
    // offset of 900 becomes -100.
    offset.rx() -= world * std::round(offset.x() / world);
    return offset + QPointF(size_.width() / 2, size_.height() / 2);
}

Coordinate MapViewport::coordinateAt(const QPointF &point) const
{
    return wm::unproject(worldCenter(zoom_) + point - QPointF(size_.width() / 2, size_.height() / 2), zoom_);
}

void MapViewport::panBy(const QPointF &delta)
{
    // The centre moves against the content. A drag past the northern or southern limit ends with
    // the centre held at that latitude by setCenter.
    setWorldCenter(worldCenter(zoom_) - delta, zoom_);
}

void MapViewport::zoomAround(const QPointF &point, double zoom)
{
    // Must be read before setZoom, since coordinateAt converts with the current zoom.
    const Coordinate anchor = coordinateAt(point);
    setZoom(zoom);
    // The world wraps east-west, so the anchor's canonical position serves whichever copy showed it.
    const QPointF offset = point - QPointF(size_.width() / 2, size_.height() / 2);
    setWorldCenter(wm::project(anchor, zoom_) - offset, zoom_);
}

Region MapViewport::region() const
{
    const double world = wm::worldSize(zoom_);
    const QPointF c = worldCenter(zoom_);
    const double top = wm::unproject({c.x(), c.y() - size_.height() / 2}, zoom_).latitude;
    const double bottom = wm::unproject({c.x(), c.y() + size_.height() / 2}, zoom_).latitude;
    // The span is symmetric about the centre in degrees; the projection stretches one side more, so
    // the nearer edge gives the span that is wholly in view (and that setRegion turns back into
    // this zoom).
    const double halfLatitude = std::min(top - center_.latitude, center_.latitude - bottom);
    // A view 500 wide on a world 1000 wide spans 180 degrees; a view wider than the world reports
    // 360, not the repeated copies.
    return {center_, {2 * std::max(0.0, halfLatitude), std::min(360.0, size_.width() / world * 360.0)}};
}

void MapViewport::setRegion(const Region &region)
{
    setCenter(region.center);
    // Starts at the closest zoom and lets each span only lower it, so the tighter one wins. A span
    // or size of zero sets no limit, and without any limit just the centre changes.
    double zoom = maxZoom;
    bool constrained = false;
    if (region.span.longitudeDelta > 0 && size_.width() > 0) {
        zoom = std::min(zoom, std::log2(size_.width() * 360.0 / (wm::tileSize * region.span.longitudeDelta)));
        constrained = true;
    }
    if (region.span.latitudeDelta > 0 && size_.height() > 0) {
        // The span is symmetric in degrees, not on the projected map: the farther edge decides.
        const double half = region.span.latitudeDelta / 2;
        // Measured from center_, whose latitude may have been clamped, at zoom 0, where one
        // doubling of scale is one zoom level. A reach of 10 in a view 320 high gives log2(320 /
        // 20) = 4.
        const double middle = wm::project(center_, 0).y();
        const double top = wm::project({center_.latitude + half, 0}, 0).y();
        const double bottom = wm::project({center_.latitude - half, 0}, 0).y();
        const double reach = std::max(middle - top, bottom - middle);
        if (reach > 0) {
            zoom = std::min(zoom, std::log2(size_.height() / (2 * reach)));
            constrained = true;
        }
    }
    // Rounding must not turn a region the view already shows into a change.
    if (constrained && std::abs(zoom - zoom_) > 1e-9)
        setZoom(zoom);
}

void MapViewport::fit(const std::vector<Coordinate> &coordinates, const QMarginsF &padding)
{
    if (coordinates.empty())
        return;
    if (coordinates.size() == 1) {
        setCenter(coordinates.front());
        setZoom(singlePointZoom);
        return;
    }
    const auto [west, east] = longitudeExtent(coordinates);
    const auto [south, north] = std::minmax_element(
        coordinates.begin(), coordinates.end(),
        [](const Coordinate &a, const Coordinate &b) { return a.latitude < b.latitude; });
    // Both corners use the west longitude and the width is added from the difference in degrees,
    // so an extent from 170 to 190 keeps a positive width of 20 degrees.
    const QPointF northWest = wm::project({north->latitude, west}, 0);
    const QPointF southEast = wm::project({south->latitude, west}, 0)
                              + QPointF(wm::worldSize(0) * (east - west) / 360.0, 0);

    // Padding larger than the view would make these negative; the floor of 1 keeps log2 defined.
    const double width = std::max(1.0, size_.width() - padding.left() - padding.right());
    const double height = std::max(1.0, size_.height() - padding.top() - padding.bottom());
    const double boxWidth = southEast.x() - northWest.x();
    const double boxHeight = southEast.y() - northWest.y();
    // A side of zero length sets no limit, so points on one meridian are fitted by height alone.
    double zoom = maxZoom;
    if (boxWidth > 0)
        zoom = std::min(zoom, std::log2(width / boxWidth));
    if (boxHeight > 0)
        zoom = std::min(zoom, std::log2(height / boxHeight));
    setZoom(zoom);

    // Centre the box within the padded area.
    const double scale = std::exp2(zoom_);
    // The box was measured at zoom 0, so it is scaled to the zoom that setZoom accepted.
    const QPointF boxCenter = (northWest + southEast) / 2 * scale;
    // With 100 of padding on top and none below, the shift is 50: the centre moves up by 50 and
    // the box appears 50 lower.
    const QPointF paddingShift((padding.left() - padding.right()) / 2, (padding.top() - padding.bottom()) / 2);
    setWorldCenter(boxCenter - paddingShift, zoom_);
}

std::vector<MapViewport::VisibleTile> MapViewport::visibleTiles() const
{
    const int tileZoom = int(std::round(zoom_));
    // Rounding keeps this between about 0.71 and 1.41; zoom 3.4 draws level 3 tiles at about 1.32
    // times their size.
    const double scale = std::exp2(zoom_ - tileZoom);
    const int count = 1 << tileZoom;
    const QPointF c = worldCenter(tileZoom);
    const double halfWidth = size_.width() / 2 / scale;
    const double halfHeight = size_.height() / 2 / scale;

    // Columns may run below 0 or past count - 1 because the world repeats sideways, while rows are
    // cut off at its edges.
    const int firstX = int(std::floor((c.x() - halfWidth) / wm::tileSize));
    const int lastX = int(std::floor((c.x() + halfWidth) / wm::tileSize));
    const int firstY = std::max(0, int(std::floor((c.y() - halfHeight) / wm::tileSize)));
    const int lastY = std::min(count - 1, int(std::floor((c.y() + halfHeight) / wm::tileSize)));

    std::vector<VisibleTile> tiles;
    const double side = wm::tileSize * scale;
    for (int y = firstY; y <= lastY; ++y) {
        for (int x = firstX; x <= lastX; ++x) {
            const QPointF topLeft((x * wm::tileSize - c.x()) * scale + size_.width() / 2,
                                  (y * wm::tileSize - c.y()) * scale + size_.height() / 2);
            // The remainder of a negative x is negative, hence the added count: with 4 columns, -1
            // becomes 3. The rectangle keeps the unwrapped x, so one key can appear several times
            // at different places.
            const int wrappedX = ((x % count) + count) % count;
            tiles.push_back({{tileZoom, wrappedX, y}, QRectF(topLeft, QSizeF(side, side))});
        }
    }
    const QPointF middle(size_.width() / 2, size_.height() / 2);
    std::sort(tiles.begin(), tiles.end(), [&](const VisibleTile &a, const VisibleTile &b) {
        const QPointF da = a.rect.center() - middle, db = b.rect.center() - middle;
        return QPointF::dotProduct(da, da) < QPointF::dotProduct(db, db);
    });
    return tiles;
}

} // namespace geo
