/*
 * Checks two maps that show given places: one with a single replaceable pin, the other with a pin
 * for each annotation made from search hits. Hits are decoded from the JSON fixtures, turned into
 * annotations where they have a place, and handed to the map, whose pins are then read back by id.
 * Widgets are shown and exposed before the checks, since projection, clicks and drawing are tested
 * on the real window. A local service receives the tile and showcase requests.
 */
#include "tests/features/DiscoveryFixtures.h"
#include "tests/support/StdoutCapture.h"
#include "tests/support/TileFixtures.h"
#include "tests/support/TransportIdle.h"

#include "features/discovery/SearchAnnotationMap.h"
#include "features/discovery/SinglePinView.h"

#include "foundation/coding/JsonCoding.h"

#include "session/CoordinateString.h"

#include <QToolButton>

namespace {

// The hits take the way through JSON decoding instead of being built by hand, so missing fields
// such as coordinates are met as they would be in an answer.
std::vector<SearchResult> decodedHits(const std::vector<std::string> &items)
{
    return json_coding::decode<std::vector<SearchResult>>(hits::list(items));
}

// Places come in the order of pinIds, and the comparisons below rely on that order matching the
// annotations.
std::vector<geo::Coordinate> pinPlaces(const geo::MapView &map)
{
    std::vector<geo::Coordinate> out;
    for (const auto id : map.pinIds())
        out.push_back(map.pin(id)->coordinate);
    return out;
}

} // namespace

// Tiles are not scripted: the maps' tile requests get 404 from the local service.
class PinMapsTest : public DiscoveryHarness {
protected:
    // The maps' tile requests end with the maps; their replies are freed before the test ends.
    void TearDown() override { EXPECT_TRUE(waitForIdleTransport()); }

    // Points the maps at the harness's service, which as part of the base class exists before this
    // member is initialised.
    geo::MapSettings settings = testMapSettings(service);
};

TEST_F(PinMapsTest, ASinglePinIsReplacedAndTheMapFollowsIt)
{
    SinglePinView view({40.5, -111.25}, settings);
    view.resize(400, 300);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    EXPECT_EQ(pinPlaces(view.map()), (std::vector<geo::Coordinate>{{40.5, -111.25}}));
    // Setting the same place again must leave one pin, not add a second on top of it.
    view.setCoordinates({40.5, -111.25});
    EXPECT_EQ(pinPlaces(view.map()).size(), 1u);
    view.setCoordinates({-33.9, 18.4});
    EXPECT_EQ(pinPlaces(view.map()), (std::vector<geo::Coordinate>{{-33.9, 18.4}}));
    // The pin's coordinate is compared exactly, the map's centre only to within half a degree.
    EXPECT_NEAR(view.map().center().latitude, -33.9, 0.5);
    EXPECT_NEAR(view.map().center().longitude, 18.4, 0.5);
}

TEST_F(PinMapsTest, AnnotationsAreMadeForHitsWithAPlace)
{
    const auto found = decodedHits(
        {hits::showcase(1, "10.0,20.0"), hits::user("ingrid"), hits::showcase(2), hits::showcase(3, "5.5,6.5")});
    const auto annotations = SearchAnnotation::of(found);
    // The user and the showcase without coordinates drop out, so annotation 1 belongs to the
    // fourth hit. Each annotation carries its own hit, which is why the shifted index does no
    // harm.
    ASSERT_EQ(annotations.size(), 2u);
    EXPECT_EQ(annotations[0].searchResult, found[0]);
    EXPECT_EQ(annotations[0].coordinate, (geo::Coordinate{10, 20}));
    EXPECT_EQ(annotations[0].title, QStringLiteral("Loft 1"));
    EXPECT_EQ(annotations[0].subtitle, QStringLiteral("by Halden"));
    EXPECT_EQ(annotations[1].coordinate, (geo::Coordinate{5.5, 6.5}));
}

TEST_F(PinMapsTest, PinsAreReplacedWheneverTheAnnotationsDiffer)
{
    SearchAnnotationMap host(*network, settings);
    host.resize(500, 400);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    const auto three = SearchAnnotation::of(
        decodedHits({hits::showcase(1, "10.0,10.0"), hits::showcase(2, "11.0,11.0"), hits::showcase(3, "12.0,12.0")}));
    // As many as in the first set, so a map that compared only the number of annotations would
    // keep the old pins.
    const auto otherThree = SearchAnnotation::of(decodedHits(
        {hits::showcase(4, "-10.0,10.0"), hits::showcase(5, "-11.0,11.0"), hits::showcase(6, "-12.0,12.0")}));
    const auto two = SearchAnnotation::of(
        decodedHits({hits::showcase(7, "30.0,30.0"), hits::showcase(8, "31.0,31.0")}));

    host.setAnnotations(three);
    // Ids tell kept pins from ones removed and added again at the same places, which the
    // coordinates alone could not.
    const auto firstIds = host.map().pinIds();
    EXPECT_EQ(pinPlaces(host.map()), (std::vector<geo::Coordinate>{{10, 10}, {11, 11}, {12, 12}}));
    host.setAnnotations(three);
    EXPECT_EQ(host.map().pinIds(), firstIds) << "the same annotations keep their pins";
    host.setAnnotations(otherThree);
    EXPECT_EQ(pinPlaces(host.map()), (std::vector<geo::Coordinate>{{-10, 10}, {-11, 11}, {-12, 12}}));
    // A shorter set must also remove the surplus pin, not only move the first two.
    host.setAnnotations(two);
    EXPECT_EQ(pinPlaces(host.map()), (std::vector<geo::Coordinate>{{30, 30}, {31, 31}}));
    // The new places lie far from the previous ones, so the map has to move for both pins to fall
    // inside its rectangle.
    for (const auto &place : pinPlaces(host.map()))
        EXPECT_TRUE(host.map().rect().contains(host.map().pointFor(place).toPoint())) << "shown";
}

TEST_F(PinMapsTest, TheCalloutButtonOpensTheHitAndThePrintedLinesSaySo)
{
    service.on("GET", "/showcase/" + hits::showcaseID(2), TestService::Reply::json("{}", 404));
    SearchAnnotationMap host(*network, settings);
    host.resize(500, 400);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    host.setAnnotations(SearchAnnotation::of(decodedHits({hits::showcase(2, "10.0,10.0")})));

    // Capturing starts before the selection, because selecting the pin prints the first of the two
    // expected lines and the click the second.
    StdoutCapture out;
    host.map().selectPin(host.map().pinIds().front());
    // Looked up after the selection, when the pin's callout with its button is up.
    auto *button = host.map().findChild<QToolButton *>();
    ASSERT_TRUE(button);
    EXPECT_EQ(button->accessibleName(), "view pin");
    EXPECT_FALSE(button->icon().isNull());
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !log("/showcase/").empty(); }));
    EXPECT_EQ(log("/showcase/"), std::vector<std::string>{"GET /showcase/" + hits::showcaseID(2)});
    // The open may print lines of its own after these.
    EXPECT_EQ(out.text().rfind("Did select\nTapped\n", 0), 0u) << out.text();
}

TEST_F(PinMapsTest, PolesAndTheAntimeridianGetTheirPin)
{
    // Extremes of the coordinate range. In the Mercator projection usual for map tiles a pole lies
    // infinitely far away, so a latitude of 90 has to be limited somewhere before it can become a
    // point on the widget.
    for (const char *text : {"-90,180", "90,-180", "0,180", "-85,179.5"}) {
        SCOPED_TRACE(text);
        const std::optional<geo::Coordinate> place = positionOf(std::string(text));
        ASSERT_TRUE(place);
        SinglePinView view(*place, settings);
        view.resize(400, 300);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        // The pin keeps the coordinate as given, even if the map cannot centre on it exactly.
        EXPECT_EQ(pinPlaces(view.map()), std::vector<geo::Coordinate>{*place});
        // The pin stands in the middle of the map, drawn: its red head is there.
        EXPECT_TRUE(view.map().rect().contains(view.map().pointFor(*place).toPoint()));
        // Having a pin at the right point does not prove it was painted, so the widget is rendered
        // and its pixels are examined.
        const QImage shown = view.grab().toImage();
        int red = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) {
                const QColor c = shown.pixelColor(x, y);
                // The comparison adds 1 for each clearly red pixel, such as 200,50,50, and 0 for
                // white, whose green and blue are too high.
                red += c.red() > 180 && c.green() < 110 && c.blue() < 110;
            }
        // More than a hundred are asked for, so a few stray reddish pixels do not pass for a pin
        // head.
        EXPECT_GT(red, 100);
    }
}
