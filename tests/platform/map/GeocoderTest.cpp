/*
 * Drives the Geocoder against a local TestService with canned replies, then checks the requests it
 * sent and the places or problem it handed back. Each lookup takes a success and a failure
 * handler, which here write into an Outcome that the test polls while the event loop runs. Replies
 * are registered on the service before the lookup that consumes them, and a sequence hands them
 * out in request order.
 */
#include "tests/support/TileFixtures.h"
#include "tests/support/QtWait.h"
#include "tests/support/TestService.h"

#include "platform/map/Geocoder.h"
#include "platform/map/TimeZoneLookup.h"

#include <gtest/gtest.h>

using namespace geo;

namespace {

constexpr const char *searchPath = "/geocoder/search";
constexpr const char *reversePath = "/geocoder/reverse";

// Counts calls instead of setting flags, so a handler that runs twice, or a success followed by a
// failure, can be told from a single report.
struct Outcome {
    int answers = 0;
    int failures = 0;
    std::vector<Place> places;
    QString problem;
};

class GeocoderTest : public ::testing::Test {
protected:
    TestService service;
    MapSettings settings = testMapSettings(service);
    Geocoder geocoder{settings, TimeZoneLookup::system()};

    // The handler keeps a reference to the Outcome, which must therefore outlive the request. The
    // same holds for the failure handler below.
    static Geocoder::PlacesHandler collect(Outcome &out)
    {
        return [&out](std::vector<Place> places) {
            ++out.answers;
            out.places = std::move(places);
        };
    }
    static Geocoder::FailureHandler fail(Outcome &out)
    {
        return [&out](const QString &problem) {
            ++out.failures;
            out.problem = problem;
        };
    }

    // Runs one search to its first report, of either kind. If none comes in time the test is
    // marked as failed, but the Outcome is still returned with both counts at zero.
    Outcome search(const QString &query, const std::optional<Region> &region = std::nullopt)
    {
        Outcome out;
        geocoder.search(query, region, collect(out), fail(out));
        EXPECT_TRUE(waitFor([&] { return out.answers + out.failures > 0; }));
        return out;
    }

    // Reads one parameter of the newest request. At least one request must have been made, since
    // back() on an empty list is undefined.
    std::string lastQuery(const std::string &key) const
    {
        const auto requests = service.requests();
        const auto &query = requests.back().query;
        const auto it = query.find(key);
        // The marker separates a parameter that was not sent from one sent with an empty value, as
        // happens with the empty search text.
        return it == query.end() ? "<absent>" : it->second;
    }
};

// Four results for four paths through the parser: a complete address, a partial one with an empty
// name, a latitude that is no number, and an entry without any address.
const char *parisAndLyon = R"([
  {"lat": "48.8582599", "lon": "2.2945006", "name": "Tour Eiffel", "display_name": "Tour Eiffel, 5, Avenue Anatole France, Paris, France",
   "address": {"house_number": "5", "road": "Avenue Anatole France", "city": "Paris", "state": "Île-de-France",
               "postcode": "75007", "country": "France", "country_code": "fr"}},
  {"lat": "45.75", "lon": "4.85", "name": "", "display_name": "Fourvière, Lyon, France",
   "address": {"town": "Lyon", "country_code": "fr"}},
  {"lat": "not a number", "lon": "4.85", "name": "Nowhere"},
  {"lat": "41.9", "lon": "12.5", "name": "Roma"}
])";

} // namespace

TEST_F(GeocoderTest, SearchSendsTheQueryExactlyAsTyped)
{
    service.on("GET", searchPath, TestService::Reply::json("[]"));
    // Characters such as &, +, %, # and = have a meaning inside a URL query and would change or
    // cut the text if sent unescaped. The padded and the empty string show that nothing is trimmed
    // or held back.
    const QString queries[] = {QStringLiteral("Café & Bar"), QStringLiteral("  New York  "), QStringLiteral("C++ 100%"),
                               QStringLiteral("東京駅"),     QStringLiteral("a=b#c?d/e"),    QString()};
    for (const QString &query : queries) {
        const Outcome out = search(query);
        EXPECT_EQ(out.answers, 1);
        EXPECT_EQ(lastQuery("q"), query.toStdString());
    }
    const auto request = service.requests().back();
    EXPECT_EQ(request.path, searchPath);
    EXPECT_EQ(request.header("user-agent"), "PelmoxTest/1.0");
    EXPECT_EQ(lastQuery("format"), "jsonv2");
    EXPECT_EQ(lastQuery("addressdetails"), "1");
    EXPECT_EQ(lastQuery("limit"), "10");
}

TEST_F(GeocoderTest, SearchPrefersTheRegionWhenItHasAnExtent)
{
    service.on("GET", searchPath, TestService::Reply::json("[]"));
    // A region is a centre and a span, the viewbox is west, north, east, south. Centre 48.5, 2.25
    // with span 0.5, 1.0 gives 2.25 - 0.5 = 1.75 and 48.5 + 0.25 = 48.75 for the first corner. In
    // the second case the east edge would be 180.5 and stops at 180. A span of zero in one
    // direction is enough to leave the viewbox out.
    const std::pair<std::optional<Region>, std::string> cases[] = {
        {Region{{48.5, 2.25}, {0.5, 1.0}}, "1.75,48.75,2.75,48.25"},
        {Region{{-10, 179.5}, {4, 2}}, "178.5,-8,180,-12"}, // cut at the antimeridian
        {Region{}, "<absent>"},                             // the all-zero region bounds nothing
        {Region{{10, 10}, {0, 5}}, "<absent>"},
        {std::nullopt, "<absent>"},
    };
    for (const auto &[region, viewbox] : cases) {
        search(QStringLiteral("bakery"), region);
        EXPECT_EQ(lastQuery("viewbox"), viewbox);
        // Without this parameter the viewbox is a preference, so matches outside the region can
        // still be found.
        EXPECT_EQ(lastQuery("bounded"), "<absent>");
    }
}

TEST_F(GeocoderTest, PlacesCarryNameAddressAndTimeZone)
{
    service.on("GET", searchPath, TestService::Reply::json(parisAndLyon));
    const Outcome out = search(QStringLiteral("france"));
    ASSERT_EQ(out.places.size(), 3u); // the one without a position is left out

    const Place &eiffel = out.places[0];
    EXPECT_EQ(eiffel.name, "Tour Eiffel");
    EXPECT_DOUBLE_EQ(eiffel.coordinate.latitude, 48.8582599);
    EXPECT_DOUBLE_EQ(eiffel.coordinate.longitude, 2.2945006);
    ASSERT_TRUE(eiffel.postalAddress);
    // The house number goes before the road, and the country code is turned from fr into FR.
    EXPECT_EQ(*eiffel.postalAddress,
              (PostalAddress{"5 Avenue Anatole France", "Paris", "Île-de-France", "75007", "France", "FR"}));
    EXPECT_EQ(eiffel.timeZone, "Europe/Paris");

    const Place &lyon = out.places[1];
    EXPECT_EQ(lyon.name, "Fourvière"); // no name: the first part of the display name
    ASSERT_TRUE(lyon.postalAddress);
    // An address with missing parts is still an address: the street stays empty, and the town
    // stands in for the absent city.
    EXPECT_EQ(lyon.postalAddress->street, "");
    EXPECT_EQ(lyon.postalAddress->city, "Lyon");

    const Place &rome = out.places[2];
    // This entry has no address object at all. Its longitude of 12.5 is closest to the 15 degrees
    // of one hour, and Etc zone names carry an inverted sign, so Etc/GMT-1 below is one hour ahead
    // of UTC.
    EXPECT_FALSE(rome.postalAddress);
    // Without a country the zone follows the longitude.
    EXPECT_EQ(rome.timeZone, "Etc/GMT-1");
}

TEST_F(GeocoderTest, ReverseNamesTheCoordinateOrFindsNothing)
{
    // The first reply serves the lookup in Denver, the second the one in the ocean.
    service.onSequence("GET", reversePath,
                       {TestService::Reply::json(R"({"lat": "39.7392", "lon": "-104.9903", "name": "Civic Center Park",
                          "address": {"house_number": "101", "road": "West 14th Avenue", "city": "Denver", "state": "Colorado",
                                      "postcode": "80202", "country": "United States", "country_code": "us"}})"),
                        TestService::Reply::json(R"({"error": "Unable to geocode"})")});
    Outcome found;
    // 255.25 degrees east is the same meridian as 255.25 - 360 = -104.75, the value expected in
    // the request.
    geocoder.reverse({39.7392, 255.25}, collect(found), fail(found));
    ASSERT_TRUE(waitFor([&] { return found.answers > 0; }));
    EXPECT_EQ(lastQuery("lat"), "39.7392");
    EXPECT_EQ(lastQuery("lon"), "-104.75"); // normalised
    ASSERT_EQ(found.places.size(), 1u);
    EXPECT_EQ(found.places[0].name, "Civic Center Park");
    EXPECT_EQ(found.places[0].postalAddress->street, "101 West 14th Avenue");
    EXPECT_EQ(found.places[0].postalAddress->state, "Colorado");
    EXPECT_EQ(found.places[0].postalAddress->countryCode, "US");
    EXPECT_EQ(found.places[0].timeZone, "America/Denver");

    Outcome nothing;
    geocoder.reverse({0, -150}, collect(nothing), fail(nothing));
    ASSERT_TRUE(waitFor([&] { return nothing.answers + nothing.failures > 0; }));
    // An error object in an otherwise successful reply counts as an answer with no places, not as
    // a failure.
    EXPECT_EQ(nothing.answers, 1);
    EXPECT_TRUE(nothing.places.empty());
}

TEST_F(GeocoderTest, AnAnswerToASupersededRequestIsDropped)
{
    TestService::Reply slow = TestService::Reply::json(R"([{"lat": "1", "lon": "1", "name": "old"}])");
    // The delay lets the second search finish while the first reply is still on its way.
    slow.delay = std::chrono::milliseconds(400);
    service.onSequence("GET", searchPath,
                       {slow, TestService::Reply::json(R"([{"lat": "2", "lon": "2", "name": "new"}])")});
    service.on("GET", reversePath, TestService::Reply::json(R"({"lat": "3", "lon": "3", "name": "here"})"));

    Outcome older, newer, reversed;
    geocoder.search(QStringLiteral("o"), std::nullopt, collect(older), fail(older));
    // The service hands out its sequence in order of arrival. Waiting for the first request makes
    // sure the slow reply goes to the older search.
    ASSERT_TRUE(waitFor([&] { return service.requestCount() == 1; }));
    geocoder.search(QStringLiteral("ol"), std::nullopt, collect(newer), fail(newer));
    // A lookup of the other kind does not supersede the search.
    geocoder.reverse({3, 3}, collect(reversed), fail(reversed));
    ASSERT_TRUE(waitFor([&] { return newer.answers == 1 && reversed.answers == 1; }));
    QTest::qWait(700); // the older answer has arrived by now
    // A superseded search ends silently: neither of its handlers runs.
    EXPECT_EQ(older.answers + older.failures, 0);
    EXPECT_EQ(newer.places.at(0).name, "new");
    EXPECT_EQ(reversed.places.at(0).name, "here");
}

TEST_F(GeocoderTest, FailuresAreReportedOnce)
{
    // Three ways to fail: an error status, text that is not valid JSON, and valid JSON that is an
    // object where a list is expected. The last two share one message.
    service.onSequence("GET", searchPath,
                       {TestService::Reply::json("{}", 500), TestService::Reply::json("[{]"),
                        TestService::Reply::json(R"({"not": "a list"})")});
    for (const char *expected : {"status 500", "could not be read", "could not be read"}) {
        const Outcome out = search(QStringLiteral("x"));
        EXPECT_EQ(out.answers, 0);
        EXPECT_EQ(out.failures, 1);
        EXPECT_TRUE(out.problem.contains(QLatin1String(expected))) << out.problem.toStdString();
    }

    MapSettings refused = settings;
    refused.geocoderURL = QStringLiteral("file:///etc");
    Geocoder local(refused, TimeZoneLookup::system());
    Outcome out;
    local.search(QStringLiteral("x"), std::nullopt, collect(out), fail(out));
    EXPECT_EQ(out.failures, 0); // never synchronously
    ASSERT_TRUE(waitFor([&] { return out.failures == 1; }));
    // The message contains the settings key, so the reader can tell which setting was refused.
    EXPECT_TRUE(out.problem.contains(QLatin1String(MapSettings::geocoderURLKey)));
    // The three requests come from the loop above; the refused address sent none to the service.
    EXPECT_EQ(service.requestCount(), 3u);
}
