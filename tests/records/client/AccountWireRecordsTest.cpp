/*
 * Pins the JSON form of the account records: the exact text they encode to, the bodies they accept
 * or refuse, and how equality and hashing see their optional fields. Encoded text is compared byte
 * for byte, so key order and the leaving out of empty optionals are part of the contract. Decoding
 * goes through two helpers: decoded yields the value, and decodingFailure yields an error text
 * that is empty when the decode worked. Tables drive the wider cases, with the row's JSON or name
 * added to the failure message.
 */
#include "records/client/AuthDevicePut.h"
#include "records/client/AuthPasswordCodeRequest.h"
#include "records/client/AuthPasswordResetRequest.h"
#include "records/client/ComplianceResponse.h"
#include "records/client/IPLog.h"
#include "records/client/OperatingSystem.h"
#include "records/client/RelationshipStatus.h"

#include "tests/records/RecordTesting.h"

#include "foundation/coding/JsonCoding.h"

#include <gtest/gtest.h>

TEST(AccountWireRecords, ExactJsonOfRequestBodies)
{
    EXPECT_EQ(json_coding::encodeString(AuthPasswordCodeRequest{"ada@example.com"}), R"({"email":"ada@example.com"})");
    EXPECT_EQ(json_coding::encodeString(AuthPasswordResetRequest{"ada@example.com", "492013", "n3w-pass"}),
              R"({"email":"ada@example.com","code":"492013","newPassword":"n3w-pass"})");
    // One absent required key, here newPassword, is enough to refuse the whole body.
    EXPECT_FALSE(decodingFailure<AuthPasswordResetRequest>(R"({"email":"a","code":"1"})").empty());
}

TEST(AuthDevicePut, KeysFollowPresence)
{
    // Empty optionals leave out their keys altogether instead of writing null, so three of the
    // five fields disappear from the text.
    AuthDevicePut minimal{std::nullopt, std::nullopt, OperatingSystem::android, "14", std::nullopt};
    EXPECT_EQ(json_coding::encodeString(minimal), R"({"system":"android","osVersion":"14"})");

    // The id goes in as lower case and comes out as upper case. An empty channel list that is
    // present is written as [], which keeps it distinct from no list at all.
    AuthDevicePut full{Uuid::parse("9c5b94b1-35ad-49bb-b118-8e8fc24abf80"), "a1b2", OperatingSystem::macOS, "14.2",
                       std::vector<std::string>{}};
    EXPECT_EQ(json_coding::encodeString(full),
              R"({"id":"9C5B94B1-35AD-49BB-B118-8E8FC24ABF80","pushToken":"a1b2","system":"macOS",)"
              R"("osVersion":"14.2","channels":[]})");
}

TEST(AuthDevicePut, DecodingTable)
{
    // Null optionals and unknown keys are accepted. A system without a case, a missing required
    // key, or a single wrong element such as the 3 in channels refuses the record.
    const struct {
        const char *json;
        bool decodes;
    } cases[] = {
        {R"({"system":"iOS","osVersion":"17"})", true},
        {R"({"id":null,"pushToken":null,"channels":null,"system":"android","osVersion":"14"})", true},
        {R"({"system":"macOS","osVersion":"14.2","user":{"username":"ignored"}})", true},
        {R"({"system":"linux","osVersion":"6.1"})", false},
        {R"({"osVersion":"17"})", false},
        {R"({"system":"iOS"})", false},
        {R"({"system":"windows","osVersion":"11"})", false},
        {R"({"system":"iOS","osVersion":"17","channels":["news",3]})", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.json);
        // Empty failure text means success, so emptiness is compared directly with the expected
        // flag.
        EXPECT_EQ(decodingFailure<AuthDevicePut>(c.json).empty(), c.decodes);
    }
    // The id is null while pushToken and channels are absent; both spellings must end as an empty
    // optional.
    const auto device = decoded<AuthDevicePut>(R"({"id":null,"system":"iOS","osVersion":"17"})");
    EXPECT_FALSE(device.id);
    EXPECT_FALSE(device.pushToken);
    EXPECT_FALSE(device.channels);
}

TEST(OperatingSystem, OnlyTheCasesTheDeviceRecordsDefine)
{
    // Goes from name to case and back, so the two directions of the mapping have to agree. Making
    // the expected side a std::string compares the characters instead of pointers.
    for (const auto *name : {"iOS", "macOS", "android"})
        EXPECT_EQ(json_coding::caseName(*json_coding::caseNamed<OperatingSystem>(name)), std::string(name));
    EXPECT_FALSE(json_coding::caseNamed<OperatingSystem>("linux"));
    // Lookup is case-sensitive, so "ios" does not find iOS.
    EXPECT_FALSE(json_coding::caseNamed<OperatingSystem>("ios"));
    // A Linux build has no value of its own and registers as none.
    EXPECT_FALSE(currentOperatingSystem());
}

TEST(RelationshipStatus, CasesPredicatesAndBody)
{
    // Muted and none answer false to all three predicates, while suspended and banned share one.
    const struct {
        RelationshipStatus status;
        const char *name;
        bool following, blocked, suspendedOrBanned;
    } cases[] = {
        {RelationshipStatus::following, "following", true, false, false},
        {RelationshipStatus::blocked, "blocked", false, true, false},
        {RelationshipStatus::muted, "muted", false, false, false},
        {RelationshipStatus::suspended, "suspended", false, false, true},
        {RelationshipStatus::banned, "banned", false, false, true},
        {RelationshipStatus::none, "none", false, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The decoder reads JSON, so the bare name needs its quotes: following becomes "following"
        // with quotes included.
        EXPECT_EQ(decoded<RelationshipStatus>(std::string("\"") + c.name + "\""), c.status);
        EXPECT_EQ(isFollowing(c.status), c.following);
        EXPECT_EQ(isBlocked(c.status), c.blocked);
        EXPECT_EQ(isSuspendedOrBanned(c.status), c.suspendedOrBanned);
    }
    EXPECT_EQ(jsonData(RelationshipStatus::blocked), "\"blocked\"");
    // Seven letters and two quotes make 9 bytes, which rules out a trailing newline or terminator.
    EXPECT_EQ(jsonData(RelationshipStatus::blocked).size(), 9u);
    // The values 0 and null are valid JSON but not strings, and null must not quietly become the
    // none case.
    for (const auto *bad : {R"("None")", R"("")", R"("BLOCKED")", "0", "null"})
        EXPECT_FALSE(decodingFailure<RelationshipStatus>(bad).empty()) << bad;
}

TEST(ComplianceResponse, EqualityAndRequiredKeys)
{
    // The unlisted key x is there to show that it does not disturb decoding.
    const auto terms = decoded<ComplianceResponse>(
        R"({"pdfURL":"https://a/t.pdf","webURL":"https://a/t","title":"Terms","effectiveDate":"May 1, 2024","x":1})");
    auto later = terms;
    later.effectiveDate = "June 1, 2024";
    EXPECT_FALSE(terms == later);
    expectHashesAlike(terms, decoded<ComplianceResponse>(json_coding::encodeString(terms)));
    // Only title is missing here.
    EXPECT_FALSE(decodingFailure<ComplianceResponse>(R"({"pdfURL":"a","webURL":"b","effectiveDate":"c"})").empty());
    EXPECT_EQ(ComplianceResponse::skeleton().title, "Terms and Conditions");
}

TEST(IPLog, EmptyObjectAndTheAsKey)
{
    // No key is required, so an empty object decodes to the same value as a default-built record.
    const auto empty = decoded<IPLog>("{}");
    EXPECT_EQ(json_coding::encodeString(empty), "{}");
    EXPECT_TRUE(empty == IPLog{});

    // The ipLogAs field travels under the key "as". A key spelled like the field itself counts as
    // unknown and is ignored.
    const auto log = decoded<IPLog>(R"({"as":"AS64500 Example","ipLogAs":"ignored","lat":40.76,"offset":-25200,)"
                                    R"("mobile":false,"query":"203.0.113.7"})");
    EXPECT_EQ(log.ipLogAs, "AS64500 Example");
    // Output order comes from the record, not from the input: "as" was read first but is written
    // after offset.
    EXPECT_EQ(json_coding::encodeString(log),
              R"({"lat":40.76,"offset":-25200,"as":"AS64500 Example","mobile":false,"query":"203.0.113.7"})");
    auto other = log;
    // Mobile was false and is now absent, and equality has to tell these apart.
    other.mobile.reset();
    EXPECT_FALSE(log == other);
}
