/*
 * Covers the media records, from the JSON keys they write and accept to their equality, hashing
 * and content types. The same global record is built from one JSON template, which tests vary by
 * splicing in extra members, and it is also nested inside the personal record. Hashing is checked
 * directly and through an unordered set. The media type table ties each case to its raw name and
 * its content type, and its length is matched against the full case list.
 */
#include "records/client/UrmMedia.h"

#include "tests/records/RecordTesting.h"

#include "foundation/coding/JsonCoding.h"

#include <gtest/gtest.h>

#include <unordered_set>

using namespace UrmMedia;

namespace {

const char *const id = "9C5B94B1-35AD-49BB-B118-8E8FC24ABF80";

// The extra text is inserted before mediaType, so a non-empty value must end with its own comma,
// as in "totalBytes":12, while an empty one still leaves valid JSON.
std::string globalJson(const std::string &extra = {})
{
    return std::string(R"({"id":")") + id + R"(","filename":"a.mp4","mediaURL":"https://cdn.example/a.mp4",)" + extra
           + R"("mediaType":"video"})";
}

} // namespace

TEST(UrmMedia, KeysInFieldOrderAndAbsentOptionalsLeftOut)
{
    EXPECT_EQ(json_coding::encodeString(Media::UploadData{std::nullopt, "a.jpg", std::nullopt, MediaType::image}),
              R"({"filename":"a.jpg","mediaType":"image"})");
    // A size of 0 is a present value and gets written; just an empty optional loses its key.
    EXPECT_EQ(json_coding::encodeString(Media::UploadData{"bucket", "a.jpg", 0, MediaType::zip}),
              R"({"bucketID":"bucket","filename":"a.jpg","totalBytes":0,"mediaType":"zip"})");
    const Media::Global global = decoded<Media::Global>(globalJson(R"("totalBytes":12,)"));
    // Compares the key list alone, so a reordered field fails here even when the values are right.
    EXPECT_EQ(encodedKeys(global), (Keys{"id", "filename", "mediaURL", "totalBytes", "mediaType"}));
    // The global record is nested under its own key and not merged into the outer object.
    EXPECT_EQ(encodedKeys(Media::Personal{std::nullopt, global}), Keys{"global"});
    EXPECT_EQ(encodedKeys(Media::Personal{"https://s.example/put", global}), (Keys{"putUploadRequestURL", "global"}));
    // Searches the whole text, so a null written for any field would be caught.
    EXPECT_EQ(json_coding::encodeString(global).find("null"), std::string::npos);
}

TEST(UrmMedia, DecodingTable)
{
    // Type names must match exactly: "Video" and " video" are both refused, with no folding of
    // case and no trimming.
    const struct {
        std::string json;
        bool decodes;
    } globals[] = {
        {globalJson(), true},
        {globalJson(R"("totalBytes":null,)"), true},  // null reads as absent
        {globalJson(R"("unknownKey":[1,2],)"), true}, // unlisted keys are ignored
        {R"({"id":"not-a-uuid","filename":"a","mediaURL":"u","mediaType":"video"})", false},
        {R"({"id":")" + std::string(id) + R"(","filename":"a","mediaURL":"u","mediaType":"Video"})", false},
        {R"({"id":")" + std::string(id) + R"(","filename":"a","mediaURL":"u","mediaType":" video"})", false},
        {R"({"id":")" + std::string(id) + R"(","mediaURL":"u","mediaType":"video"})", false}, // no filename
        {globalJson(R"("totalBytes":"12",)"), false},                                         // wrong type
    };
    for (const auto &c : globals)
        EXPECT_EQ(decodingFailure<Media::Global>(c.json).empty(), c.decodes) << c.json;

    EXPECT_FALSE(decoded<Media::Global>(globalJson(R"("totalBytes":null,)")).totalBytes);
    // Wraps the template as a nested object, so the inner record goes through the outer record's
    // decoder.
    const auto personal = decoded<Media::Personal>(R"({"global":)" + globalJson() + "}");
    EXPECT_FALSE(personal.putUploadRequestURL);
    EXPECT_EQ(personal.global.mediaType, MediaType::video);
    EXPECT_FALSE(decodingFailure<Media::Personal>(R"({"putUploadRequestURL":"x"})").empty()); // no global
    const auto upload = decoded<Media::UploadData>(R"({"bucketID":null,"filename":"f","mediaType":"m4s"})");
    EXPECT_FALSE(upload.bucketID);
    EXPECT_EQ(upload.mediaType, MediaType::m4s);
}

TEST(UrmMedia, EqualityAndHashingFollowEveryField)
{
    // The base has no totalBytes, which lets zeroBytes prove that absent and 0 are different
    // values.
    const Media::Global base = decoded<Media::Global>(globalJson());
    Media::Global zeroBytes = base;
    zeroBytes.totalBytes = 0;
    Media::Global otherKind = base;
    otherKind.mediaType = MediaType::audio;
    Media::Global otherURL = base;
    otherURL.mediaURL = "https://cdn.example/b.mp4";

    EXPECT_EQ(base, decoded<Media::Global>(globalJson()));
    // Two separate decodes of the same text must hash alike, as equal keys have to in an unordered
    // container.
    EXPECT_EQ(std::hash<Media::Global>{}(base), std::hash<Media::Global>{}(decoded<Media::Global>(globalJson())));
    for (const Media::Global &other : {zeroBytes, otherKind, otherURL}) {
        EXPECT_NE(base, other);
        // The hash contract allows unequal values to collide, so this asks for more than it does:
        // a field left out of the hash would make one of these pairs match.
        EXPECT_NE(std::hash<Media::Global>{}(base), std::hash<Media::Global>{}(other));
    }
    // Five values go in, but base appears twice, so four remain.
    const std::unordered_set<Media::Global> set{base, zeroBytes, otherKind, otherURL, base};
    EXPECT_EQ(set.size(), 4u);
}

TEST(UrmMediaType, ContentTypesAndRawValues)
{
    const struct {
        MediaType kind;
        const char *raw;
        const char *contentType;
    } table[] = {
        {MediaType::image, "image", "image/jpeg"},        {MediaType::pdf, "pdf", "application/pdf"},
        {MediaType::audio, "audio", "audio/mpeg"},        {MediaType::video, "video", "video/mp4"},
        {MediaType::hls, "hls", "application/x-mpegURL"}, {MediaType::data, "data", "application/octet-stream"},
        {MediaType::zip, "zip", "application/zip"},       {MediaType::m4s, "m4s", "video/iso.segment"},
    };
    // Stops the test when a case is added without a row here, which the loop alone would not
    // notice.
    ASSERT_EQ(json_coding::allCases<MediaType>().size(), std::size(table));
    for (const auto &row : table) {
        EXPECT_EQ(contentType(row.kind), row.contentType) << row.raw;
        // Compares characters, since comparing two C strings with EXPECT_EQ would compare
        // addresses.
        EXPECT_STREQ(json_coding::caseName(row.kind), row.raw);
        EXPECT_EQ(json_coding::caseNamed<MediaType>(row.raw), row.kind);
    }
    // Neither upper case nor a trailing space is forgiven.
    EXPECT_FALSE(json_coding::caseNamed<MediaType>("IMAGE"));
    EXPECT_FALSE(json_coding::caseNamed<MediaType>("image "));
    // The name given for the server side is fixed text and is independent of the C++ type name.
    EXPECT_EQ(ServerEnumName<MediaType>::value, "qmt_media_type_enum");
}
