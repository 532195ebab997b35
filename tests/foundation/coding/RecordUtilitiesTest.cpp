#include "foundation/coding/CircularCaseSequence.h"
#include "foundation/coding/RecordUtilities.h"

#include <gtest/gtest.h>

enum class Step { a, b, c };
template <>
struct CaseList<Step> {
    static constexpr std::array all{Step::a, Step::b, Step::c};
};

TEST(CircularCaseSequence, StepsAndWraps)
{
    struct Case {
        Step from;
        long long n;
        Step to;
    };
    const Case cases[] = {{Step::c, 1, Step::a},  {Step::a, -1, Step::c}, {Step::a, 4, Step::b},
                          {Step::a, -4, Step::c}, {Step::b, 0, Step::b},  {Step::b, 300, Step::b}};
    for (const auto &c : cases)
        EXPECT_EQ(offset(c.from, c.n), c.to) << int(c.from) << " by " << c.n;

    Step s = Step::c;
    EXPECT_EQ(next(s), Step::a);
    EXPECT_EQ(s, Step::a);
    EXPECT_EQ(previous(s), Step::c);

    std::vector<Step> walk;
    Step it = Step::b;
    for (int i = 0; i < 5; ++i)
        walk.push_back(next(it));
    EXPECT_EQ(walk, (std::vector{Step::c, Step::a, Step::b, Step::c, Step::a}));
}

TEST(RecordUtilities, PositiveModulo)
{
    EXPECT_EQ(positiveModulo(-1, 3), 2);
    EXPECT_EQ(positiveModulo(7, 3), 1);
    EXPECT_EQ(positiveModulo(-3, 3), 0);
    EXPECT_EQ(positiveModulo(7u, 3u), 1u);
}

TEST(RecordUtilities, PrettyPrintedJSON)
{
    const auto pretty = prettyPrintedJSON(R"({"a":1})");
    ASSERT_TRUE(pretty);
    EXPECT_EQ(*pretty, "{\n  \"a\": 1\n}");
    EXPECT_FALSE(prettyPrintedJSON("1"));
    EXPECT_FALSE(prettyPrintedJSON("{nope"));
    EXPECT_TRUE(prettyPrintedJSON("[1,2]"));
}

TEST(RecordUtilities, OptionalAccessors)
{
    std::optional<std::string> field;
    EXPECT_EQ(orEmpty(field), "");
    setOrEmpty(field, "");
    EXPECT_FALSE(field);
    setOrEmpty(field, "x");
    EXPECT_EQ(field, "x");
    EXPECT_FALSE(orFalse(std::nullopt));
    EXPECT_EQ(orZero(std::optional<double>()), 0.0);
}
