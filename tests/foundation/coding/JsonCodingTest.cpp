#include "foundation/coding/JsonCoding.h"
#include "foundation/coding/NonCodable.h"
#include "foundation/coding/Timestamp.h"
#include "foundation/coding/Uuid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace sample {

enum class Kind { house, flat };
PELMOX_JSON_ENUM(Kind, {{Kind::house, "house"}, {Kind::flat, "flat"}})

struct Record {
    std::optional<Uuid> id;
    std::string title;
    Kind kind = Kind::house;
    std::optional<double> size;
    std::vector<std::string> tags;
    std::optional<Timestamp> created;
    NonCodable<int> live;
    bool operator==(const Record &) const = default;
};
PELMOX_JSON_RECORD(Record, id, title, kind, size, tags, created, live)

struct Shelf {
    std::vector<Record> records;
    std::optional<Record> featured;
    std::vector<std::optional<Record>> slots;
};
PELMOX_JSON_RECORD(Shelf, records, featured, slots)

} // namespace sample

using sample::Kind;
using sample::Record;
using sample::Shelf;

TEST(JsonCoding, KeysInDeclarationOrderAndAbsentOptionalsLeftOut)
{
    Record r;
    r.title = "Loft";
    r.kind = Kind::flat;
    r.tags = {"a"};
    EXPECT_EQ(json_coding::encodeString(r), R"({"title":"Loft","kind":"flat","tags":["a"]})");

    r.id = Uuid::parse("3f2504e0-4f89-11d3-9a0c-0305e82c3301");
    r.size = 12.5;
    r.created = Timestamp::parseIso8601("2024-03-01T10:00:00.5Z");
    EXPECT_EQ(json_coding::encodeString(r),
              R"({"id":"3F2504E0-4F89-11D3-9A0C-0305E82C3301","title":"Loft","kind":"flat","size":12.5,)"
              R"("tags":["a"],"created":"2024-03-01T10:00:00Z"})");
}

TEST(JsonCoding, RoundTripDropsNonCodableField)
{
    Record r;
    r.title = "Loft";
    r.live.value = 7;
    r.size = 3;
    const auto back = json_coding::decode<Record>(json_coding::encodeString(r));
    EXPECT_FALSE(back.live.value);
    EXPECT_EQ(back, r); // NonCodable fields compare equal whatever they hold
}

TEST(JsonCoding, DatesWithAFractionDecodeToWhatIsWritten)
{
    struct Case {
        const char *read;
        const char *written;
    };
    const Case cases[] = {
        {"2024-03-01T10:00:00.250Z", "2024-03-01T10:00:00Z"},
        {"2024-03-01T10:00:00.999999Z", "2024-03-01T10:00:00Z"},
        {"2024-03-01T12:30:00.5+02:30", "2024-03-01T10:00:00Z"},
        {"1969-12-31T23:59:59.5Z", "1969-12-31T23:59:59Z"},
        {"2024-03-01T10:00:00Z", "2024-03-01T10:00:00Z"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.read);
        const auto first = json_coding::decode<Record>(
            std::string(R"({"title":"x","kind":"house","tags":[],"created":")") + c.read + R"("})");
        const auto again = json_coding::decode<Record>(json_coding::encodeString(first));
        EXPECT_EQ(first, again);
        ASSERT_TRUE(first.created);
        EXPECT_EQ(first.created->iso8601(), c.written);
        EXPECT_EQ(*first.created, *Timestamp::parseIso8601(c.written));
    }
}

TEST(JsonCoding, NullAndAbsentOptionalsDecodeAsEmpty)
{
    const auto r = json_coding::decode<Record>(R"({"id":null,"title":"x","kind":"house","tags":[]})");
    EXPECT_FALSE(r.id);
    EXPECT_FALSE(r.size);
    EXPECT_FALSE(r.created);
}

TEST(JsonCoding, DecodingFailures)
{
    const char *bad[] = {
        R"({"kind":"house","tags":[]})",                       // missing required title
        R"({"title":"x","kind":"castle","tags":[]})",          // unknown case
        R"({"title":"x","kind":"house","tags":"a"})",          // wrong type
        R"({"title":"x","kind":"house","tags":[],"id":"12"})", // malformed UUID
        R"({"title":"x","kind":"house","tags":[],"created":"yesterday"})",
        R"([1,2])",
        R"(not json)",
    };
    for (const char *text : bad)
        EXPECT_ANY_THROW(json_coding::decode<Record>(text)) << text;
}

TEST(JsonCoding, NonFiniteNumbersFailToEncode)
{
    Record r;
    r.title = "x";
    r.size = std::numeric_limits<double>::quiet_NaN();
    EXPECT_THROW(json_coding::encode(r), EncodingError);
    r.size = std::numeric_limits<double>::infinity();
    EXPECT_THROW(json_coding::encode(r), EncodingError);
    EXPECT_THROW(json_coding::encode(std::vector<double>{1.0, NAN}), EncodingError);
}

// The failure is thrown from deep inside the value being built; nothing built so far may leak
// (the sanitizer build checks).
TEST(JsonCoding, NonFiniteNumbersInNestedRecordsFailToEncode)
{
    Record finite;
    finite.title = "x";
    Record infinite = finite;
    infinite.size = std::numeric_limits<double>::infinity();

    Shelf inList{{finite, infinite}, std::nullopt, {}};
    Shelf inOptional{{finite}, infinite, {}};
    Shelf inListOfOptionals{{}, std::nullopt, {std::nullopt, finite, infinite}};
    for (const Shelf *shelf : {&inList, &inOptional, &inListOfOptionals})
        EXPECT_THROW(json_coding::encode(*shelf), EncodingError);
    EXPECT_NO_THROW(json_coding::encode(Shelf{{finite}, finite, {finite, std::nullopt}}));
}
