/*
 * Checks a map search that asks the service for hits around the map's centre once the map has
 * rested, and places pins for the hits. Time for the settle delay comes from a manual clock, so
 * tests decide when a request becomes due, while replies and their delays run in real time and
 * have to be waited for. The usual path is open, then settleAt, then a wait on the results before
 * pins are examined. That nothing was sent is mostly shown by sending one more known request and
 * comparing the whole log.
 */
#include "tests/features/DiscoveryFixtures.h"
#include "tests/support/ManualScheduler.h"
#include "tests/support/TileFixtures.h"

#include "features/discovery/GeoSearchResultView.h"
#include "features/discovery/GeoSearchResultsView.h"
#include "features/discovery/MainMenuMapsView.h"
#include "features/discovery/SearchResultPlace.h"

#include "platform/map/MapView.h"
#include "ui-kit/KitButton.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>

#include <cmath>
#include <limits>

using namespace std::chrono_literals;

namespace {

// The centre is the path's last part, written as latitude, comma, longitude with at least one
// decimal: 12 and -111 become 12.0,-111.0.
std::string nearby(const std::string &centre)
{
    return "/geo/search/" + centre;
}

} // namespace

// Tiles are not scripted: the map's tile requests get 404 from the local service.
class GeoSearchTest : public DiscoveryHarness {
protected:
    // Without a focus the view starts at startRegion; with one it starts close around that place.
    void open(std::optional<geo::Coordinate> focus = std::nullopt)
    {
        view = std::make_unique<GeoSearchResultsView>(*network, focus, testMapSettings(service), clock);
        view->resize(640, 480);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }

    std::vector<std::string> searches() const { return log("/geo/search/"); }

    // Moves the map to centre, lets it settle and waits for the request that follows.
    void settleAt(const geo::Coordinate &centre)
    {
        // Counted before the move, so the wait is for exactly one further request. The centre must
        // differ from the present region, as an equal one sends nothing. A failed assertion leaves
        // only this helper, not the calling test.
        const std::size_t before = searches().size();
        view->setRegion({centre, {1, 1}});
        clock.advance(GeoSearchResultsView::settleDelay);
        ASSERT_TRUE(waitFor([&] { return searches().size() == before + 1; }));
    }

    // The index is that of the result, and the result must have a pin, since pinAt gives null for
    // one without.
    void clickThumbnail(std::size_t index) { QTest::mouseClick(view->pinAt(index)->thumbnailButton(), Qt::LeftButton); }

    // Declared before the view that is given it, so it is destroyed after the view.
    ManualScheduler clock;
    std::unique_ptr<GeoSearchResultsView> view;
};

TEST_F(GeoSearchTest, RegionChangesInQuickSuccessionSendOneRequestForTheCentreHeldThen)
{
    service.on("GET", nearby("12.0,-111.0"), TestService::Reply::json("[]"));
    service.on("GET", nearby("30.0,10.0"), TestService::Reply::json("[]"));
    open();
    EXPECT_EQ(view->region(), GeoSearchResultsView::startRegion);
    // Five centres, latitudes 8 to 12, each 100 ms after the last. The final one is set with 100
    // ms still to pass in the loop, so 399 ms more makes 499 and the request is due at 500. Had
    // later changes not restarted the wait, the first would have fired 500 ms after it was set,
    // well before this.
    for (int i = 0; i < 5; ++i) {
        view->setRegion({{double(8 + i), -111.0}, {2, 2}});
        clock.advance(100ms);
    }
    clock.advance(399ms);
    drainMainThread();
    EXPECT_TRUE(searches().empty());
    clock.advance(1ms);
    ASSERT_TRUE(waitFor([&] { return searches().size() == 1; }));
    EXPECT_EQ(searches().front(), "GET " + nearby("12.0,-111.0"));
    EXPECT_EQ(service.requestsTo(nearby("12.0,-111.0")).front().header("authorization"), "Bearer tok-123");

    // Nothing more was waiting: the next request is for the next place, and goes without a token now.
    clock.advance(10s);
    ASSERT_TRUE(network->removeToken());
    settleAt({30, 10});
    EXPECT_EQ(searches(), (std::vector<std::string>{"GET " + nearby("12.0,-111.0"), "GET " + nearby("30.0,10.0")}));
    EXPECT_FALSE(service.requestsTo(nearby("30.0,10.0")).front().hasHeader("authorization"));
}

TEST_F(GeoSearchTest, AnEqualRegionSendsNothing)
{
    service.on("GET", nearby("5.0,5.0"), TestService::Reply::json("[]"));
    open();
    // Once with the view's own region and once with the constant; neither may start the settle
    // delay.
    view->setRegion(view->region());
    view->setRegion(GeoSearchResultsView::startRegion);
    clock.advance(1s);
    // The known request closes the check: a stray one for the start region would stand beside it
    // in the log.
    settleAt({5, 5});
    EXPECT_EQ(searches(), std::vector<std::string>{"GET " + nearby("5.0,5.0")});
}

TEST(GeoSearchRegion, EqualityComparesTheCoordinateTextsAndNumbersAndTheSpan)
{
    // NaN never equals itself, though its text is the same both times; that separates the number
    // comparison from the text comparison.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // There is no tolerance: the cases below differ from this by a millionth in the span or by
    // 1e-11 degrees in the latitude, and both count as different.
    const geo::Region base{{40.7608, -111.891}, {20, 20}};
    const struct {
        geo::Region a;
        geo::Region b;
        bool same;
    } cases[] = {
        {base, base, true},
        {base, {{40.7608, -111.891}, {20, 20.000001}}, false},
        {base, {{40.76080000001, -111.891}, {20, 20}}, false},
        {{{0.0, 0.0}, {1, 1}}, {{-0.0, 0.0}, {1, 1}}, false}, // equal numbers, different texts
        {{{nan, 0.0}, {1, 1}}, {{nan, 0.0}, {1, 1}}, false},  // equal texts, different numbers
    };
    for (const auto &c : cases)
        EXPECT_EQ(sameRegion(c.a, c.b), c.same) << c.a.center.latitude << " " << c.b.center.latitude;
}

TEST_F(GeoSearchTest, ABusinessPageStartsOnTheBusinessAndAsksOnce)
{
    service.on("GET", nearby("43.5,-110.75"), TestService::Reply::json("[]"));
    service.on("GET", nearby("1.0,1.0"), TestService::Reply::json("[]"));
    // A focus sets both the centre and a narrow span of 0.01 degrees, and unlike the plain start
    // it leads to a search without a move.
    open(geo::Coordinate{43.5, -110.75});
    EXPECT_EQ(view->region(), (geo::Region{{43.5, -110.75}, {0.01, 0.01}}));
    EXPECT_NEAR(view->map().center().latitude, 43.5, 1e-9);
    // Even this first search waits for the settle delay.
    EXPECT_TRUE(searches().empty());
    clock.advance(GeoSearchResultsView::settleDelay);
    ASSERT_TRUE(waitFor([&] { return searches().size() == 1; }));
    // Further time must not repeat the business search; the exact log below would show a second
    // one.
    clock.advance(5s);
    settleAt({1, 1});
    EXPECT_EQ(searches(), (std::vector<std::string>{"GET " + nearby("43.5,-110.75"), "GET " + nearby("1.0,1.0")}));
}

TEST_F(GeoSearchTest, DraggingTheMapAsksForTheNewCentreOnceItRests)
{
    // No search answer is scripted because the centre the drag ends on isn't known beforehand;
    // only the arrival of the request counts.
    open();
    const std::size_t before = service.requests().size();
    QTest::mousePress(&view->map(), Qt::LeftButton, {}, {320, 240});
    // Twelve moves of 10 pixels take the pointer from 320 to 200. Each event is built by hand to
    // report the left button as held during the move.
    for (int x = 310; x >= 200; x -= 10) {
        QMouseEvent move(QEvent::MouseMove, QPointF(x, 240), view->map().mapToGlobal(QPointF(x, 240)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&view->map(), &move);
    }
    QTest::mouseRelease(&view->map(), Qt::LeftButton, {}, {200, 240});
    // The drag is purely horizontal, so the longitude is what must change.
    ASSERT_NE(view->region().center.longitude, GeoSearchResultsView::startRegion.center.longitude);
    clock.advance(GeoSearchResultsView::settleDelay);
    ASSERT_TRUE(waitFor([&] { return searches().size() == 1; }));
    EXPECT_GT(service.requests().size(), before);
}

TEST_F(GeoSearchTest, AnEmptyAnswerShowsTheEmptyText)
{
    service.on("GET", nearby("10.0,10.0"), TestService::Reply::json(hits::list({hits::showcase(1, "10.0,10.0")})));
    service.on("GET", nearby("20.0,20.0"), TestService::Reply::json("[]"));
    open();
    // The text is already there before the first search has been sent.
    EXPECT_TRUE(view->emptyText()->isVisible());
    EXPECT_EQ(view->emptyText()->text(), "There are no items within your area.");
    settleAt({10, 10});
    ASSERT_TRUE(waitFor([&] { return view->results().size() == 1; }));
    EXPECT_FALSE(view->emptyText()->isVisible());
    // An empty answer has to clear the earlier hit and its pin as well as bring the text back.
    settleAt({20, 20});
    ASSERT_TRUE(waitFor([&] { return view->results().empty(); }));
    EXPECT_TRUE(view->emptyText()->isVisible());
    EXPECT_EQ(view->pinCount(), 0u);
}

TEST_F(GeoSearchTest, AThumbnailShowsItsCardAndTheCardOpensThePage)
{
    // A user, a showcase without coordinates and one outside the world stand nowhere.
    service.on("GET", nearby("10.0,10.0"),
               TestService::Reply::json(
                   hits::list({hits::showcase(1, "10.0,10.0"), hits::showcase(2, "10.2,10.2"), hits::user("ingrid"),
                               hits::showcase(3), hits::showcase(4, "91.0,10.0"), hits::showcase(5, "north,east")})));
    // Opening the card needs only to reach the service; what the page would show is not part of
    // this test.
    service.on("GET", "/showcase/" + hits::showcaseID(2), TestService::Reply::json("{}", 404));
    open();
    settleAt({10, 10});
    ASSERT_TRUE(waitFor([&] { return view->results().size() == 6; }));
    // All six hits stay in the results, but only the first two have a usable place. Pins are
    // looked up by result index, so the other four give null: a user, a missing coordinate,
    // latitude 91 and a text that is no number.
    EXPECT_EQ(view->pinCount(), 2u);
    for (std::size_t unplaced : {2u, 3u, 4u, 5u})
        EXPECT_EQ(view->pinAt(unplaced), nullptr) << unplaced;

    clickThumbnail(0);
    EXPECT_TRUE(view->pinAt(0)->cardButton());
    EXPECT_FALSE(view->pinAt(1)->cardButton());
    // Choosing another thumbnail moves the card: the first pin loses its card and the second gains
    // one.
    clickThumbnail(1);
    EXPECT_FALSE(view->pinAt(0)->cardButton());
    ASSERT_TRUE(view->pinAt(1)->cardButton());
    EXPECT_EQ(view->tappedResult(), view->results()[1]);
    // The card stands above its thumbnail.
    GeoSearchResultView *chosen = view->pinAt(1);
    // The card's place is waited for before the click, which is aimed at the card's geometry.
    ASSERT_TRUE(waitFor(
        [&] { return chosen->cardButton()->geometry().bottom() < chosen->thumbnailButton()->geometry().top(); }));

    QTest::mouseClick(chosen->cardButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !log("/showcase/").empty(); }));
    EXPECT_EQ(log("/showcase/"), std::vector<std::string>{"GET /showcase/" + hits::showcaseID(2)});
    EXPECT_EQ(view->tappedResult(), view->results()[1]) << "opening keeps the choice";
}

TEST_F(GeoSearchTest, OnlyTheLatestRequestsAnswerApplies)
{
    TestService::Reply late = TestService::Reply::json(
        hits::list({hits::showcase(1, "10.0,10.0"), hits::showcase(2, "10.0,10.1")}));
    // A delay in the service's real time; advancing the manual clock does not shorten it.
    late.delay = 400ms;
    service.on("GET", nearby("10.0,10.0"), late);
    service.on("GET", nearby("11.0,11.0"), TestService::Reply::json(hits::list({hits::showcase(3, "11.0,11.0")})));
    open();
    // settleAt returns once the request has reached the service, not when it is answered, so the
    // second search goes out while the first is still pending.
    settleAt({10, 10});
    settleAt({11, 11});
    ASSERT_TRUE(waitForReply(nearby("11.0,11.0")));
    // Waiting for the late answer too gives it the chance to overwrite the results. It carries two
    // hits and the newer one carries one, so the size already tells them apart.
    ASSERT_TRUE(waitForReply(nearby("10.0,10.0")));
    ASSERT_EQ(view->results().size(), 1u);
    EXPECT_EQ(title(view->results().front()), "Loft 3");
}

TEST_F(GeoSearchTest, ThousandsOfResultsMakePinsOnlyNearTheView)
{
    std::vector<std::string> grid;
    // 40 latitudes from -60 to 57 times 114 longitudes from -170 to 169 make 4560 hits.
    for (int lat = -60; lat < 60; lat += 3)
        for (int lon = -170; lon < 170; lon += 3)
            grid.push_back(
                hits::showcase(int(grid.size()) + 1, std::to_string(lat) + ".0," + std::to_string(lon) + ".0"));
    ASSERT_GT(grid.size(), 4000u);
    service.on("GET", nearby("10.0,10.0"), TestService::Reply::json(hits::list(grid)));
    open();
    settleAt({10, 10});
    // Decoding thousands of hits takes longer than the usual answer, so this wait is given its own
    // limit.
    ASSERT_TRUE(waitFor([&] { return view->results().size() == grid.size(); }, 30000));
    const std::size_t first = view->pinCount();
    EXPECT_GT(first, 0u);
    EXPECT_LT(first, 200u);
    // Panned far away, the pins follow the view.
    view->setRegion({{-40, -120}, {1, 1}});
    // Read without advancing the clock: the pins must follow the region from the results already
    // held, before another search is due.
    EXPECT_GT(view->pinCount(), 0u);
    EXPECT_LT(view->pinCount(), 200u);
    // The first hit stands at -60,-170, outside the region now shown, so it has no pin although it
    // is still a result.
    EXPECT_EQ(view->pinAt(0), nullptr);
}

TEST_F(GeoSearchTest, TheMapPaneFetchesNothingUntilItsTabIsChosenAndKeepsItsStateAfter)
{
    MainMenuMapsView pane(new GeoSearchResultsView(*network, std::nullopt, testMapSettings(service), clock));
    // Disabled before it is shown, so that showing the pane cannot start tile requests.
    pane.setEnabled(false);
    pane.resize(640, 480);
    pane.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane));
    drainMainThread();
    EXPECT_TRUE(pane.search().isHidden());
    EXPECT_TRUE(log("/tiles/").empty());

    pane.setEnabled(true);
    EXPECT_TRUE(pane.search().isVisible());
    ASSERT_TRUE(waitFor([&] { return !log("/tiles/").empty(); }));
    // A region unlike the starting one, so that a search view rebuilt or reset by the switch off
    // and on would be noticed.
    pane.search().setRegion({{20, 20}, {5, 5}});
    pane.setEnabled(false);
    pane.setEnabled(true);
    EXPECT_EQ(pane.search().region(), (geo::Region{{20, 20}, {5, 5}}));
}
