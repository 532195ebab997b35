/*
 * Checks how news articles travel as JSON: round trips that keep every byte, dates normalised to
 * UTC, optionals that may be null or absent, and bodies that must be refused. Articles are decoded
 * as News::Global, while News itself serves as a namespace whose own value carries no data. The
 * minimal article is shared by the round-trip and the equality tests.
 */
#include "records/client/News.h"

#include "tests/records/RecordTesting.h"

#include "foundation/coding/JsonCoding.h"

#include <gtest/gtest.h>

namespace {
// Holds the required keys in the order the encoder writes them, so the same text serves as input
// and as expected output.
constexpr const char *minimalArticle =
    R"({"id":"n-1","publishDate":"2024-03-05T07:30:00Z","headline":"H","source":"S","url":"https://n/1",)"
    R"("summary":"Sum"})";
}

TEST(News, MinimalAndFullRoundTripsAreByteExact)
{
    EXPECT_EQ(reencoded<News::Global>(minimalArticle), minimalArticle);
    const std::string full =
        R"({"id":"n-2","publishDate":"2024-03-04T13:10:00Z","headline":"H","source":"S","url":"u","summary":"s",)"
        R"("related":"r","imageURL":"i","lang":"en","hasPaywall":false})";
    EXPECT_EQ(reencoded<News::Global>(full), full);
}

TEST(News, NullOptionalsAndDecodingFailures)
{
    const auto article = decoded<News::Global>(
        R"({"id":"n","publishDate":"2024-03-05T07:30:00.250+02:00","headline":"H","source":"S","url":"u",)"
        R"("summary":"s","hasPaywall":null})");
    EXPECT_FALSE(article.hasPaywall);
    // The +02:00 offset turns 07:30 into 05:30 UTC, and the quarter second is dropped on output.
    EXPECT_EQ(json_coding::encode(article)["publishDate"], "2024-03-05T05:30:00Z");
    EXPECT_FALSE(json_coding::encode(article).contains("hasPaywall"));

    // In turn: summary missing, a number as id, and text that is no date.
    for (const auto *bad : {
             R"({"id":"n","publishDate":"2024-03-05T07:30:00Z","headline":"H","source":"S","url":"u"})",
             R"({"id":7,"publishDate":"2024-03-05T07:30:00Z","headline":"H","source":"S","url":"u","summary":"s"})",
             R"({"id":"n","publishDate":"yesterday","headline":"H","source":"S","url":"u","summary":"s"})",
         })
        EXPECT_FALSE(decodingFailure<News::Global>(bad).empty()) << bad;
}

TEST(News, PaywallAbsentDiffersFromFalse)
{
    auto a = decoded<News::Global>(minimalArticle);
    auto b = a;
    b.hasPaywall = false;
    EXPECT_FALSE(a == b);
    // Clearing the flag brings back the absent state, so both equality and hash must match again.
    b.hasPaywall.reset();
    expectHashesAlike(a, b);
}

TEST(News, TypesAndNamespaceValue)
{
    EXPECT_EQ(decoded<News::NewsType>(R"("micro")"), News::NewsType::micro);
    EXPECT_FALSE(decodingFailure<News::NewsType>(R"("Micro")").empty());
    EXPECT_EQ(ServerEnumName<News::NewsType>::value, "news_type_enum");
    EXPECT_EQ(json_coding::encodeString(News{}), "{}");
    // An array decodes as well as an object, since nothing is read from it.
    EXPECT_NO_THROW(decoded<News>("[1,2]"));
    EXPECT_NO_THROW(decoded<News>("{}"));
}
