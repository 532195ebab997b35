/*
 * Tests the records behind search and the curated feed: search hits, announcements and curation
 * lists. A search hit is a JSON object whose single recognised key picks the variant alternative,
 * and the tests follow it from text to alternative and back, then through the functions that give
 * its title, subtitle and picture. Curation tests separate absent lists from empty ones and show
 * that one bad entry fails the whole feed. The JSON constants at the top are spliced into larger
 * documents, so their exact spelling carries into the byte comparisons.
 */
#include "records/Announcement.h"
#include "records/Curation.h"
#include "records/SearchResult.h"

#include "tests/records/RecordTesting.h"

#include "foundation/coding/JsonCoding.h"

#include <gtest/gtest.h>

namespace {

// The feed user and the feed business share this ID on purpose, so that hits of different kinds
// with equal IDs can be compared.
constexpr const char *uuidText = "0F9E8D7C-6B5A-4938-A271-605F4E3D2C1B";
constexpr const char *feedBusinessJson =
    R"({"id":"0F9E8D7C-6B5A-4938-A271-605F4E3D2C1B","displayName":"Halden & Roe"})";
constexpr const char *feedUserJson = R"({"id":"0F9E8D7C-6B5A-4938-A271-605F4E3D2C1B","username":"ingrid"})";
// The nulls and the trailing .0 are part of the expected output: a tour stop writes these keys
// even when unset, and the round trip compares bytes.
constexpr const char *stopJson =
    R"({"id":null,"showcase":null,"camPosition":{"x":0.0,"y":1.6,"z":5.2},)"
    R"("camOrientation":{"x":0.0,"y":0.0,"z":0.0,"w":1.0},"camPov":60.0,"title":"Entry","imageURL":null,)"
    R"("exposureOffset":null})";
constexpr const char *showcaseMicroJson =
    R"({"title":"Loft","imageURLs":[],"business":{"displayName":"H"},"length":1.0,"depth":1.0,"height":1.0,)"
    R"("published":true,"modelURL":"m"})";
constexpr const char *minimalAnnouncement = R"({"title":"T","subtitle":"S","imageURL":"https://c/a.jpg"})";

// Swaps only the title in the parsed micro, so two showcases built here differ in nothing else and
// a change of order shows up through the title.
std::string showcaseGlobalJson(const char *title)
{
    auto micro = Json::parse(showcaseMicroJson);
    micro["title"] = title;
    return std::string(R"({"tour":[],"micro":)") + micro.dump() + R"(,"business":{"displayName":"H"}})";
}

} // namespace

TEST(SearchResult, CasesRoundTripAsSingleKeyObjects)
{
    const std::pair<std::string, std::size_t> cases[] = {
        {std::string(R"({"user":)") + feedUserJson + "}", 0},
        {std::string(R"({"business":)") + feedBusinessJson + "}", 1},
        {std::string(R"({"showcase":)") + showcaseMicroJson + "}", 2},
        {std::string(R"({"tourItem":)") + stopJson + "}", 3},
    };
    for (const auto &[json, index] : cases) {
        SCOPED_TRACE(json);
        const auto hit = decoded<SearchResult>(json);
        // The position of the alternative in the variant is fixed here, so reordering the
        // alternatives breaks this test even if the JSON stays the same.
        EXPECT_EQ(hit.value.index(), index);
        EXPECT_EQ(json_coding::encodeString(hit), json);
    }
}

TEST(SearchResult, DecodingFailures)
{
    // Messages are compared whole, so their wording is part of the contract. An unknown key, a
    // differently capitalised one and an empty object all give the enum message; once a key is
    // recognised, the failure inside its value comes through instead, as with imageURLs.
    const std::pair<std::string, std::string> cases[] = {
        {"{}", "Unabled to decode enum."},
        {R"({"people":{"username":"x"}})", "Unabled to decode enum."},
        {R"({"User":{"username":"x"}})", "Unabled to decode enum."},
        {R"({"showcase":{"title":"no other keys"}})", "missing key \"imageURLs\""},
        {"[]", "expected an object for SearchResult"},
    };
    for (const auto &[json, error] : cases) {
        SCOPED_TRACE(json);
        EXPECT_EQ(decodingFailure<SearchResult>(json), error);
    }
    // An extra key next to a recognised one is ignored, so the object need not have exactly one
    // key to decode.
    const auto hit = decoded<SearchResult>(std::string(R"({"user":)") + feedUserJson + R"(,"note":1})");
    EXPECT_EQ(hit.value.index(), 0u);
    // A good hit followed by an empty object: the list fails as a whole, and the bad entry is not
    // skipped.
    EXPECT_FALSE(
        decodingFailure<std::vector<SearchResult>>(std::string(R"([{"user":)") + feedUserJson + "},{}]").empty());
}

TEST(SearchResult, IdentityAndEquality)
{
    const auto user = decoded<SearchResult>(std::string(R"({"user":)") + feedUserJson + "}");
    const auto business = decoded<SearchResult>(std::string(R"({"business":)") + feedBusinessJson + "}");
    EXPECT_EQ(user.id(), uuidText);
    EXPECT_EQ(business.id(), uuidText);
    // The IDs match but the kinds differ, so an ID alone can't serve as a unique key across mixed
    // results.
    EXPECT_FALSE(user == business);
    EXPECT_TRUE(user == decoded<SearchResult>(std::string(R"({"user":)") + feedUserJson + "}"));
    // The stop's id is null, so a hit may have no ID at all.
    EXPECT_FALSE(decoded<SearchResult>(std::string(R"({"tourItem":)") + stopJson + "}").id());
}

TEST(Announcement, KeysAndEquality)
{
    // Holds just the required keys, so a byte match also proves that unset optional fields are not
    // written as null.
    EXPECT_EQ(reencoded<Announcement>(minimalAnnouncement), minimalAnnouncement);
    const std::string full = R"({"id":"E1D2C3B4-A596-4877-8695-A4B3C2D1E0F9","title":"T","subtitle":"S",)"
                             R"("markdown":"## Hi","createdDate":"2024-03-04T16:00:00Z","imageURL":"i","linkURL":"l"})";
    EXPECT_EQ(reencoded<Announcement>(full), full);

    auto dated = decoded<Announcement>(full);
    auto undated = dated;
    undated.createdDate.reset();
    // Dropping the date alone breaks equality although both announcements keep the same ID.
    EXPECT_FALSE(dated == undated);
    EXPECT_EQ(dated.id, undated.id);
    // The first lacks imageURL; the second has subtitle as null, which doesn't satisfy a required
    // field.
    for (const auto *bad : {R"({"title":"T","subtitle":"S"})", R"({"title":"T","subtitle":null,"imageURL":"i"})"})
        EXPECT_FALSE(decodingFailure<Announcement>(bad).empty()) << bad;
}

TEST(Curation, AbsentAndEmptyLists)
{
    const auto empty = decoded<Curation::Global>("{}");
    EXPECT_EQ(json_coding::encodeString(empty), "{}");
    const auto nulls = decoded<Curation::Global>(
        R"({"announcements":null,"dailyShowcase":null,"news":null,"showcases":null,"businesses":null})");
    // Null and missing lists both decode to an unset optional, so the two feeds must be equal and
    // hash alike.
    expectHashesAlike(empty, nulls);

    auto withEmpty = empty;
    // Creates a list with no entries. That is a different state from no list: it breaks equality
    // and is written out as [].
    withEmpty.announcements.emplace();
    EXPECT_FALSE(withEmpty == empty);
    EXPECT_EQ(json_coding::encodeString(withEmpty), R"({"announcements":[]})");
}

TEST(Curation, OrderAndWholeFeedFailure)
{
    const auto feed = decoded<Curation::Global>("{\"showcases\":[" + showcaseGlobalJson("A") + ","
                                                + showcaseGlobalJson("B") + "]}");
    auto swapped = feed;
    std::swap((*swapped.showcases)[0], (*swapped.showcases)[1]);
    // Equality follows the order of the showcases, not just which ones are present.
    EXPECT_FALSE(feed == swapped);

    const std::string businesses = std::string(R"({"businesses":[)") + feedBusinessJson + "]}";
    expectHashesAlike(decoded<Curation::Global>(businesses), decoded<Curation::Global>(businesses));

    // The first feed puts a valid announcement before the one without a title, so a decoder that
    // kept the good entries would be caught. The third gives a showcase with its tour but neither
    // micro nor business.
    const std::string badFeeds[] = {
        std::string(R"({"announcements":[)") + minimalAnnouncement + R"(,{"subtitle":"S","imageURL":"i"}]})",
        R"({"news":[{"id":"n","publishDate":"2024-03-05T07:30:00Z","headline":"H","source":"S","url":"u"}]})",
        R"({"dailyShowcase":{"tour":[]}})",
        R"({"businesses":[{"id":"x","displayName":"B"}]})",
    };
    for (const auto &bad : badFeeds)
        EXPECT_FALSE(decodingFailure<Curation::Global>(bad).empty()) << bad;
}

TEST(SearchResult, TitleSubtitleAndPictureOfEachCase)
{
    User::Micro named{
        .username = "ingrid", .profilePicURL = "https://c/u.jpg", .firstName = "Ingrid", .lastName = "Dahl"};
    User::Micro unnamed{.username = "anon"};
    Business::Micro legal{
        .displayName = "Halden & Roe", .profilePicURL = "https://c/b.png", .legalName = "Halden & Roe LLC"};
    Business::Micro bare{.displayName = "Bare", .profilePicURL = ""};
    // The featured image is set on both showcases to show that a hit ignores it: the picture is
    // the first of imageURLs, 1.jpg here, and a showcase without imageURLs has none.
    Showcase::Micro pictured{.title = "Loft",
                             .imageURLs = {"https://c/1.jpg", "https://c/2.jpg"},
                             .business = legal,
                             .featuredImageURL = "https://c/featured.jpg"};
    Showcase::Micro unpictured{.title = "Barn", .business = bare, .featuredImageURL = "https://c/featured.jpg"};
    TourItem stop{.showcase = pictured, .title = "Entry", .imageURL = "https://c/stop.jpg"};
    TourItem orphan{.title = "Hall"};
    const struct {
        SearchResult result;
        std::string title;
        std::string subtitle;
        std::optional<std::string> picture;
    } cases[] = {
        {{named}, "ingrid", "Ingrid Dahl", "https://c/u.jpg"},
        {{unnamed}, "anon", " ", std::nullopt},
        {{legal}, "Halden & Roe", "Halden & Roe LLC", "https://c/b.png"},
        {{bare}, "Bare", "", std::nullopt},
        {{pictured}, "Loft", "by Halden & Roe", "https://c/1.jpg"},
        {{unpictured}, "Barn", "by Bare", std::nullopt},
        {{stop}, "Entry", "Loft", "https://c/stop.jpg"},
        {{orphan}, "Hall", "", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(title(c.result), c.title);
        EXPECT_EQ(subtitle(c.result), c.subtitle);
        EXPECT_EQ(imageURL(c.result), c.picture);
    }
}
