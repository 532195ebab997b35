#include "foundation/coding/Timestamp.h"
#include "foundation/coding/Uuid.h"

#include <gtest/gtest.h>

#include <set>

TEST(Uuid, WritesUpperCaseAndReadsEitherCase)
{
    const auto lower = Uuid::parse("3f2504e0-4f89-11d3-9a0c-0305e82c3301");
    const auto upper = Uuid::parse("3F2504E0-4F89-11D3-9A0C-0305E82C3301");
    ASSERT_TRUE(lower && upper);
    EXPECT_EQ(*lower, *upper);
    EXPECT_EQ(lower->string(), "3F2504E0-4F89-11D3-9A0C-0305E82C3301");
}

TEST(Uuid, RefusesMalformedText)
{
    for (const char *bad : {"", "3F2504E0-4F89-11D3-9A0C-0305E82C330", "3F2504E0X4F89-11D3-9A0C-0305E82C3301",
                            "3F2504E0-4F89-11D3-9A0C-0305E82C330G", "{3F2504E0-4F89-11D3-9A0C-0305E82C3301}"})
        EXPECT_FALSE(Uuid::parse(bad)) << bad;
}

TEST(Uuid, RandomIsVersionFourAndUnique)
{
    std::set<Uuid> seen;
    for (int i = 0; i < 1000; ++i) {
        const Uuid u = Uuid::random();
        EXPECT_EQ(u.bytes()[6] >> 4, 4);
        EXPECT_EQ(u.bytes()[8] >> 6, 2);
        seen.insert(u);
    }
    EXPECT_EQ(seen.size(), 1000u);
}

TEST(Timestamp, ReadsLenientlyAndWritesWholeSecondsUtc)
{
    struct Case {
        const char *text;
        const char *written;
    };
    const Case cases[] = {
        {"2024-03-01T10:00:00Z", "2024-03-01T10:00:00Z"},        {"2024-03-01T10:00:00.250Z", "2024-03-01T10:00:00Z"},
        {"2024-03-01T12:30:00+02:30", "2024-03-01T10:00:00Z"},   {"2024-03-01T05:00:00-0500", "2024-03-01T10:00:00Z"},
        {"2024-02-29T23:59:59.999999Z", "2024-02-29T23:59:59Z"}, {"1969-12-31T23:59:59Z", "1969-12-31T23:59:59Z"},
    };
    for (const auto &c : cases) {
        const auto t = Timestamp::parseIso8601(c.text);
        ASSERT_TRUE(t) << c.text;
        EXPECT_EQ(t->iso8601(), c.written) << c.text;
    }
    EXPECT_EQ(Timestamp::parseIso8601("2024-03-01T10:00:00.250Z")->unixSeconds(), 1709287200.25);
}

TEST(Timestamp, RefusesMalformedDates)
{
    for (const char *bad : {"2024-03-01", "2024-03-01T10:00:00", "2024-02-30T10:00:00Z", "2024-03-01T25:00:00Z",
                            "2024-03-01T10:00:00.Z", "2024-03-01T10:00:00Zjunk", "tomorrow"})
        EXPECT_FALSE(Timestamp::parseIso8601(bad)) << bad;
}

TEST(Timestamp, ReferenceDateSecondsRoundTrip)
{
    const auto t = Timestamp::fromReferenceSeconds(0);
    EXPECT_EQ(t.iso8601(), "2001-01-01T00:00:00Z");
    EXPECT_DOUBLE_EQ(Timestamp::fromReferenceSeconds(123.5).referenceSeconds(), 123.5);
}
