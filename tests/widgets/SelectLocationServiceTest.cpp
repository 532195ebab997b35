/*
 * Runs the location picker against a local test service that supplies both map tiles and search
 * answers. A search travels from the text field as a request to the service, returns as result
 * rows, and choosing a row or clicking the map reports a coordinate, which the fixture collects.
 * Tests wait on conditions because replies arrive through the event loop. The fixture's search
 * helper waits only for the request, so tests that need rows must wait for them separately.
 */
#include "tests/session/NoticeLog.h"
#include "tests/support/QtWait.h"
#include "tests/support/TileFixtures.h"

#include "session/Engine.h"
#include "platform/map/Geocoder.h"
#include "platform/map/MapView.h"
#include "ui-kit/GlobalLayout.h"
#include "ui-kit/KitButton.h"
#include "widgets/MapSearchController.h"
#include "widgets/SelectLocationView.h"

#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr const char *searchPath = "/geocoder/search";

// Coordinates are strings in this JSON. The entries differ on purpose: a full address, no address
// at all, and an empty name whose address has a town in place of a city and no state.
const char *threePlaces = R"([
  {"lat": "48.8582599", "lon": "2.2945006", "name": "Tour Eiffel",
   "address": {"house_number": "5", "road": "Avenue Anatole France", "city": "Paris", "state": "Île-de-France",
               "country_code": "fr"}},
  {"lat": "41.9", "lon": "12.5", "name": "Roma"},
  {"lat": "45.75", "lon": "4.85", "name": "", "address": {"town": "Lyon", "country_code": "fr"}}
])";

// The name is pasted into the JSON unescaped, so it must not contain quotes or backslashes.
std::string onePlace(const std::string &name)
{
    return R"([{"lat": "10", "lon": "20", "name": ")" + name + R"("}])";
}

// The coordinate under a point of a Web Mercator map of 256-pixel tiles.
geo::Coordinate mercator(const geo::Coordinate &center, double zoom, QPointF offsetFromCenter)
{
    // The world is a square whose side doubles with each zoom level: 256 pixels at zoom 0, 512 at
    // zoom 1.
    const double world = 256 * std::pow(2.0, zoom);
    const double cx = (center.longitude + 180) / 360 * world;
    const double latRad = center.latitude * std::numbers::pi / 180;
    // Vertical pixels count down from the north. At the equator the logarithm is 0, so at zoom 1
    // cy is half of 512, that is 256.
    const double cy = (1 - std::log(std::tan(latRad) + 1 / std::cos(latRad)) / std::numbers::pi) / 2 * world;
    const double x = cx + offsetFromCenter.x();
    const double y = cy + offsetFromCenter.y();
    // The inverse of the projection above. With y = 256 in a world of 512, n is 0 and the latitude
    // comes out as 0 again.
    const double n = std::numbers::pi - 2 * std::numbers::pi * y / world;
    return {180 / std::numbers::pi * std::atan(std::sinh(n)), x / world * 360 - 180};
}

} // namespace

class SelectLocationServiceTest : public ::testing::Test {
protected:
    TestService service;
    // Initialised from service, so it has to stay declared after it.
    geo::MapSettings settings = testMapSettings(service);
    Engine engine{nullptr};
    NoticeLog notices{engine};
    std::vector<geo::Coordinate> chosen;
    // Declared last and therefore destroyed first, while the engine and the vector its callback
    // writes to still exist.
    std::unique_ptr<SelectLocationView> view;

    SelectLocationServiceTest()
    {
        // Serves tiles for zoom levels 0 to 3 before any view is opened.
        for (int z = 0; z <= 3; ++z)
            serveTiles(service, z);
    }

    void open(std::optional<geo::Coordinate> existing = std::nullopt, bool show = true)
    {
        // The new view is constructed before the assignment destroys the previous one. The
        // callback captures the fixture, so choices from successive views collect in the same
        // vector unless a test clears it.
        view = std::make_unique<SelectLocationView>(
            existing, [this](const geo::Coordinate &c) { chosen.push_back(c); }, engine, settings);
        view->resize(640, 480);
        // A test can leave the view hidden, to search before the map has reported a region or to
        // lay out results before the first showing.
        if (show) {
            view->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        }
    }

    std::vector<TestService::ReceivedRequest> searches() const { return service.requestsTo(searchPath); }

    void search(const QString &text)
    {
        // Counted beforehand, so the helper can be used repeatedly and waits for its own request
        // only.
        const std::size_t before = searches().size();
        view->searchField()->setText(text);
        QTest::keyClick(view->searchField(), Qt::Key_Return);
        // Returns when the service has received the request, which may be well before the answer
        // is shown.
        ASSERT_TRUE(waitFor([&] { return searches().size() == before + 1; }));
    }

    // Each row's lines, top to bottom.
    std::vector<QStringList> rows() const
    {
        std::vector<QStringList> out;
        // No list and a list without rows both give an empty result; tests that care about the
        // difference check resultList() themselves.
        if (!view->resultList())
            return out;
        for (KitButton *row : view->resultList()->findChildren<KitButton *>()) {
            QStringList lines;
            for (QLabel *label : row->findChildren<QLabel *>())
                lines << label->text();
            out.push_back(lines);
        }
        return out;
    }

    static std::string query(const TestService::ReceivedRequest &request, const std::string &key)
    {
        const auto it = request.query.find(key);
        // The marker keeps a missing parameter apart from one sent with an empty value, which
        // matters for the empty search below.
        return it == request.query.end() ? "<absent>" : it->second;
    }
};

TEST_F(SelectLocationServiceTest, ReturnSendsOneSearchAsTypedWithAViewboxOnlyAfterTheMapReported)
{
    service.on("GET", searchPath, TestService::Reply::json("[]"));
    // Kept hidden so that the map has no region yet and the first two searches have to go out
    // without a viewbox.
    open(std::nullopt, false);
    search(QStringLiteral("  Café & Bar/12 "));
    // Even empty text sends a request when Return is pressed.
    search(QString());
    view->show();
    // From here on a search can be limited to the visible region, so the third request should
    // carry a viewbox.
    ASSERT_TRUE(waitFor([&] { return !view->region().isEmpty(); }));
    search(QStringLiteral("loft"));

    const auto sent = searches();
    ASSERT_EQ(sent.size(), 3u);
    const struct {
        std::string q;
        // The first text keeps its outer spaces, and its "&" and "/" must survive the encoding of
        // the address.
        bool viewbox;
    } expected[] = {{"  Café & Bar/12 ", false}, {"", false}, {"loft", true}};
    for (std::size_t i = 0; i < sent.size(); ++i) {
        EXPECT_EQ(query(sent[i], "q"), expected[i].q) << i;
        EXPECT_EQ(query(sent[i], "viewbox") != "<absent>", expected[i].viewbox) << i;
    }
    // Typing alone never searches.
    view->searchField()->setText(QStringLiteral("typing"));
    QTest::keyClick(view->searchField(), Qt::Key_A);
    // Lets queued work run first, so a search started by typing would have a chance to appear in
    // the count.
    drainMainThread();
    EXPECT_EQ(searches().size(), 3u);
    EXPECT_TRUE(chosen.empty());
}

TEST_F(SelectLocationServiceTest, RowsShowNameStreetAndCityState)
{
    service.on("GET", searchPath, TestService::Reply::json(threePlaces));
    open();
    search(QStringLiteral("places"));
    ASSERT_TRUE(waitFor([&] { return rows().size() == 3; }));
    // Without an address a row has the name alone. With one it has three lines even when parts are
    // missing: the last place shows an empty name, an empty street, and "Lyon " with the space
    // that would precede a state.
    const std::vector<QStringList> expected{
        {QStringLiteral("Tour Eiffel"), QStringLiteral("5 Avenue Anatole France"),
         QStringLiteral("Paris Île-de-France")},
        {QStringLiteral("Roma")},
        {QString(), QString(), QStringLiteral("Lyon ")},
    };
    EXPECT_EQ(rows(), expected);
    EXPECT_TRUE(view->resultList()->isVisible());
}

TEST_F(SelectLocationServiceTest, ChoosingARowCallsBackOncePinsItAndHidesTheList)
{
    service.on("GET", searchPath, TestService::Reply::json(threePlaces));
    open();
    search(QStringLiteral("eiffel"));
    ASSERT_TRUE(waitFor([&] { return rows().size() == 3; }));
    KitButton *first = view->resultList()->findChildren<KitButton *>().front();
    // Clicks the middle of the row, in the row's own coordinates.
    QTest::mouseClick(first, Qt::LeftButton, {}, first->rect().center());

    const geo::Coordinate eiffel{48.8582599, 2.2945006};
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0], eiffel);
    EXPECT_EQ(view->mapView()->pinIds().size(), 1u);
    EXPECT_EQ(view->pinnedCoordinate(), eiffel);
    // The map must have moved so that the chosen place lies within the visible area.
    EXPECT_TRUE(QRectF(view->mapView()->rect()).contains(view->mapView()->pointFor(eiffel)));
    // Choosing removes the list itself and clears the controller's results, but leaves the typed
    // text in the field.
    EXPECT_FALSE(view->resultList());
    EXPECT_TRUE(view->searchController()->results().empty());
    EXPECT_EQ(view->searchField()->text(), QStringLiteral("eiffel"));
}

TEST_F(SelectLocationServiceTest, TheFieldStandsWhollyAboveTheList)
{
    service.on("GET", searchPath, TestService::Reply::json(threePlaces));
    struct Case {
        const char *name;
        bool shownBeforeResults;
        QSize sizeAfterResults;
        int fieldPointSizeAfterResults; // 0: unchanged
    };
    // The cases change the order of showing and receiving results, then the window height, then
    // the field's height, since each of these can move the list's upper edge.
    const std::vector<Case> cases{
        {"shown, then results", true, {640, 480}, 0},
        {"results, then shown", false, {640, 480}, 0},
        {"results, then made low", true, {480, 160}, 0},
        {"results, then a larger field font", true, {640, 480}, 40},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        open(std::nullopt, c.shownBeforeResults);
        search(QStringLiteral("places"));
        ASSERT_TRUE(waitFor([&] { return rows().size() == 3; }));
        view->resize(c.sizeAfterResults);
        if (c.fieldPointSizeAfterResults) {
            QFont font = view->searchField()->font();
            font.setPointSize(c.fieldPointSizeAfterResults);
            view->searchField()->setFont(font);
        }
        // This is the first showing for the case opened hidden; for the others the view is already
        // visible.
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        QLineEdit *field = view->searchField();
        waitFor([&] { return field->height() == field->sizeHint().height(); }); // the layout has followed

        // The field padded on every edge, then the list after the default spacing, as wide as the picker.
        const QRect fieldArea(field->mapTo(view.get(), QPoint(0, 0)), field->size());
        EXPECT_EQ(fieldArea, QRect(defaultPadding, defaultPadding, view->width() - 2 * defaultPadding,
                                   field->sizeHint().height()));
        const QRect list = view->resultList()->geometry();
        // bottom() is the last pixel row inside the field, so 1 is added to reach the edge below
        // it. After that come the field's lower padding and the spacing.
        EXPECT_EQ(list.top(), fieldArea.bottom() + 1 + defaultPadding + defaultSpacing);
        EXPECT_EQ(list.left(), 0);
        EXPECT_EQ(list.width(), view->width());
        // Keeps the list inside the window, which matters most in the case only 160 pixels high.
        EXPECT_LE(list.bottom(), view->height() - 1);
        EXPECT_GT(list.height(), 0);
    }
}

TEST_F(SelectLocationServiceTest, ClicksGiveMercatorCoordinatesAndLeaveOnePin)
{
    open();
    geo::MapView *map = view->mapView();
    // Two points on different sides of the middle, so swapped axes or a wrong sign would show up.
    const QPoint points[] = {{200, 300}, {500, 150}};
    for (const QPoint &point : points) {
        // Centre and zoom are read before the click, because the expected coordinate depends on
        // the map as it was when clicked.
        const geo::Coordinate center = map->center();
        const double zoom = map->zoom();
        QTest::mouseClick(map, Qt::LeftButton, {}, point);
        ASSERT_FALSE(chosen.empty());
        // The rectangle is converted to QRectF for its exact middle. For a width of 640 that is
        // 320, while QRect::center() would round to 319.
        const geo::Coordinate expected = mercator(center, zoom, QPointF(point) - QRectF(map->rect()).center());
        EXPECT_NEAR(chosen.back().latitude, expected.latitude, 1e-6);
        EXPECT_NEAR(chosen.back().longitude, expected.longitude, 1e-6);
    }
    EXPECT_EQ(chosen.size(), 2u);
    // The second click must replace the first pin, although both choices were reported.
    EXPECT_EQ(map->pinIds().size(), 1u);
    EXPECT_EQ(view->pinnedCoordinate(), chosen.back());
}

TEST_F(SelectLocationServiceTest, AnExistingLocationIsReportedOnceAndPinned)
{
    const geo::Coordinate harbour{53.5453, 9.9668};
    open(harbour);
    // The callback runs for the location passed in as well, without any click, and only once.
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0], harbour);
    EXPECT_EQ(view->pinnedCoordinate(), harbour);
    EXPECT_TRUE(QRectF(view->mapView()->rect()).contains(view->mapView()->pointFor(harbour)));

    // Cleared so that the second opening, which has no location, can be shown to report nothing
    // and pin nothing.
    chosen.clear();
    open();
    EXPECT_TRUE(chosen.empty());
    EXPECT_TRUE(view->mapView()->pinIds().empty());
}

TEST_F(SelectLocationServiceTest, ASlowOlderAnswerNeverReplacesNewerRows)
{
    TestService::Reply slow = TestService::Reply::json(onePlace("Old"));
    // The delay holds back the first answer long enough for the second search to be answered
    // before it.
    slow.delay = std::chrono::milliseconds(400);
    // Replies are handed out in the order of the requests: "first" gets the slow old place and
    // "second" the new one.
    service.onSequence("GET", searchPath, {slow, TestService::Reply::json(onePlace("New"))});
    service.on("GET", "/probe/search", [] {
        TestService::Reply probe = TestService::Reply::json("[]");
        probe.delay = std::chrono::milliseconds(600);
        // The lambda is called on the spot; it only serves to build a delayed reply in one
        // expression.
        return probe;
    }());
    open();
    search(QStringLiteral("first"));
    // The helper has already seen the first request arrive, so the two can't reach the service in
    // the wrong order.
    search(QStringLiteral("second"));
    ASSERT_TRUE(waitFor([&] { return rows().size() == 1; }));
    EXPECT_EQ(rows()[0].front(), QStringLiteral("New"));

    // A later request with a longer delay is answered after the old one.
    geo::MapSettings probeSettings = settings;
    // The separate path gives the probe its own reply, leaving the picker's sequence untouched.
    probeSettings.geocoderURL = service.baseURL() + QStringLiteral("/probe");
    geo::Geocoder probe(probeSettings);
    bool answered = false;
    probe.search(QStringLiteral("probe"), std::nullopt, [&](std::vector<geo::Place>) { answered = true; });
    // The probe is sent after the old request and waits 600 ms against 400 ms, so once it is
    // answered the old reply has been sent too. This replaces a fixed sleep.
    ASSERT_TRUE(waitFor([&] { return answered; }));
    // Runs what the late answer may have queued, so a wrong replacement of the rows would be
    // visible below.
    drainMainThread();
    ASSERT_EQ(rows().size(), 1u);
    EXPECT_EQ(rows()[0].front(), QStringLiteral("New"));
}

TEST_F(SelectLocationServiceTest, AFailedSearchKeepsTheListAndTellsTheUser)
{
    // The first search succeeds and fills the list; the second gets a status 500 with a JSON body
    // that isn't a list of places.
    service.onSequence("GET", searchPath,
                       {TestService::Reply::json(threePlaces), TestService::Reply::json(R"({"error":"busy"})", 500)});
    open();
    search(QStringLiteral("places"));
    ASSERT_TRUE(waitFor([&] { return rows().size() == 3; }));
    search(QStringLiteral("again"));
    ASSERT_TRUE(waitFor([&] { return !notices.messages.isEmpty(); }));
    EXPECT_TRUE(notices.messages.front().startsWith(QStringLiteral("Search Failed / ")));
    // The three rows of the earlier search remain available after the failure.
    EXPECT_EQ(rows().size(), 3u);
}
