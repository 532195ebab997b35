#include "foundation/coding/CanonicalText.h"
#include "foundation/coding/JsonCoding.h"
#include "foundation/coding/RecordEquality.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <unordered_set>

namespace sample {

enum class Tone { warm, cool };
PELMOX_JSON_ENUM(Tone, {{Tone::warm, "warm"}, {Tone::cool, "cool"}})

struct Swatch {
    std::string name;
    std::optional<double> gloss;
    std::vector<std::string> tags;
    std::optional<std::int64_t> count;
    std::optional<float> intensity;
    Tone tone = Tone::warm;
};
PELMOX_JSON_RECORD(Swatch, name, gloss, tags, count, intensity, tone)
PELMOX_RECORD_EQUALITY(Swatch, name, gloss, tags, count, intensity, tone)

} // namespace sample

using sample::Swatch;

namespace {
const std::string precomposed = "Caf\xC3\xA9"; // "Café" with U+00E9
const std::string decomposed = "Cafe\xCC\x81"; // "Cafe" + U+0301 combining acute
} // namespace

TEST(CanonicalText, EquivalentCompositionsAreEqual)
{
    EXPECT_TRUE(canonical_text::equal(precomposed, decomposed));
    EXPECT_EQ(canonical_text::normalized(decomposed), precomposed);
    EXPECT_FALSE(canonical_text::equal("Cafe", precomposed));
    EXPECT_FALSE(canonical_text::equal("abc", "abd"));
    EXPECT_EQ(canonical_text::normalized("\xFF\xFE"), "\xFF\xFE"); // invalid UTF-8 stays as it is
}

TEST(RecordEquality, FieldRulesAndConsistentHashes)
{
    const Swatch base{precomposed, 0.0, {"a"}, 3, 1.5f, sample::Tone::cool};
    struct Case {
        const char *name;
        Swatch other;
        bool equal;
    };
    const Case cases[] = {
        {"same", base, true},
        {"canonically equal name", {decomposed, 0.0, {"a"}, 3, 1.5f, sample::Tone::cool}, true},
        {"negative zero", {precomposed, -0.0, {"a"}, 3, 1.5f, sample::Tone::cool}, true},
        {"absent gloss", {precomposed, std::nullopt, {"a"}, 3, 1.5f, sample::Tone::cool}, false},
        {"longer list", {precomposed, 0.0, {"a", "b"}, 3, 1.5f, sample::Tone::cool}, false},
        {"count zero vs three", {precomposed, 0.0, {"a"}, 0, 1.5f, sample::Tone::cool}, false},
        {"other tone", {precomposed, 0.0, {"a"}, 3, 1.5f, sample::Tone::warm}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(base == c.other, c.equal);
        if (c.equal)
            EXPECT_EQ(std::hash<Swatch>()(base), std::hash<Swatch>()(c.other));
        else
            EXPECT_NE(std::hash<Swatch>()(base), std::hash<Swatch>()(c.other));
    }
    const Swatch nan{"n", std::numeric_limits<double>::quiet_NaN(), {}, {}, {}, sample::Tone::warm};
    EXPECT_FALSE(nan == nan);
    std::unordered_set<Swatch> set{base, Swatch{decomposed, -0.0, {"a"}, 3, 1.5f, sample::Tone::cool}};
    EXPECT_EQ(set.size(), 1u);
}

TEST(JsonCoding, FloatsTravelInShortestForm)
{
    const Swatch s{"s", {}, {}, {}, 0.1f, sample::Tone::warm};
    EXPECT_EQ(json_coding::encodeString(s), R"({"name":"s","tags":[],"intensity":0.1,"tone":"warm"})");
    Swatch inf = s;
    inf.intensity = std::numeric_limits<float>::infinity();
    EXPECT_THROW(json_coding::encode(inf), EncodingError);
}

TEST(JsonCoding, NumbersDecodeStrictly)
{
    const struct {
        const char *json;
        bool decodes;
    } cases[] = {
        {R"({"name":"s","tags":[],"count":2,"tone":"warm"})", true},
        {R"({"name":"s","tags":[],"count":2.5,"tone":"warm"})", false},
        {R"({"name":"s","tags":[],"count":true,"tone":"warm"})", false},
        {R"({"name":"s","tags":[],"count":18446744073709551615,"tone":"warm"})", false},
        {R"({"name":"s","tags":[],"count":-9223372036854775808,"tone":"warm"})", true},
        {R"({"name":"s","tags":[],"intensity":3.0e38,"tone":"warm"})", true},
        {R"({"name":"s","tags":[],"intensity":1e39,"tone":"warm"})", false}, // beyond a float
        {R"({"name":"s","tags":[],"gloss":1,"tone":"warm"})", true},
        {R"({"name":"s","tags":[],"gloss":false,"tone":"warm"})", false},
        {R"({"name":"s","tags":[],"gloss":"1","tone":"warm"})", false},
        {R"({"name":"s","tags":[1],"tone":"warm"})", false},
        {R"({"name":null,"tags":[],"tone":"warm"})", false},
        {R"({"name":"s","tags":null,"tone":"warm"})", false},
        {R"({"name":"s","tags":[],"tone":"Warm"})", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.json);
        if (c.decodes)
            EXPECT_NO_THROW(json_coding::decode<Swatch>(c.json));
        else
            EXPECT_ANY_THROW(json_coding::decode<Swatch>(c.json));
    }
}

TEST(JsonCoding, CaseNamesBothWays)
{
    EXPECT_STREQ(json_coding::caseName(sample::Tone::cool), "cool");
    EXPECT_EQ(json_coding::caseNamed<sample::Tone>("warm"), sample::Tone::warm);
    EXPECT_FALSE(json_coding::caseNamed<sample::Tone>("Warm"));
    EXPECT_FALSE(json_coding::caseNamed<sample::Tone>(""));
}
