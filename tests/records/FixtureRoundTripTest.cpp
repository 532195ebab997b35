/*
 * Checks record decoding and encoding against JSON fixtures kept on disk. Text flows from a
 * fixture into a typed record and back to text, or is parsed as plain JSON, damaged in one spot
 * and decoded to see it refused. The tests share no state, since each reads its fixture afresh.
 * They do lean on the fixtures' contents, such as the position of a given search hit.
 */
#include "records/Business.h"
#include "records/FurnitureData.h"
#include "records/MaterialData.h"
#include "records/SearchResult.h"
#include "records/SkyboxData.h"
#include "records/User.h"

#include "tests/records/RecordTesting.h"

#include "foundation/coding/JsonCoding.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

namespace {

std::string fixture(const std::string &name)
{
    // A file that can't be opened gives an empty string, not an exception, so callers have to
    // notice that themselves.
    std::ifstream file(std::string(RECORD_FIXTURES_DIR) + "/" + name);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

struct FixtureCase {
    const char *file;
    std::function<std::string(std::string_view)> roundTrip;
};

} // namespace

// Every family's full form: decoding and encoding again gives the fixture's bytes, key order,
// nulls and number forms included.
TEST(FixtureRoundTrip, FullRecordsAreByteExact)
{
    const FixtureCase cases[] = {
        {"user-personal.json", reencoded<User::Personal>},
        {"user-put.json", reencoded<User::PutData>},
        {"business-personal.json", reencoded<Business::Personal>},
        {"furniture-catalogue.json", reencoded<std::vector<FurnitureGroup>>},
        {"material-catalogue.json", reencoded<std::vector<MaterialGroup>>},
        {"skybox-catalogue.json", reencoded<std::vector<SkyboxGroup>>},
        {"skybox-global.json", reencoded<SkyboxData::Global>},
        {"search-results.json", reencoded<std::vector<SearchResult>>},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        const auto text = fixture(c.file);
        // Stops the whole test, later cases included, when a fixture is missing or empty.
        ASSERT_FALSE(text.empty());
        // Parsing and dumping the fixture drops its layout whitespace, so the compact encoder
        // output can be compared with it directly.
        EXPECT_EQ(c.roundTrip(text), Json::parse(text).dump());
    }
}

TEST(FixtureRoundTrip, DecodedRecordsEqualTheirReencodings)
{
    const auto personal = decoded<User::Personal>(fixture("user-personal.json"));
    expectHashesAlike(personal, decoded<User::Personal>(json_coding::encodeString(personal)));
    EXPECT_EQ(personal.projects->front().team.front().role, TeamRole::principal);

    const auto business = decoded<Business::Personal>(fixture("business-personal.json"));
    expectHashesAlike(business.global(), decoded<Business::Global>(json_coding::encodeString(business.global())));
}

TEST(FixtureRoundTrip, OneBadElementFailsItsArray)
{
    auto catalogue = Json::parse(fixture("furniture-catalogue.json"));
    catalogue[0]["data"][0]["anchorPosition"] = "Floor";
    EXPECT_FALSE(decodingFailure<std::vector<FurnitureGroup>>(catalogue.dump()).empty());

    auto personal = Json::parse(fixture("user-personal.json"));
    personal["projects"][0]["team"][0]["role"] = "sub_contractor";
    EXPECT_FALSE(decodingFailure<User::Personal>(personal.dump()).empty());

    auto results = Json::parse(fixture("search-results.json"));
    // The fourth hit in the fixture has to be the tourItem one, or this edit damages the wrong
    // thing.
    results[3]["tourItem"].erase("title");
    EXPECT_EQ(decodingFailure<std::vector<SearchResult>>(results.dump()), "missing key \"title\"");
}
