/*
 * Pins the JSON form and the equality rules of the user, business and team member records. Most
 * checks decode a literal, encode it again and compare the text, or expect a decoding failure,
 * where an empty failure text means the input was accepted. Optional fields that are absent stay
 * absent when written, while an empty string, an empty list or a zero is a value of its own.
 * Equality is defined per type, by id, by summary or by every field, and the hashes are expected
 * to agree with it.
 */
#include "records/Business.h"
#include "records/BusinessMicro.h"
#include "records/BusinessTeamMember.h"
#include "records/TeamRole.h"
#include "records/User.h"
#include "records/UserMicro.h"

#include "tests/records/RecordTesting.h"

#include "foundation/coding/JsonCoding.h"

#include <gtest/gtest.h>

namespace {

// The accented letter is one code point here and two in the next constant, so the texts look the
// same but take 5 and 6 bytes.
const std::string precomposedName = "Jos\xC3\xA9"; // "José"
const std::string decomposedName = "Jose\xCC\x81"; // "José" with a combining accent

// Key order, spacing and the upper-case id are part of the expectation, because the encoder's
// output is compared with this text as a string. The \n in the address is a JSON escape, not a
// line break, since the literal is raw.
constexpr const char *fullBusinessJson =
    R"({"id":"6B1F3C2A-8D4E-4F7A-9B21-3C5D7E9F1A2B","displayName":"Halden & Roe","websiteURL":"haldenroe.studio",)"
    R"("profilePicURL":"https://c/logo.jpg","description":"Studio","legalName":"Halden & Roe Interiors LLC",)"
    R"("address":"214 South 400 West\nSalt Lake City","coordinates":"40.7637,-111.9015"})";
constexpr const char *fullUserJson =
    R"({"id":"1D2E3F40-5162-4738-8495-A6B7C8D9E0F1","username":"ingrid","profilePicURL":"https://c/i.jpg",)"
    R"("firstName":"Ingrid","lastName":"Halden","name":"Ingrid H.","websiteURL":"https://i.example",)"
    R"("createdDate":"2023-06-01T08:00:00Z"})";

// The id must be a valid UUID because the parse result is dereferenced unchecked. Business and
// user are the same for every member, so two members differ only in id and role.
BusinessTeamMember::Global member(const char *id, TeamRole role)
{
    return {*Uuid::parse(id), decoded<Business::Micro>(fullBusinessJson), decoded<User::Micro>(fullUserJson), role};
}

} // namespace

TEST(UserMicro, FullAndMinimalRoundTrips)
{
    EXPECT_EQ(reencoded<User::Micro>(fullUserJson), fullUserJson);
    EXPECT_EQ(reencoded<User::Micro>(R"({"username":"ada"})"), R"({"username":"ada"})");
    // A null optional is read as absent and an unknown key is skipped, so neither comes back in
    // the output.
    EXPECT_EQ(reencoded<User::Micro>(R"({"id":null,"username":"ada","unknown":1})"), R"({"username":"ada"})");
    // Ids are read in either case and written in upper case, so a lower-case id does not survive a
    // round trip unchanged.
    EXPECT_EQ(reencoded<User::Micro>(R"({"id":"1d2e3f40-5162-4738-8495-a6b7c8d9e0f1","username":"a"})"),
              R"({"id":"1D2E3F40-5162-4738-8495-A6B7C8D9E0F1","username":"a"})");
    // In turn: username missing, username null, a malformed id, a date that is not a timestamp,
    // and a number where text is required.
    for (const auto *bad : {R"({"name":"Ada"})", R"({"username":null})", R"({"username":"a","id":"x"})",
                            R"({"username":"a","createdDate":"June"})", R"({"username":7})"})
        EXPECT_FALSE(decodingFailure<User::Micro>(bad).empty()) << bad;
}

TEST(UserMicro, ReportViewAndCanonicalNames)
{
    User::Micro user{.username = "jose", .name = precomposedName};
    const auto metadata = user.metadata();
    EXPECT_EQ(user.schema().rawValue, "user");
    EXPECT_EQ(metadata.title, precomposedName);
    EXPECT_EQ(metadata.creatorName, precomposedName);
    EXPECT_FALSE(metadata.imageURLString);
    user.name.reset();
    // Without a name the title is left empty and does not fall back to the username "jose".
    EXPECT_FALSE(user.metadata().title);
    EXPECT_FALSE(user.metadata().creatorName);

    User::Micro a{.username = "jose", .name = precomposedName};
    User::Micro b{.username = "jose", .name = decomposedName};
    // User names compare by canonical equivalence, so the one-code-point and the combining form
    // count as equal and must hash alike.
    expectHashesAlike(a, b);
    // The names already count as equal, so this date alone makes the difference. Second 0 is a
    // real time and not the same as no date.
    b.createdDate = Timestamp::fromUnixSeconds(0);
    EXPECT_FALSE(a == b);
}

TEST(BusinessMicro, CodingAndRawValue)
{
    EXPECT_EQ(reencoded<Business::Micro>(fullBusinessJson), fullBusinessJson);
    const auto minimal = decoded<Business::Micro>(R"({"displayName":"Marrow","id":null})");
    EXPECT_EQ(json_coding::encodeString(minimal), R"({"displayName":"Marrow"})");
    // The raw value is simply the JSON text of the record, with absent fields left out.
    EXPECT_EQ(minimal.rawValue(), R"({"displayName":"Marrow"})");
    EXPECT_EQ(Business::Micro::fromRawValue(minimal.rawValue()), minimal);
    // Empty text, broken JSON, a missing or null displayName and a non-object all give an empty
    // result instead of an exception.
    for (const auto *bad : {"", "{", R"({"websiteURL":"x"})", R"({"displayName":null})", "[]"})
        EXPECT_FALSE(Business::Micro::fromRawValue(bad)) << bad;
}

TEST(BusinessMicro, EqualityThroughBytes)
{
    auto a = decoded<Business::Micro>(fullBusinessJson);
    auto b = a;
    expectHashesAlike(a, b);
    b.websiteURL = "";
    EXPECT_FALSE(a == b);
    // Now a has no website and b has an empty one, and the two must still differ.
    a.websiteURL.reset();
    EXPECT_FALSE(a == b);
    // Unequal values may in general share a hash, so this asks for more than the language does:
    // the hash has to tell an absent website from an empty one.
    EXPECT_NE(std::hash<Business::Micro>()(a), std::hash<Business::Micro>()(b));

    // Byte equality, not canonical equivalence, for the business summary.
    Business::Micro composed{.displayName = precomposedName};
    Business::Micro decomposed{.displayName = decomposedName};
    EXPECT_FALSE(composed == decomposed);
    // Both ids are left at their default and must match, so creating a summary does not generate a
    // fresh id.
    EXPECT_EQ(Business::Micro{}.id, Business::Micro{.displayName = "Other"}.id);
}

TEST(TeamRole, CasesAndCoreRoles)
{
    // The second value says whether the role is a core one, which holds for seven of the
    // seventeen. Accountant is core while consultant is not, so the split cannot be guessed from
    // the name.
    const std::pair<const char *, bool> roles[] = {
        {"owner", true},          {"principal", true},
        {"projectManager", true}, {"interiorDesigner", true},
        {"drafter", true},        {"visualization", true},
        {"engineer", false},      {"contractor", false},
        {"subContractor", false}, {"developer", false},
        {"consultant", false},    {"accountant", true},
        {"lighting", false},      {"constructionManager", false},
        {"landscape", false},     {"surveyor", false},
        {"investor", false},
    };
    for (const auto &[name, core] : roles) {
        SCOPED_TRACE(name);
        // The quotes turn the bare name into a complete JSON string document.
        const auto role = decoded<TeamRole>(std::string("\"") + name + "\"");
        EXPECT_STREQ(json_coding::caseName(role), name);
        EXPECT_EQ(isCoreRole(role), core);
    }
    // Names match exactly: a capital letter, an underscore spelling and empty text are all
    // refused.
    for (const auto *bad : {R"("Owner")", R"("sub_contractor")", R"("")"})
        EXPECT_FALSE(decodingFailure<TeamRole>(bad).empty()) << bad;
    EXPECT_EQ(ServerEnumName<TeamRole>::value, "team_role_enum");
}

TEST(BusinessTeamMember, CodingAndIdentityEquality)
{
    const auto principal = member("0A1B2C3D-4E5F-4061-8273-9A8B7C6D5E4F", TeamRole::principal);
    EXPECT_EQ(encodedKeys(principal), (Keys{"id", "business", "user", "role"}));
    const BusinessTeamMember::Personal personal{principal};
    EXPECT_EQ(encodedKeys(personal), Keys{"global"});
    const auto text = json_coding::encodeString(personal);
    EXPECT_EQ(reencoded<BusinessTeamMember::Personal>(text), text);
    EXPECT_EQ(json_coding::encode(personal)["global"]["role"], "principal");

    auto sameID = principal;
    sameID.role = TeamRole::investor;
    sameID.user.username = "someone-else";
    // Only the id counts for equality, so a changed role and username go unnoticed. Code that
    // needs to detect such edits cannot rely on ==.
    expectHashesAlike(principal, sameID);
    expectHashesAlike(personal, BusinessTeamMember::Personal{sameID});
    // The personal wrapper hashes exactly as the member inside it.
    EXPECT_EQ(std::hash<BusinessTeamMember::Personal>()(personal), std::hash<BusinessTeamMember::Global>()(principal));
    // The id differs from the first one only in its last digit, 0 instead of F.
    EXPECT_FALSE(principal == member("0A1B2C3D-4E5F-4061-8273-9A8B7C6D5E40", TeamRole::principal));

    // The same object is edited step by step. A null role and a capitalised one fail, and the
    // final valid role decodes even though an unknown key is now present.
    auto json = json_coding::encode(principal);
    json["role"] = nullptr;
    EXPECT_FALSE(decodingFailure<BusinessTeamMember::Global>(json.dump()).empty());
    json["role"] = "Principal";
    EXPECT_FALSE(decodingFailure<BusinessTeamMember::Global>(json.dump()).empty());
    json["role"] = "constructionManager";
    json["extra"] = true;
    EXPECT_EQ(decoded<BusinessTeamMember::Global>(json.dump()).role, TeamRole::constructionManager);
}

TEST(UserGlobal, KeysIdentityAndLists)
{
    const auto global = decoded<User::Global>(std::string(R"({"micro":)") + fullUserJson + "}");
    EXPECT_EQ(encodedKeys(global), Keys{"micro"});
    EXPECT_EQ(global.id(), global.micro.id);
    // The user summary is required. In the next check it is present, so there the capitalised
    // "None" is what fails.
    EXPECT_FALSE(decodingFailure<User::Global>(R"({"relationship":"none"})").empty());
    EXPECT_FALSE(
        decodingFailure<User::Global>(std::string(R"({"relationship":"None","micro":)") + fullUserJson + "}").empty());

    auto saved = global;
    // Creates an empty list, which is written as [] and makes the record differ from one with no
    // list at all.
    saved.savedShowcases.emplace();
    EXPECT_EQ(json_coding::encode(saved)["savedShowcases"], Json::array());
    EXPECT_FALSE(saved == global);

    auto teamA = global;
    auto teamB = global;
    teamA.businessTeams = {member("0A1B2C3D-4E5F-4061-8273-9A8B7C6D5E4F", TeamRole::owner)};
    teamB.businessTeams = {member("0A1B2C3D-4E5F-4061-8273-9A8B7C6D5E4F", TeamRole::drafter)};
    // Members compare by id, so two users whose team roles differ still count as equal here.
    expectHashesAlike(teamA, teamB);
}

TEST(UserPersonal, DecodingTableAndIdentity)
{
    // Same username as the full user but another id, so the checks below can tell which of the two
    // summaries supplies the id.
    const std::string otherMicro = R"({"id":"FFFFFFFF-5162-4738-8495-A6B7C8D9E0F1","username":"ingrid"})";
    // The text stops after a comma, so each case has to supply the consent flags and the closing
    // brace.
    const std::string body = std::string(R"({"global":{"micro":)") + otherMicro + R"(},"micro":)" + fullUserJson
                             + R"(,"email":"i@haldenroe.studio","token":"t0k","totalBytesUsed":1048576,)";
    const auto personal = decoded<User::Personal>(
        body + R"("hasAcceptedTermsAndConditions":false,"hasAcceptedPrivacyPolicy":false})");
    EXPECT_EQ(personal.id(), personal.micro.id);
    EXPECT_NE(personal.id(), personal.global.id());
    EXPECT_EQ(json_coding::encode(personal)["hasAcceptedTermsAndConditions"], false);
    // Both flags are mandatory: the rows leave out the second, leave out the first, and set the
    // second to null. An explicit false, as above, is accepted and written back.
    for (const auto *flags : {R"("hasAcceptedTermsAndConditions":true})", R"("hasAcceptedPrivacyPolicy":true})",
                              R"("hasAcceptedTermsAndConditions":true,"hasAcceptedPrivacyPolicy":null})"}) {
        SCOPED_TRACE(flags);
        EXPECT_FALSE(decodingFailure<User::Personal>(body + flags).empty());
    }
}

TEST(UserPersonal, InitialiserBuildsGlobal)
{
    const auto micro = decoded<User::Micro>(fullUserJson);
    // The builder fills the nested global record from the same summary: no relationship is set,
    // while the teams and saved showcases are present as lists.
    const auto personal = User::Personal::make(micro, "i@h.studio", "t", std::nullopt, std::nullopt, 10,
                                               std::vector<Showcase::Micro>{}, true, false);
    EXPECT_FALSE(personal.global.relationship);
    // Stops the test if the list is absent, because the next line dereferences it.
    ASSERT_TRUE(personal.global.businessTeams);
    EXPECT_TRUE(personal.global.businessTeams->empty());
    EXPECT_TRUE(personal.global.micro == personal.micro);
    EXPECT_TRUE(personal.global.savedShowcases);

    // The second part is left empty, so its key is missing from the encoded data.
    const User::PutData put{personal, std::nullopt};
    EXPECT_EQ(encodedKeys(put), Keys{"personal"});
    EXPECT_EQ(json_coding::encode(put)["personal"]["token"], "t");
    expectHashesAlike(personal, decoded<User::Personal>(json_coding::encodeString(personal)));
}

TEST(UserCreateData, AllKeysAlways)
{
    // Nothing here is optional: empty fields are written as empty strings, and leaving out just
    // lastName makes decoding fail.
    EXPECT_EQ(json_coding::encodeString(User::CreateData{}),
              R"({"username":"","email":"","password":"","name":"","firstName":"","lastName":""})");
    EXPECT_FALSE(
        decodingFailure<User::CreateData>(R"({"username":"","email":"","password":"","name":"","firstName":""})")
            .empty());
    EXPECT_EQ(json_coding::encodeString(User{}), "{}");
    // The plain User record reads nothing from its input, so even a bare number decodes.
    EXPECT_NO_THROW(decoded<User>("17"));
}

TEST(BusinessRecords, EqualityByMicroAndPublicForm)
{
    const auto micro = decoded<Business::Micro>(fullBusinessJson);
    Business::Global a{.micro = micro, .team = {member("0A1B2C3D-4E5F-4061-8273-9A8B7C6D5E4F", TeamRole::owner)}};
    // Unlike a, this one has no team and an empty showcase list, yet the two count as equal
    // because only the summary is compared.
    Business::Global b{micro, {}, std::vector<Showcase::Global>{}};
    expectHashesAlike(a, b);
    EXPECT_EQ(encodedKeys(a), (Keys{"micro", "team"}));
    EXPECT_FALSE(decoded<Business::Global>(json_coding::encodeString(a)).showcases);

    Business::Personal noBytes{micro, {{a.team.front()}, {a.team.front()}}, std::nullopt, std::nullopt};
    // The personal form also compares its byte count, and an unknown count is not the same as a
    // count of zero.
    Business::Personal zeroBytes = noBytes;
    zeroBytes.totalBytesUsed = 0;
    EXPECT_FALSE(noBytes == zeroBytes);
    EXPECT_NE(std::hash<Business::Personal>()(noBytes), std::hash<Business::Personal>()(zeroBytes));

    const auto global = noBytes.global();
    // The public form always has a showcase list here, even if empty, so it is encoded as [] and
    // not dropped.
    ASSERT_TRUE(global.showcases);
    EXPECT_TRUE(global.showcases->empty());
    // Both entries wrap the same member, and both are kept: the conversion does not merge equal
    // ids.
    EXPECT_EQ(global.team.size(), 2u);
    EXPECT_EQ(json_coding::encode(global)["showcases"], Json::array());

    EXPECT_EQ(json_coding::encodeString(Business::CreateData{}), R"({"displayName":""})");
    // A byte count has to be a whole number. The next check shows that the team list is required
    // as well.
    EXPECT_FALSE(
        decodingFailure<Business::Personal>(R"({"micro":{"displayName":"M"},"team":[],"totalBytesUsed":1.5})").empty());
    EXPECT_FALSE(decodingFailure<Business::Global>(R"({"micro":{"displayName":"M"}})").empty());
}
