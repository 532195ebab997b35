/*
 * Pins the JSON shape and the equality rules of media, project and device records, and checks at
 * compile time which records satisfy the account concepts. Most tests decode a literal or build a
 * record, encode it, and compare keys or text; others change one field of a copy and expect
 * equality to break or to hold. Devices have a second, stored form with its own date
 * representation, tested apart from the ordinary coding. The last test reads a personal user
 * through the interface it is served by.
 */
#include "records/AuthDeviceGlobal.h"
#include "records/client/AuthDevicePut.h"
#include "records/Media.h"
#include "records/MediaType.h"
#include "records/Project.h"
#include "records/User.h"

#include "service/account/PersonalUserRecord.h"

#include "records/client/UserRepresentable.h"

#include "tests/records/RecordTesting.h"

#include "foundation/coding/JsonCoding.h"

#include <gtest/gtest.h>

static_assert(UrmAuth::MicroUserRepresentable<User::Micro>);
static_assert(UrmAuth::GlobalUserRepresentable<User::Global>);
static_assert(UrmAuth::PersonalUserRepresentable<User::Personal>);
static_assert(UrmAuth::AuthDeviceGlobalRepresentable<AuthDeviceGlobal>);
// The negative case shows that the personal concept asks for more than a global user offers;
// without it, a concept that accepted everything would pass.
static_assert(!UrmAuth::PersonalUserRepresentable<User::Global>);

namespace {

// Key order, the upper-case ID and the lack of whitespace all matter, because a test compares the
// encoder's output with this text byte for byte.
constexpr const char *mediaJson = R"({"id":"3C4D5E6F-7081-4293-A4B5-C6D7E8F90A1B","filename":"floor-plan.pdf",)"
                                  R"("mediaURL":"https://c/m/floor-plan.pdf","totalBytes":482113,"mediaType":"pdf"})";

// The id is left unset, which the tests below rely on when they expect no id key and no project
// ID.
Project::Micro projectMicro()
{
    return {.business = decoded<Business::Micro>(businessMicroJson), .title = "Aspen Loft"};
}

} // namespace

TEST(MediaType, CasesAndContentTypes)
{
    const std::pair<const char *, const char *> kinds[] = {
        {"profilePic", "image/jpeg"},         {"render", "image/jpeg"},
        {"imageUpload", "image/jpeg"},        {"pdf", "application/pdf"},
        {"dwg", "application/octet-stream"},  {"spatialModel", "application/zip"},
        {"spatialAsset", "application/zip"},  {"spatialMaterial", "image/jpeg"},
        {"data", "application/octet-stream"},
    };
    for (const auto &[name, type] : kinds) {
        SCOPED_TRACE(name);
        const auto kind = decoded<MediaType>(std::string("\"") + name + "\"");
        // Checks the name in both directions: the text picks the case, and the case has to give
        // the same text back.
        EXPECT_STREQ(json_coding::caseName(kind), name);
        EXPECT_EQ(contentType(kind), type);
    }
    // Case names are matched with regard to letter case: "spatialModel" decodes, this spelling
    // doesn't.
    EXPECT_FALSE(decodingFailure<MediaType>(R"("SpatialModel")").empty());
}

TEST(Media, RecordsRoundTripAndKeys)
{
    EXPECT_EQ(reencoded<Media::Global>(mediaJson), mediaJson);
    const auto noSize = decoded<Media::Global>(
        R"({"id":"3c4d5e6f-7081-4293-a4b5-c6d7e8f90a1b","filename":"f","mediaURL":"u","totalBytes":null,"mediaType":"render"})");
    // A null size is read as absent, and an absent size is left out when encoding instead of being
    // written as null.
    EXPECT_EQ(encodedKeys(noSize), (Keys{"id", "filename", "mediaURL", "mediaType"}));
    auto zero = noSize;
    zero.totalBytes = 0;
    // A size of zero bytes is a known size and must stay distinct from an unknown one.
    EXPECT_FALSE(zero == noSize);
    auto otherURL = decoded<Media::Global>(mediaJson);
    otherURL.mediaURL = "https://c/m/other.pdf";
    // Both records carry the same ID, so equality has to look beyond it to the URL.
    EXPECT_FALSE(otherURL == decoded<Media::Global>(mediaJson));
    expectHashesAlike(decoded<Media::Global>(mediaJson), decoded<Media::Global>(mediaJson));

    const Media::Personal slot{std::nullopt, decoded<Media::Global>(mediaJson)};
    EXPECT_EQ(encodedKeys(slot), Keys{"global"});
    // The upload URL may be missing but the media record may not, so a slot with the URL alone is
    // refused.
    EXPECT_FALSE(decodingFailure<Media::Personal>(R"({"putUploadRequestURL":"https://s3/put"})").empty());
    EXPECT_TRUE(decoded<Media::Personal>(std::string(R"({"global":)") + mediaJson + "}").putUploadRequestURL
                == std::nullopt);

    // Unset optional fields disappear from the upload request; the next check sets them all and
    // shows their place between filename and mediaType.
    EXPECT_EQ(encodedKeys(Media::UploadData{"model.pelmoxmodel", {}, {}, {}, MediaType::spatialModel}),
              (Keys{"filename", "mediaType"}));
    EXPECT_EQ(encodedKeys(Media::UploadData{"a", 1, Uuid::random(), Uuid::random(), MediaType::data}),
              (Keys{"filename", "totalBytes", "businessID", "projectID", "mediaType"}));
    // A fractional byte count is an error; it is not rounded or cut to 1.
    EXPECT_FALSE(
        decodingFailure<Media::Global>(
            R"({"id":"3C4D5E6F-7081-4293-A4B5-C6D7E8F90A1B","filename":"f","mediaURL":"u","totalBytes":1.5,"mediaType":"pdf"})")
            .empty());
}

TEST(Project, KeysAndEquality)
{
    EXPECT_EQ(encodedKeys(projectMicro()), (Keys{"business", "title"}));
    // An explicit null id is accepted but not written back, so here the output is deliberately
    // shorter than the input.
    EXPECT_EQ(reencoded<Project::Micro>(std::string(R"({"id":null,"business":)") + businessMicroJson
                                        + R"(,"title":"Aspen Loft"})"),
              std::string(R"({"business":)") + businessMicroJson + R"(,"title":"Aspen Loft"})");

    const Project::Global empty{decoded<Business::Micro>(businessMicroJson), {}, {}, {}, projectMicro()};
    const auto text = json_coding::encodeString(empty);
    // An empty team is written as [], unlike an absent optional, whose key is dropped.
    EXPECT_EQ(json_coding::encode(empty)["team"], Json::array());
    EXPECT_EQ(reencoded<Project::Global>(text), text);
    auto withoutMedia = json_coding::encode(empty);
    withoutMedia.erase("media");
    // The media list is required even when it has nothing in it, so removing the key makes
    // decoding fail.
    EXPECT_FALSE(decodingFailure<Project::Global>(withoutMedia.dump()).empty());
    // The embedded business has an ID, yet the project reports none: the two must not be mixed up.
    EXPECT_FALSE(empty.id());

    auto otherBusiness = empty;
    otherBusiness.business.displayName = "Marrow";
    EXPECT_FALSE(otherBusiness == empty);

    const Project::CreateData create{*Uuid::parse("6B1F3C2A-8D4E-4F7A-9B21-3C5D7E9F1A2B"), projectMicro()};
    EXPECT_EQ(encodedKeys(create), (Keys{"businessID", "micro"}));

    auto composed = projectMicro();
    auto decomposed = projectMicro();
    // The same visible title in two Unicode spellings: é as one code point (C3 A9), then a plain e
    // followed by a combining acute accent (CC 81). They have to compare equal, and so must hash
    // alike, which a byte-wise hash would break.
    composed.title = "Caf\xC3\xA9";
    decomposed.title = "Cafe\xCC\x81";
    expectHashesAlike(composed, decomposed);
}

TEST(Project, TeamsCompareByMembershipIDsInOrder)
{
    const auto business = decoded<Business::Micro>(businessMicroJson);
    const User::Micro user{.username = "u"};
    const BusinessTeamMember::Global first{*Uuid::parse("00000000-0000-4000-8000-000000000001"), business, user,
                                           TeamRole::owner};
    BusinessTeamMember::Global second{*Uuid::parse("00000000-0000-4000-8000-000000000002"), business, user,
                                      TeamRole::drafter};
    const Project::Global a{business, {first, second}, {}, {}, projectMicro()};
    auto b = a;
    // Role and user change while the membership ID stays, so the projects remain equal and their
    // hashes must not take in these fields either.
    b.team[1].role = TeamRole::investor;
    b.team[1].user.username = "changed";
    expectHashesAlike(a, b);
    // The same two memberships in another order make a different team.
    std::swap(b.team[0], b.team[1]);
    EXPECT_FALSE(a == b);
}

TEST(AuthDeviceGlobal, CodingAndEquality)
{
    const User::Micro owner{.id = Uuid::parse("1D2E3F40-5162-4738-8495-A6B7C8D9E0F1"), .username = "ingrid"};
    const AuthDeviceGlobal device(owner, std::nullopt, OperatingSystem::macOS, "14.2", std::nullopt, {});
    // The push token and the device's own ID are unset and so missing here, while the empty
    // channel list is kept.
    EXPECT_EQ(encodedKeys(device), (Keys{"channels", "osVersion", "system", "user"}));
    EXPECT_EQ(json_coding::encode(device)["channels"], Json::array());
    const auto text = json_coding::encodeString(device);
    EXPECT_EQ(reencoded<AuthDeviceGlobal>(text), text);
    expectHashesAlike(device, decoded<AuthDeviceGlobal>(text));

    auto withoutChannels = json_coding::encode(device);
    withoutChannels.erase("channels");
    EXPECT_FALSE(decodingFailure<AuthDeviceGlobal>(withoutChannels.dump()).empty());
    // The put form tolerates missing channels where the global form refuses them, so the two types
    // can't share one decoding rule for that key.
    EXPECT_NO_THROW(decoded<AuthDevicePut>(withoutChannels.dump()));
    // Null doesn't stand in for an empty list: it fails just as the missing key does.
    withoutChannels["channels"] = nullptr;
    EXPECT_FALSE(decodingFailure<AuthDeviceGlobal>(withoutChannels.dump()).empty());

    AuthDeviceGlobal a = device;
    AuthDeviceGlobal b = device;
    a.channels = {"news", "saves"};
    b.channels = {"saves", "news"};
    // Channels compare as an ordered list, not as a set.
    EXPECT_FALSE(a == b);
    // Starts again from an equal pair, so the user's creation date is the sole difference in the
    // next check.
    b = a;
    b.user.createdDate = Timestamp::fromUnixSeconds(1);
    EXPECT_FALSE(a == b);
}

TEST(AuthDeviceGlobal, StoredFormKeepsTheCreationDateAsReferenceSeconds)
{
    User::Micro owner{.id = Uuid::parse("1D2E3F40-5162-4738-8495-A6B7C8D9E0F1"), .username = "ingrid"};
    // The quarter second is exact in binary, so the later comparison needs no tolerance and shows
    // that fractions of a second survive.
    owner.createdDate = Timestamp::fromReferenceSeconds(707385600.25);
    const AuthDeviceGlobal device(owner, Uuid::random(), OperatingSystem::macOS, "14.2", "ab01", {"news"});
    const Json stored = device.storedJson();
    EXPECT_EQ(stored["user"]["createdDate"], 707385600.25);
    // Going through text, not just the Json value, proves the number survives printing and parsing
    // too.
    EXPECT_TRUE(AuthDeviceGlobal::fromStoredJson(Json::parse(stored.dump())) == device);

    auto undated = device;
    undated.user.createdDate.reset();
    EXPECT_TRUE(AuthDeviceGlobal::fromStoredJson(undated.storedJson()) == undated);
    Json textual = stored;
    // The stored form holds the date as a number, so date text in that place throws instead of
    // being converted.
    textual["user"]["createdDate"] = "2023-06-01T08:00:00Z";
    EXPECT_THROW(AuthDeviceGlobal::fromStoredJson(textual), DecodingError);
}

TEST(PersonalUserRecord, ServesTheAccountServiceFlags)
{
    // The two closing flags differ on purpose: were they equal, an accessor returning the wrong
    // one would go unnoticed.
    auto personal = User::Personal::make({.username = "ingrid"}, {}, {}, {}, {}, {}, {}, true, false);
    const PersonalUserRecord record(personal);
    const PersonalUserRepresentable &user = record;
    EXPECT_TRUE(user.hasAcceptedTermsAndConditions());
    EXPECT_FALSE(user.hasAcceptedPrivacyPolicy());
    EXPECT_TRUE(record.record() == personal);
}
