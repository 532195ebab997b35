/*
 * Drives a real MapView with synthetic mouse and wheel events while its tiles come from a local
 * TestService. The tests follow a tile from request through disk cache and retry to the drawn
 * pixels, and check that pins, callouts and anchored widgets stay on their coordinates. Network
 * replies arrive in real time, so tests poll for them with waitFor; tile retries run on a
 * ManualScheduler and move only when a test advances it. Expected positions are computed with the
 * map's own pointFor and coordinateAt or with web_mercator.
 */
#include "tests/support/TileFixtures.h"
#include "tests/support/ManualScheduler.h"
#include "tests/support/PaintWatch.h"
#include "tests/support/QtWait.h"
#include "tests/support/TestService.h"

#include "platform/http/HttpTransport.h"
#include "platform/map/MapView.h"
#include "platform/map/PinMarker.h"
#include "platform/map/TileLoader.h"
#include "platform/map/WebMercator.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMouseEvent>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QStyle>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>
#include <set>

using namespace geo;

namespace {

// Gives each test its own service, cache folder and scheduler, so a tile or a pending retry from
// one test cannot reach another. The maps are locals of the tests and are destroyed before these
// members, which the loader works with.
class MapViewTest : public ::testing::Test {
protected:
    TestService service;
    QTemporaryDir cacheFolder;
    ManualScheduler scheduler;

    // Size, centre and zoom are set before show(). A hidden map fetches nothing, so the first
    // requests already belong to the final view and the request counts in the tests hold.
    std::unique_ptr<MapView> makeMap(QSize size, Coordinate center, double zoom)
    {
        auto map = std::make_unique<MapView>(
            new TileLoader(testMapSettings(service), imaging::ImageCache(cacheFolder.path()), scheduler));
        map->resize(size);
        map->setCenter(center);
        map->setZoom(zoom);
        map->show();
        return map;
    }

    // Works out the visible tiles from the map's size, centre and zoom in a viewport of its own,
    // then asks the loader for each. One missing image makes it false, so it can serve as a
    // waitFor condition.
    static bool visibleTilesLoaded(MapView &map)
    {
        MapViewport viewport;
        viewport.setSize(map.size());
        viewport.setCenter(map.center());
        viewport.setZoom(map.zoom());
        for (const auto &tile : viewport.visibleTiles())
            if (!map.tiles().image(tile.key))
                return false;
        return true;
    }

    // The tile under a view point and the colour it is filled with there.
    static TileKey tileAt(const MapView &map, QPointF point)
    {
        // Tiles exist at whole zoom levels only, so a zoom of 3.3 is looked up at level 3.
        const int z = int(std::round(map.zoom()));
        const QPointF world = web_mercator::project(map.coordinateAt(point), z);
        // A tile is 256 units wide in world coordinates. At zoom 2 the world is 1024 wide, so
        // longitude 10 lies at 190 / 360 * 1024, about 540, which is column 2.
        return {z, int(world.x() / 256), int(world.y() / 256)};
    }
};

// Sends a move with the left button held down, as during a drag. sendEvent delivers it before
// returning, so the map's new position can be checked at once.
void moveHolding(QWidget *widget, QPointF position)
{
    QMouseEvent move(QEvent::MouseMove, position, widget->mapToGlobal(position), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

void click(QWidget *widget, QPointF position)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, position.toPoint());
}

// The tip of the marker stands on the coordinate. The centre of the round head is half a width
// below the marker's top, hence height minus half the width above the tip.
QPointF pinHead(const MapView &map, const Coordinate &coordinate)
{
    return map.pointFor(coordinate) - QPointF(0, PinMarker::height - PinMarker::width / 2);
}

// Compares channel by channel, since scaling and blending can shift a drawn colour slightly. Alpha
// is ignored.
bool sameColor(QColor a, QColor b, int tolerance = 3)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
           && std::abs(a.blue() - b.blue()) <= tolerance;
}

} // namespace

TEST_F(MapViewTest, DrawsEachFetchedTileWhereItsCoordinatesFall)
{
    serveTiles(service, 2);
    auto map = makeMap({600, 450}, {20, 10}, 2);
    ASSERT_TRUE(waitFor([&] { return visibleTilesLoaded(*map); }));

    const QImage shot = map->grab().toImage();
    for (const QPointF point : {QPointF(40, 40), QPointF(300, 225), QPointF(560, 420), QPointF(150, 380)}) {
        const TileKey key = tileAt(*map, point);
        // Sample a little inside the tile's corner, away from its frame and label.
        const QPointF corner = map->pointFor(web_mercator::unproject({key.x * 256.0 + 20, key.y * 256.0 + 20}, 2));
        // The point was inside the tile, but the tile's corner may lie outside the view, where
        // there is no pixel to sample.
        if (!QRectF(map->rect()).contains(corner))
            continue;
        EXPECT_TRUE(sameColor(shot.pixelColor(corner.toPoint()), tileColor(key)))
            << key.x << "/" << key.y << " at " << corner.x() << "," << corner.y();
    }

    const auto requests = service.requests();
    ASSERT_FALSE(requests.empty());
    std::set<std::string> paths;
    for (const auto &request : requests) {
        EXPECT_EQ(request.header("user-agent"), "PelmoxTest/1.0");
        // insert() reports false for a path already in the set, so a tile requested twice fails
        // here.
        EXPECT_TRUE(paths.insert(request.path).second) << "fetched twice: " << request.path;
    }
}

TEST_F(MapViewTest, BoundsRequestsInFlightAndDropsQueuedTilesThatLeftTheScreen)
{
    // The delay keeps the first requests open long enough for the map to be moved away from them.
    serveTiles(service, 4, std::chrono::milliseconds(300));
    auto map = makeMap({1024, 768}, {0, 0}, 4);
    EXPECT_EQ(map->tiles().inFlightCount(), TileLoader::maxInFlight);
    std::set<std::string> firstScreen;
    // Repeats the first view in a separate viewport to learn its tile paths. At zoom 4 the 1024 by
    // 768 view covers columns 6 to 9 and rows 6 to 9.
    for (const auto &tile : [&] {
             MapViewport v;
             v.setSize(map->size());
             v.setZoom(4);
             return v.visibleTiles();
         }())
        firstScreen.insert(tilePath(tile.key));
    // Unless the screen needs more tiles than may be in flight, nothing is queued and the test
    // would prove nothing.
    ASSERT_GT(firstScreen.size(), std::size_t(TileLoader::maxInFlight));

    // Move to the other side of the world before the first requests return.
    map->setCenter({-60, 179});
    ASSERT_TRUE(waitFor([&] {
        // Checked on each poll, so the limit must hold during the whole loading and not only at
        // its end.
        EXPECT_LE(map->tiles().inFlightCount(), TileLoader::maxInFlight);
        return visibleTilesLoaded(*map);
    }));
    QTest::qWait(400); // anything sent late would arrive now

    int fromFirstScreen = 0;
    for (const auto &request : service.requests())
        if (firstScreen.contains(request.path))
            ++fromFirstScreen;
    // The second screen reaches from column 13 across the antimeridian to column 1 and shares no
    // tile with the first. Only the requests already sent before the move may therefore show up
    // here; the queued ones must be gone.
    EXPECT_EQ(fromFirstScreen, TileLoader::maxInFlight);
}

TEST_F(MapViewTest, AMapClosedWithTilesInFlightAbortsThemAndLeavesNoReplyOpen)
{
    serveTiles(service, 4, std::chrono::milliseconds(300));
    auto map = makeMap({1024, 768}, {0, 0}, 4);
    ASSERT_EQ(map->tiles().inFlightCount(), TileLoader::maxInFlight);
    // Replies are children of the shared network manager, which outlives the map, so they can
    // still be counted after the map is destroyed.
    ASSERT_EQ(http::Transport::manager().findChildren<QNetworkReply *>().size(), TileLoader::maxInFlight);

    map.reset();
    // Aborted replies go with the deferred deletions; none waits for its reply.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(http::Transport::manager().findChildren<QNetworkReply *>().isEmpty());
}

TEST_F(MapViewTest, AHiddenMapFetchesNothing)
{
    serveTiles(service, 1);
    // Built by hand because makeMap would show the map.
    MapView map(new TileLoader(testMapSettings(service), imaging::ImageCache(cacheFolder.path()), scheduler));
    map.resize(512, 512);
    map.setRegion({{10, 10}, {100, 100}});
    map.showCoordinates({{1, 1}, {-60, 120}});
    // Gives a request sent by mistake time to reach the service.
    QTest::qWait(100);
    EXPECT_EQ(service.requestCount(), 0u);
    map.show();
    EXPECT_TRUE(waitFor([&] { return service.requestCount() > 0; }));
}

TEST_F(MapViewTest, FailedTileLeavesAPlaceholderAndIsRetriedLater)
{
    TestService::Reply tile;
    tile.body = tilePNG({0, 0, 0});
    // The first request gets the error, the retry gets the tile.
    service.onSequence("GET", tilePath({0, 0, 0}), {TestService::Reply::json("{}", 503), tile});
    // At zoom 0 the whole world is a single tile of 256 by 256, exactly the size of this view, so
    // one request is all the map needs.
    auto map = makeMap({256, 256}, {0, 0}, 0);
    ASSERT_TRUE(waitFor([&] { return map->tiles().hasFailed({0, 0, 0}); }));

    const QPoint inside(30, 30);
    EXPECT_FALSE(sameColor(map->grab().toImage().pixelColor(inside), tileColor({0, 0, 0})));

    // Moving the map before the retry delay does not ask again.
    map->setCenter({1, 1});
    // Half the delay passes here and a full one below. The retry is thus due only after the second
    // step, when one and a half delays have gone by.
    scheduler.advance(TileLoader::firstRetryDelay / 2);
    QTest::qWait(100);
    EXPECT_EQ(service.requestCount(), 1u);

    scheduler.advance(TileLoader::firstRetryDelay);
    ASSERT_TRUE(waitFor([&] { return map->tiles().image({0, 0, 0}) != nullptr; }));
    EXPECT_FALSE(map->tiles().hasFailed({0, 0, 0}));
    EXPECT_EQ(service.requestCount(), 2u);
    // The centre has moved to {1, 1}, so the tile's point 30, 30 is no longer at the view's 30, 30
    // and its place is worked out again.
    const QPointF corner = map->pointFor(web_mercator::unproject({30, 30}, 0));
    EXPECT_TRUE(sameColor(map->grab().toImage().pixelColor(corner.toPoint()), tileColor({0, 0, 0})));
}

// A bare grid is no map: while no tile on screen could be loaded, a note below the middle says why; the first
// tile that arrives takes it away.
TEST_F(MapViewTest, AMapWhoseTilesAllFailedSaysWhy)
{
    TestService::Reply tile;
    tile.body = tilePNG({0, 0, 0});
    service.onSequence("GET", tilePath({0, 0, 0}), {TestService::Reply::json("{}", 503), tile});
    auto map = makeMap({256, 256}, {0, 0}, 0);
    // Looks for a nearly white pixel below the middle and a darker one above it. The second
    // condition keeps a view that is white all over from passing as a note.
    const auto noteShown = [&] {
        const QImage shown = map->grab().toImage();
        // Inside the note's box, beside its text; and the map above it.
        return shown.pixelColor(15, 170).lightness() > 248 && shown.pixelColor(30, 60).lightness() < 240;
    };
    EXPECT_FALSE(noteShown()) << "still loading";
    ASSERT_TRUE(waitFor([&] { return map->tiles().hasFailed({0, 0, 0}); }));
    EXPECT_TRUE(waitFor(noteShown));

    scheduler.advance(TileLoader::firstRetryDelay);
    ASSERT_TRUE(waitFor([&] { return map->tiles().image({0, 0, 0}) != nullptr; }));
    EXPECT_FALSE(noteShown());
}

// Offline, the tiles fail on every retry: the map, already showing why, is not drawn again for it.
TEST_F(MapViewTest, ATileThatFailsAgainLeavesTheMapUndrawn)
{
    // No tile is registered with the service in this test, so the first request and its retry both
    // fail.
    auto map = makeMap({256, 256}, {0, 0}, 0);
    ASSERT_TRUE(waitFor([&] { return map->tiles().hasFailed({0, 0, 0}); }));
    // Paints still pending from the first failure must be done before the watch starts, or they
    // would be counted as caused by the retry.
    drainMainThread();
    PaintWatch watch(*map);

    scheduler.advance(TileLoader::firstRetryDelay);
    ASSERT_TRUE(waitFor([&] { return service.requestCount() == 2 && map->tiles().inFlightCount() == 0; }));
    drainMainThread();
    EXPECT_TRUE(map->tiles().hasFailed({0, 0, 0}));
    EXPECT_EQ(watch.count, 0);

    // Shows that the count of zero above was not simply a watch that sees nothing.
    map->update();
    EXPECT_TRUE(waitFor([&] { return watch.count > 0; })) << "the watch sees the map's paints";
}

// Offline, retry rounds spread out (10, 20, 40 s ...) so that an open map costs next to nothing; a tile that
// arrives brings them back to the first delay.
TEST_F(MapViewTest, RetryRoundsSpreadOutWhileNothingArrivesAndATileBringsThemBack)
{
    TestService::Reply tile;
    tile.body = tilePNG({0, 0, 0});
    const TestService::Reply failure = TestService::Reply::json("{}", 503);
    service.onSequence("GET", tilePath({0, 0, 0}), {failure, failure, failure, tile});
    auto map = makeMap({256, 256}, {0, 0}, 0);
    ASSERT_TRUE(waitFor([&] { return map->tiles().hasFailed({0, 0, 0}); }));
    // Advances the manual clock, waits for the requests this started to finish, and returns the
    // total number so far, the first request included.
    const auto requestsAfter = [&](Scheduler::Duration wait) {
        scheduler.advance(wait);
        waitFor([&] { return map->tiles().inFlightCount() == 0; });
        QTest::qWait(50);
        return service.requestCount();
    };
    const auto delay = TileLoader::firstRetryDelay;
    // The waits are 1, 2 and 4 delays, so retries fall due 1, 3 and 7 delays after the first
    // failure. The steps below stop at 1, 2, 3, 6 and 7, just before and just at each due time.
    EXPECT_EQ(requestsAfter(delay), 2u);
    EXPECT_EQ(requestsAfter(delay), 2u) << "the second round waits twice as long";
    EXPECT_EQ(requestsAfter(delay), 3u);
    EXPECT_EQ(requestsAfter(3 * delay), 3u) << "the third four times";
    EXPECT_EQ(requestsAfter(delay), 4u);
    ASSERT_NE(map->tiles().image({0, 0, 0}), nullptr);

    // After a tile arrived, the next failure is retried after the first delay again.
    map->setZoom(1);
    // No tile of zoom 1 is registered, so these all fail. With none left in flight, the count
    // taken next cannot grow by itself.
    ASSERT_TRUE(waitFor([&] { return map->tiles().hasFailed({1, 0, 0}) && map->tiles().inFlightCount() == 0; }));
    const std::size_t before = service.requestCount();
    // A single first delay is enough here. Had the earlier spacing been kept, nothing would be due
    // yet.
    EXPECT_GT(requestsAfter(delay), before);
}

TEST_F(MapViewTest, TilesComeFromTheDiskCacheAndBadImagesAreNotKept)
{
    serveTiles(service, 1);
    service.on("GET", tilePath({1, 1, 1}), TestService::Reply::json("not an image"));
    {
        // The inner scope destroys the first map, so the second one can get its images only from
        // the cache folder or the service.
        auto map = makeMap({512, 512}, {0, 0}, 1);
        ASSERT_TRUE(waitFor([&] { return map->tiles().hasFailed({1, 1, 1}) && map->tiles().image({1, 0, 0}); }));
    }
    // Zoom 1 has two by two tiles. The one whose body is no image is not written, which leaves
    // three files.
    EXPECT_EQ(QDir(cacheFolder.path()).entryList(QDir::Files).size(), 3);

    service.clearLog();
    auto again = makeMap({512, 512}, {0, 0}, 1);
    // Checked without waiting: cached tiles are available as soon as the map is shown.
    EXPECT_NE(again->tiles().image({1, 0, 0}), nullptr);
    EXPECT_NE(again->tiles().image({1, 1, 0}), nullptr);
    EXPECT_NE(again->tiles().image({1, 0, 1}), nullptr);
    // The tile that was not cached is the only one asked for again.
    ASSERT_TRUE(waitFor([&] { return service.requestCount() == 1; }));
    EXPECT_EQ(service.requests().front().path, tilePath({1, 1, 1}));
}

TEST_F(MapViewTest, DraggingKeepsTheGrabbedPointUnderThePointerAndPinsAnchored)
{
    auto map = makeMap({800, 600}, {46.2, 6.15}, 9);
    const Coordinate lake{46.45, 6.6};
    const MapView::PinId pin = map->addPin({lake, QStringLiteral("Lake"), {}, {}});
    auto *badge = new QLabel(QStringLiteral("B"));
    badge->setFixedSize(40, 30);
    // The anchor is a fraction of the widget's size: {0.5, 1.0} puts its bottom centre on the
    // coordinate. For a badge of 40 by 30 that is x + 20 and y + 30, as used in the loop.
    map->addAnchoredWidget(badge, lake, {0.5, 1.0});

    const QPointF from(400, 300), to(250, 420);
    const Coordinate grabbed = map->coordinateAt(from);
    QTest::mousePress(map.get(), Qt::LeftButton, {}, from.toPoint());
    for (int step = 1; step <= 10; ++step) {
        moveHolding(map.get(), from + (to - from) * step / 10.0);
        const QPointF anchor = map->pointFor(lake);
        // Widgets sit on whole pixels while the projected point has fractions, so up to one pixel
        // of difference is allowed.
        EXPECT_LE(std::abs(badge->x() + 20 - anchor.x()), 1.0);
        EXPECT_LE(std::abs(badge->y() + 30 - anchor.y()), 1.0);
    }
    const Coordinate under = map->coordinateAt(to);
    EXPECT_NEAR(under.latitude, grabbed.latitude, 1e-9);
    EXPECT_NEAR(under.longitude, grabbed.longitude, 1e-9);
    QTest::qWait(150); // rest before letting go: no glide
    QTest::mouseRelease(map.get(), Qt::LeftButton, {}, to.toPoint());

    // The spies start after the release, so they record only the click that follows. A click on a
    // pin's head selects the pin and is not reported as a click on the map.
    QSignalSpy selected(map.get(), &MapView::pinSelected);
    QSignalSpy clicked(map.get(), &MapView::clicked);
    click(map.get(), pinHead(*map, lake));
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected.front().front().toInt(), pin);
    EXPECT_EQ(clicked.size(), 0);
}

TEST_F(MapViewTest, AnchoredWidgetsFollowTheirSizeAndLeaveWhenRemovedOrDestroyed)
{
    auto map = makeMap({600, 400}, {0, 0}, 4);
    const Coordinate place{10, 20};
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    auto *card = new QLabel(QStringLiteral("A card with a long title"));
    // A hidden widget takes no space in the layout, so showing the card later makes the content
    // taller.
    card->hide();
    layout->addWidget(card);
    layout->addWidget(new QLabel(QStringLiteral("thumb")));
    map->addAnchoredWidget(content, place, {0.5, 1.0});
    const auto bottomCentre = [&] {
        return QPointF(content->x() + content->width() / 2.0, content->y() + content->height());
    };
    EXPECT_LE((bottomCentre() - map->pointFor(place)).manhattanLength(), 1.5);

    const int before = content->height();
    card->show();
    // The layout grows the widget only once the event loop runs. Its bottom centre must then still
    // be on the place, which means that its top has moved up.
    ASSERT_TRUE(waitFor([&] { return content->height() > before; }));
    EXPECT_LE((bottomCentre() - map->pointFor(place)).manhattanLength(), 1.5);

    map->setAnchoredWidgetCoordinate(content, {-10, -20});
    EXPECT_LE((bottomCentre() - map->pointFor({-10, -20})).manhattanLength(), 1.5);

    // Removal hides the widget and leaves it without a parent, so the caller has to delete it.
    map->removeAnchoredWidget(content);
    EXPECT_EQ(content->parent(), nullptr);
    EXPECT_FALSE(content->isVisible());
    delete content;

    auto *other = new QLabel(QStringLiteral("gone"));
    map->addAnchoredWidget(other, place);
    // Deletes a widget that is still anchored. The map must drop it by itself, or the next layout
    // would use a dangling pointer.
    delete other;
    map->setCenter({1, 1}); // lays out the remaining widgets: none
}

TEST_F(MapViewTest, AFlickKeepsTheMapGlidingUntilItComesToRest)
{
    auto map = makeMap({800, 600}, {0, 0}, 6);
    QTest::mousePress(map.get(), Qt::LeftButton, {}, QPoint(200, 300));
    // Ten moves of 20 pixels, 8 ms apart, with no rest before the release, so the map still has
    // speed when it is let go.
    for (int x = 220; x <= 400; x += 20) {
        QTest::qWait(8);
        moveHolding(map.get(), QPointF(x, 300));
    }
    QTest::mouseRelease(map.get(), Qt::LeftButton, {}, QPoint(400, 300));
    const double released = map->center().longitude;
    QTest::qWait(200);
    EXPECT_LT(map->center().longitude, released); // dragging east moves the view on westward

    double last = map->center().longitude;
    // Compares the longitude with the one sampled 100 ms earlier, and storing the new sample in
    // the same step. Two equal samples mean the glide has ended.
    EXPECT_TRUE(waitFor([&] {
        QTest::qWait(100);
        return std::exchange(last, map->center().longitude) == map->center().longitude;
    }));
    EXPECT_DOUBLE_EQ(map->center().latitude, 0);
}

TEST_F(MapViewTest, WheelZoomKeepsThePointUnderThePointer)
{
    auto map = makeMap({800, 600}, {35.68, 139.76}, 8);
    const QPointF pointer(620, 140);
    const Coordinate before = map->coordinateAt(pointer);
    for (int notches : {1, 3, -2}) {
        // One wheel notch is an angle of 120 and half a zoom level. The zoom therefore goes from 8
        // to 8.5, then to 10, then back to 9.
        QWheelEvent wheel(pointer, map->mapToGlobal(pointer), {}, QPoint(0, 120 * notches), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        const double zoom = map->zoom();
        QApplication::sendEvent(map.get(), &wheel);
        EXPECT_DOUBLE_EQ(map->zoom(), zoom + 0.5 * notches);
        // The coordinate was taken once before the loop, so any drift would add up over the three
        // turns.
        const QPointF after = map->pointFor(before);
        EXPECT_NEAR(after.x(), pointer.x(), 1e-6);
        EXPECT_NEAR(after.y(), pointer.y(), 1e-6);
    }
}

TEST_F(MapViewTest, ClickReportsItsCoordinateAndPinsOpenTheirCallout)
{
    auto map = makeMap({512, 512}, {0, 0}, 1);
    QSignalSpy clicked(map.get(), &MapView::clicked);
    // At zoom 1 the world fills the 512 by 512 view. x = 384 is three quarters of the width, so
    // longitude 0.75 * 360 - 180 = 90; y = 128 is halfway from the equator to the top edge, about
    // 66.51 degrees north in Web Mercator.
    click(map.get(), {384, 128});
    ASSERT_EQ(clicked.size(), 1);
    const auto at = clicked.front().front().value<Coordinate>();
    EXPECT_NEAR(at.latitude, 66.51326044311186, 1e-6);
    EXPECT_NEAR(at.longitude, 90, 1e-6);

    const Coordinate place{-20, -40};
    const MapView::PinId withButton = map->addPin({place, QStringLiteral("Showcase"), QStringLiteral("Business"),
                                                   CalloutButton{QIcon(), QStringLiteral("view pin")}});
    QSignalSpy buttons(map.get(), &MapView::calloutButtonClicked);
    click(map.get(), pinHead(*map, place));
    EXPECT_EQ(map->selectedPin(), withButton);
    auto *button = map->findChild<QToolButton *>();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->accessibleName(), QStringLiteral("view pin"));
    button->click();
    ASSERT_EQ(buttons.size(), 1);
    EXPECT_EQ(buttons.front().front().toInt(), withButton);

    // A click beside the pin closes the callout and is reported.
    click(map.get(), {60, 450});
    EXPECT_EQ(map->selectedPin(), std::nullopt);
    // The button may be deleted only when the event loop runs, so its absence is waited for.
    EXPECT_TRUE(waitFor([&] { return map->findChild<QToolButton *>() == nullptr; }));
    // The first click and the one beside the pin. Neither the click on the pin nor the one on the
    // callout's button was added.
    EXPECT_EQ(clicked.size(), 2);
}

TEST_F(MapViewTest, ShowingPinsFitsEveryOneInView)
{
    auto map = makeMap({700, 500}, {0, 0}, 12);
    const std::vector<Coordinate> places{{40.76, -111.89}, {43.5, -110.75}, {37.77, -122.42}, {47.61, -122.33}};
    for (const Coordinate &place : places)
        map->addPin({place, {}, {}, {}});
    QSignalSpy changed(map.get(), &MapView::regionChanged);
    map->showCoordinates(places);
    // Centre and zoom both change here, yet the change is reported once.
    EXPECT_EQ(changed.size(), 1);
    // Tests the bounds of the whole marker, since a coordinate just inside the edge could still
    // have its head cut off.
    for (const Coordinate &place : places)
        EXPECT_TRUE(QRectF(map->rect()).contains(PinMarker::bounds(map->pointFor(place))));

    // Setting the region it already has reports nothing.
    map->setRegion(map->region());
    EXPECT_EQ(changed.size(), 1);
}

TEST_F(MapViewTest, DrawsTilesPinsWidgetsAttributionAndUserLocation)
{
    serveTiles(service, 3);
    // One tile fails on purpose, so the drawing also contains a placeholder.
    service.on("GET", tilePath({3, 3, 2}), TestService::Reply::json("{}", 503));
    auto map = makeMap({640, 420}, {30, 0}, 3.3);
    ASSERT_TRUE(waitFor([&] { return map->tiles().hasFailed({3, 3, 2}) && map->tiles().image({3, 4, 3}); }));
    QTest::qWait(100);
    const Coordinate pinned{45, -20}, thumbnail{15, 25}, user{30, 0};
    const MapView::PinId pin = map->addPin(
        {pinned, QStringLiteral("Atlantic Loft"), QStringLiteral("Harbour Studio"),
         CalloutButton{QApplication::style()->standardIcon(QStyle::SP_MessageBoxInformation),
                       QStringLiteral("view pin")}});
    map->addPin({{20, -40}, {}, {}, {}});
    auto *badge = new QLabel(QStringLiteral("3D"));
    badge->setAlignment(Qt::AlignCenter);
    badge->setFixedSize(39, 39);
    badge->setStyleSheet(
        QStringLiteral("background: #3a6ea5; color: white; border-radius: 19px; border: 2px solid white;"));
    map->addAnchoredWidget(badge, thumbnail);
    map->setUserLocation(user);
    map->selectPin(pin);
    // The button's parent is the callout itself. It exists because the selected pin was added with
    // a button.
    auto *callout = map->findChild<QToolButton *>()->parentWidget();
    EXPECT_TRUE(map->rect().contains(callout->geometry()));
    // Both points have the same y, so this measures only how far the callout's centre is to the
    // side of the pin.
    EXPECT_LE((pinHead(*map, pinned) - QPointF(callout->geometry().center().x(), pinHead(*map, pinned).y()))
                  .manhattanLength(),
              1.0);

    const QImage shot = map->grab().toImage();
    // With this variable set, the drawing is also saved to that folder for a look by eye; the
    // checks do not depend on it.
    if (const QByteArray folder = qgetenv("PELMOX_SCREENSHOT_DIR"); !folder.isEmpty())
        shot.save(QString::fromLocal8Bit(folder) + QStringLiteral("/map-view.png"));

    EXPECT_TRUE(sameColor(shot.pixelColor(map->pointFor(user).toPoint()), QColor(0, 122, 255), 8));
    const QColor head = shot.pixelColor((pinHead(*map, {20, -40}) + QPointF(-6, 0)).toPoint());
    EXPECT_GT(head.red(), 180);
    EXPECT_LT(head.green(), 120);
    // 12 pixels below the middle of the 39-pixel badge is clear of its centred text and still
    // inside the white border.
    EXPECT_TRUE(
        sameColor(shot.pixelColor(map->pointFor(thumbnail).toPoint() + QPoint(0, 12)), QColor(0x3a, 0x6e, 0xa5), 8));
    // The attribution sits on a light box in the bottom-right corner.
    EXPECT_GT(shot.pixelColor(638, 418).lightness(), 200);
}
