/*
 * Checks the map viewport as a two-way mapping between coordinates and view points, plus the
 * operations that move it: region, pan, zoom about a point and fit. Most tests build a viewport of
 * known size, centre and zoom, change it, then compare projected points with tolerances that
 * absorb floating-point rounding. The arithmetic rests on a world 256 points wide at zoom 0 that
 * doubles with each zoom level, and on longitudes that wrap at the antimeridian.
 */
#include "platform/map/MapViewport.h"
#include "platform/map/WebMercator.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace geo;

namespace {

// Sets the size before centre and zoom, so each test starts from a complete view state.
MapViewport viewport(QSizeF size, Coordinate center, double zoom)
{
    MapViewport v;
    v.setSize(size);
    v.setCenter(center);
    v.setZoom(zoom);
    return v;
}

void expectNear(const Coordinate &actual, const Coordinate &expected, double tolerance = 1e-9)
{
    EXPECT_NEAR(actual.latitude, expected.latitude, tolerance);
    EXPECT_NEAR(actual.longitude, expected.longitude, tolerance);
}

} // namespace

TEST(MapViewport, NormalisesLongitude)
{
    // The result lies in the half-open range from -180 up to but not including 180, so 180 itself
    // becomes -180. Several turns are removed at once: 725 less two turns of 360 is 5.
    const std::pair<double, double> cases[] = {{0, 0},      {179.5, 179.5}, {180, -180}, {-180, -180}, {190, -170},
                                               {-190, 170}, {540, -180},    {725, 5},    {-725, -5}};
    for (const auto &[in, out] : cases)
        EXPECT_DOUBLE_EQ(normalizedLongitude(in), out) << in;
}

TEST(MapViewport, ProjectionMatchesKnownTilePositions)
{
    // Zoom 1: the world is 512 points; 90° E sits three quarters across, 66.51° N a quarter down.
    const QPointF p = web_mercator::project({66.51326044311186, 90}, 1);
    EXPECT_NEAR(p.x(), 384, 1e-9);
    EXPECT_NEAR(p.y(), 128, 1e-6);
    // The northern limit of the projection is y = 0 at any zoom, so zoom 3 here and zoom 0 below
    // expect the same value.
    EXPECT_NEAR(web_mercator::project({web_mercator::maxLatitude, -180}, 3).y(), 0, 1e-6);
    // Latitudes beyond the projected world clamp to its edge.
    EXPECT_NEAR(web_mercator::project({89.9, 0}, 0).y(), 0, 1e-6);
}

TEST(MapViewport, PointAndCoordinateRoundTripAtSeveralZooms)
{
    const Coordinate places[] = {{48.8566, 2.3522},   {-33.8688, 151.2093}, {40.7608, -111.891}, {0, 0},
                                 {64.1466, -21.9426}, {-54.8019, -68.303}};
    for (double zoom : {0.0, 1.0, 2.5, 5.0, 9.25, 13.0, 17.0, 19.0}) {
        for (const Coordinate &place : places) {
            const MapViewport v = viewport({1280, 800}, place, zoom);
            EXPECT_NEAR(v.pointFor(place).x(), 640, 1e-6);
            EXPECT_NEAR(v.pointFor(place).y(), 400, 1e-6);
            for (const QPointF point : {QPointF(0, 0), QPointF(1279, 799), QPointF(100.5, 700.25)}) {
                const Coordinate c = v.coordinateAt(point);
                // At zoom 0 the world is 256 points wide and the view 1280, so five copies fit
                // side by side and x may come back on another copy. The remainder by the world
                // size counts a shift of whole worlds as zero.
                const QPointF back = v.pointFor(c);
                // A view wider than the world shows it more than once; one taller clamps at its edges.
                EXPECT_NEAR(std::remainder(back.x() - point.x(), web_mercator::worldSize(zoom)), 0, 1e-6) << zoom;
                // A point above or below the world gets the edge latitude, so its y cannot be
                // recovered. At zoom 0, y = 0 lies 400 points above the centre while the whole
                // world is 256 points tall.
                if (std::abs(c.latitude) < web_mercator::maxLatitude - 1e-9) {
                    EXPECT_NEAR(back.y(), point.y(), 1e-6) << zoom;
                }
            }
        }
    }
}

TEST(MapViewport, PointsAcrossTheAntimeridianStayNearTheCentre)
{
    // At zoom 6 the world is 16384 points wide, so 2° is about 91 points and the expected x is
    // near 491. Without wrapping, the difference would be -358° and the point would land far off
    // to the left.
    const MapViewport v = viewport({800, 600}, {0, 179}, 6);
    const QPointF east = v.pointFor({0, -179}); // 2° further east, across the antimeridian
    EXPECT_GT(east.x(), 400);
    EXPECT_LT(east.x(), 800);
    expectNear(v.coordinateAt(east), {0, -179}, 1e-9);
}

TEST(MapViewport, RegionSpanMapsToTheZoomThatShowsIt)
{
    struct Case {
        Region region;
        QSizeF size;
    };
    // The side that needs the smaller world decides the zoom. In the third case 2° across 400
    // points asks for a world of 72000 points, while 0.1° of latitude over 900 points would allow
    // a far larger one.
    const Case cases[] = {
        {{{40.7608, -111.891}, {20, 20}}, {800, 600}},
        {{{43.5, -110.75}, {0.01, 0.01}}, {800, 600}},
        {{{0, 0}, {0.1, 2}}, {400, 900}},   // wide span in a tall view: longitude decides
        {{{60, 10}, {15, 1}}, {1280, 800}}, // tall span in a wide view: latitude decides
    };
    for (const Case &c : cases) {
        MapViewport v;
        // The size comes first because the zoom that shows a span depends on it.
        v.setSize(c.size);
        v.setRegion(c.region);
        expectNear(v.center(), c.region.center);
        // Every edge of the span is in view, and at least one touches the view's border.
        const double halfLatitude = c.region.span.latitudeDelta / 2, halfLongitude = c.region.span.longitudeDelta / 2;
        const QPointF north = v.pointFor({c.region.center.latitude + halfLatitude, c.region.center.longitude});
        const QPointF south = v.pointFor({c.region.center.latitude - halfLatitude, c.region.center.longitude});
        const QPointF east = v.pointFor({c.region.center.latitude, c.region.center.longitude + halfLongitude});
        const QPointF west = v.pointFor({c.region.center.latitude, c.region.center.longitude - halfLongitude});
        const double slack = 1e-6;
        EXPECT_GE(north.y(), -slack);
        EXPECT_LE(south.y(), c.size.height() + slack);
        EXPECT_LE(east.x(), c.size.width() + slack);
        EXPECT_GE(west.x(), -slack);
        // One edge touching is enough. Mercator stretches towards the poles, so with the centre
        // kept at 60° the northern 7.5° take more points than the southern 7.5°, and the north
        // edge reaches the border while the south edge still has room.
        const double tightest = std::min({std::abs(north.y()), std::abs(south.y() - c.size.height()),
                                          std::abs(east.x() - c.size.width()), std::abs(west.x())});
        EXPECT_LT(tightest, 1e-6);
        const Region shown = v.region();
        // The view can show more than was asked for, since its shape rarely matches the span, but
        // not less.
        EXPECT_GE(shown.span.latitudeDelta, c.region.span.latitudeDelta - 1e-9);
        EXPECT_GE(shown.span.longitudeDelta, c.region.span.longitudeDelta - 1e-9);
        // The reported region, set again, changes nothing.
        MapViewport again = v;
        again.setRegion(shown);
        // Compared exactly rather than with a tolerance, so that feeding a reported region back
        // cannot make the map drift.
        EXPECT_EQ(again.region(), shown);
    }
}

TEST(MapViewport, EmptySpanKeepsZoomAndWholeWorldClamps)
{
    MapViewport v = viewport({800, 600}, {0, 0}, 7);
    // A zero span gives no scale to derive a zoom from, so only the centre moves.
    v.setRegion({{10, 20}, {0, 0}});
    EXPECT_EQ(v.zoom(), 7);
    expectNear(v.center(), {10, 20});
    v.setSize({200, 150});
    // Showing 360° in 200 points would need a world smaller than the 256 points of zoom 0, so the
    // zoom stops at its lower limit.
    v.setRegion({{10, 20}, {180, 360}});
    EXPECT_EQ(v.zoom(), MapViewport::minZoom);
}

TEST(MapViewport, PanAndZoomKeepTheCoordinateUnderThePointer)
{
    MapViewport v = viewport({1000, 700}, {47.37, 8.54}, 10);
    const QPointF grab(300, 200);
    const Coordinate grabbed = v.coordinateAt(grab);
    v.panBy({150, -80});
    // The map follows the drag: what was under (300, 200) is now under (450, 120).
    expectNear(v.coordinateAt(grab + QPointF(150, -80)), grabbed, 1e-9);

    // Each step starts from the view the previous one left, zooming both in and out. At 1.5 the
    // world is about 724 points wide, so the pointer, 320 points right of the centre, is still
    // within half a world and its copy is unambiguous.
    for (double zoom : {12.5, 4.0, 1.5, 19.0}) {
        const QPointF pointer(820, 90);
        const Coordinate under = v.coordinateAt(pointer);
        v.zoomAround(pointer, zoom);
        EXPECT_EQ(v.zoom(), zoom);
        const QPointF after = v.pointFor(under);
        EXPECT_NEAR(after.x(), pointer.x(), 1e-6) << zoom;
        EXPECT_NEAR(after.y(), pointer.y(), 1e-6) << zoom;
    }
}

TEST(MapViewport, FitShowsEveryCoordinateInsideThePadding)
{
    // The larger top margin makes the usable area x 24 to 876 and y 64 to 576, which is not
    // centred in the view.
    const QMarginsF padding(24, 64, 24, 24);
    // The last set spans a millionth of a degree, which by itself would ask for a zoom of about
    // 30.
    const std::vector<std::vector<Coordinate>> sets = {
        {{48.85, 2.35}, {51.5, -0.12}, {52.52, 13.4}},
        {{-33.87, 151.21}, {-36.85, 174.76}, {-17.7, 178.0}, {-13.8, -171.8}}, // across the antimeridian
        {{70, -150}, {-50, 60}},
        {{10, 10}, {10, 10.000001}},
    };
    for (const auto &coordinates : sets) {
        MapViewport v = viewport({900, 600}, {0, 0}, 3);
        v.fit(coordinates, padding);
        // Grown by a hair because the outermost coordinates may land exactly on the padding's
        // edge, give or take rounding.
        const QRectF inner = QRectF(0, 0, 900, 600).marginsRemoved(padding).adjusted(-1e-6, -1e-6, 1e-6, 1e-6);
        for (const Coordinate &c : coordinates)
            EXPECT_TRUE(inner.contains(v.pointFor(c))) << c.latitude << "," << c.longitude << " at zoom " << v.zoom();
    }
    // The antimeridian set is fitted across it, not around the world.
    MapViewport pacific = viewport({900, 600}, {0, 0}, 3);
    pacific.fit(sets[1], padding);
    // The short way round runs from 151.21 east to -171.8, with its middle near 170. The long way
    // would put the centre near 3.
    EXPECT_GT(std::abs(pacific.center().longitude), 160);
}

TEST(MapViewport, FitOfOneCoordinateCentresItAndOfNoneChangesNothing)
{
    MapViewport v = viewport({900, 600}, {5, 5}, 3);
    // An empty list must leave both centre and zoom alone.
    v.fit({});
    expectNear(v.center(), {5, 5});
    EXPECT_EQ(v.zoom(), 3);
    // One coordinate has no extent to fit, so the zoom is a fixed constant instead of a computed
    // one.
    v.fit({{-12.5, 130.8}});
    expectNear(v.center(), {-12.5, 130.8});
    EXPECT_EQ(v.zoom(), MapViewport::singlePointZoom);
}

TEST(MapViewport, VisibleTilesCoverTheViewNearestFirst)
{
    // Zoom 3.4 draws the tiles of level 3 enlarged by 2^0.4, about 338 points each. The view
    // reaches past the antimeridian, so columns beyond 7 must wrap to stay within 0 to 7 while
    // their rectangles continue to the right.
    const MapViewport v = viewport({700, 500}, {0, 179.9}, 3.4);
    const auto tiles = v.visibleTiles();
    ASSERT_FALSE(tiles.empty());
    QRectF covered;
    for (const auto &tile : tiles) {
        EXPECT_EQ(tile.key.z, 3);
        EXPECT_GE(tile.key.x, 0);
        EXPECT_LT(tile.key.x, 8);
        covered = covered.united(tile.rect);
        EXPECT_NEAR(tile.rect.width(), 256 * std::exp2(0.4), 1e-9);
    }
    EXPECT_TRUE(covered.contains(QRectF(0, 0, 700, 500)));
    // Latitude 0 is the border between two tile rows, and QRectF counts its edges as inside.
    EXPECT_TRUE(tiles.front().rect.contains(QPointF(350, 250)));
}
