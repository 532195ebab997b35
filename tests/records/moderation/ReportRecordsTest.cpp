/*
 * Checks the moderation records: what a report sends, which categories and schemas it can carry,
 * and how a resolution is encoded. A schema accepts any string, whereas a category must match one
 * of a fixed, ordered list. A resolution type is written as an object with a single key instead of
 * a string, and its decoder reports distinct errors for a wrong shape, a wrong key count and a
 * wrong value. Resolution nests that form beside the user who resolved the report.
 */
#include "records/moderation/Report.h"
#include "records/moderation/ReportCategory.h"
#include "records/moderation/ReportSchema.h"
#include "records/moderation/Reportable.h"
#include "records/moderation/Resolution.h"
#include "records/moderation/ResolutionType.h"

#include "records/ShowcaseMicro.h"
#include "records/UserMicro.h"

#include "tests/records/RecordTesting.h"

#include "foundation/coding/JsonCoding.h"

#include <gtest/gtest.h>

// Checked at compile time: if either type stops meeting the concept, the build fails before a test
// runs.
static_assert(Reportable<User::Micro>);
static_assert(Reportable<Showcase::Micro>);

TEST(ReportPut, AlwaysFourKeys)
{
    // The additional information is an empty string, not an absent value, so its key is still
    // written.
    const Report::Put put{ReportCategory::spam, "", ReportSchema::user(),
                          *Uuid::parse("5f0c2e1a-7b3d-4c8e-9a6f-1d2e3f4a5b6c")};
    EXPECT_EQ(json_coding::encodeString(put), R"({"category":"spam","additionalInformation":"","schema":"user",)"
                                              R"("modelID":"5F0C2E1A-7B3D-4C8E-9A6F-1D2E3F4A5B6C"})");
    // In turn: modelID missing, a category in the wrong case, and a modelID that is no UUID.
    for (
        const auto *bad : {
            R"({"category":"spam","additionalInformation":"","schema":"user"})",
            R"({"category":"SPAM","additionalInformation":"","schema":"user","modelID":"5F0C2E1A-7B3D-4C8E-9A6F-1D2E3F4A5B6C"})",
            R"({"category":"spam","additionalInformation":"","schema":"user","modelID":"not-a-uuid"})",
        })
        EXPECT_FALSE(decodingFailure<Report::Put>(bad).empty()) << bad;
}

TEST(ReportSchema, AnyStringRoundTrips)
{
    // The schema is an open set: an unknown name is kept as its raw value and written back
    // unchanged.
    EXPECT_EQ(decoded<ReportSchema>(R"("galaxies")").rawValue, "galaxies");
    EXPECT_EQ(reencoded<ReportSchema>(R"("galaxies")"), R"("galaxies")");
    EXPECT_FALSE(decodingFailure<ReportSchema>("42").empty());
}

TEST(ReportCategory, CasesInOrderWithTitles)
{
    // Pairs each raw name with its title in declaration order, so reordering the cases fails the
    // test too.
    const std::pair<const char *, const char *> expected[] = {
        {"personalPreference", "Not interested"},
        {"nsfw", "Nudity or sexualized content"},
        {"harassment", "Harassment"},
        {"violence", "Violence"},
        {"illegalSubstance", "Illegal substance use"},
        {"offensive", "Offensive"},
        {"misinformation", "Misinformation"},
        {"infringement", "Copyright infringement"},
        {"spam", "Spam"},
        {"other", "Other"},
    };
    const auto &all = CaseList<ReportCategory>::all;
    // Asserted before the loop, because the index runs over both lists and a longer case list
    // would read past the table.
    ASSERT_EQ(all.size(), std::size(expected));
    for (std::size_t i = 0; i < all.size(); ++i) {
        EXPECT_STREQ(json_coding::caseName(all[i]), expected[i].first);
        EXPECT_EQ(title(all[i]), expected[i].second);
    }
    // A title is display text and cannot be used to look up a case.
    EXPECT_FALSE(json_coding::caseNamed<ReportCategory>("Not interested"));
    auto category = ReportCategory::other;
    // Stepping changes the variable itself. From other, the last case, next wraps to
    // personalPreference; previous then wraps back to other. Had next left the variable alone,
    // previous would give spam.
    EXPECT_EQ(next(category), ReportCategory::personalPreference);
    EXPECT_EQ(previous(category), ReportCategory::other);
}

TEST(ResolutionType, SingleKeyObjects)
{
    EXPECT_EQ(json_coding::encodeString(ResolutionType::noAction), R"({"noAction":{}})");
    // Keys are counted after unknown names are set aside: {"contentHidden":{...},"note":1} counts
    // one and decodes, while {"NoAction":{}} counts none and gets the key-count error. What lies
    // inside the object does not matter, but it has to be an object, so null is refused.
    const struct {
        const char *json;
        std::optional<ResolutionType> type;
        const char *error;
    } cases[] = {
        {R"({"contentHidden":{}})", ResolutionType::contentHidden, nullptr},
        {R"({"contentHidden":{"by":"x"},"note":1})", ResolutionType::contentHidden, nullptr},
        {R"({"userBanned":{}})", ResolutionType::userBanned, nullptr},
        {"{}", std::nullopt, "Invalid number of keys found, expected one."},
        {R"({"noAction":{},"userBanned":{}})", std::nullopt, "Invalid number of keys found, expected one."},
        {R"({"NoAction":{}})", std::nullopt, "Invalid number of keys found, expected one."},
        {R"({"noAction":null})", std::nullopt, "expected an object under \"noAction\""},
        {R"("noAction")", std::nullopt, "expected an object for ResolutionType"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.json);
        // A row without a type is a failure row, and its exact error text is compared instead.
        if (c.type)
            EXPECT_EQ(decoded<ResolutionType>(c.json), *c.type);
        else
            EXPECT_EQ(decodingFailure<ResolutionType>(c.json), c.error);
    }
    EXPECT_EQ(resolutionTypeNamed("userSuspended"), ResolutionType::userSuspended);
    // The case is called userBanned, so the shorter name finds nothing.
    EXPECT_FALSE(resolutionTypeNamed("banned"));
}

TEST(Resolution, CommentsOptionalAndEquality)
{
    using UserResolution = Resolution<User::Micro>;
    const auto resolution = decoded<UserResolution>(
        R"({"resolutionType":{"userSuspended":{}},"resolvedBy":{"username":"mod"},)"
        R"("additionalComments":null})");
    // The null comment is read as absent, and encoding then leaves out the key.
    EXPECT_FALSE(resolution.additionalComments);
    EXPECT_EQ(json_coding::encodeString(resolution),
              R"({"resolutionType":{"userSuspended":{}},"resolvedBy":{"username":"mod"}})");
    auto commented = resolution;
    commented.additionalComments = "Repeated spam";
    EXPECT_FALSE(resolution == commented);
    // Sends the comment through JSON and back, so the copy must be equal in value and in hash.
    expectHashesAlike(commented, decoded<UserResolution>(json_coding::encodeString(commented)));
    // The resolution type is required, unlike the comments.
    EXPECT_FALSE(decodingFailure<UserResolution>(R"({"resolvedBy":{"username":"mod"}})").empty());
}

TEST(Report, EmptyValuesDecodeFromAnything)
{
    // Neither type requires or keeps a key, so unrelated content is accepted and encodes back as
    // an empty object.
    for (const auto *json : {"{}", R"({"anything":[1,2]})"}) {
        EXPECT_NO_THROW(decoded<Report>(json));
        EXPECT_NO_THROW(decoded<Report::Global>(json));
    }
    EXPECT_EQ(json_coding::encodeString(Report{}), "{}");
    EXPECT_EQ(json_coding::encodeString(Report::Global{}), "{}");
}
