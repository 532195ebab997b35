#include "foundation/History.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using S = std::vector<std::string>;

TEST(History, NewHistoryHasOneEntry)
{
    History<std::string> h("a");
    EXPECT_EQ(h.value(), "a");
    EXPECT_FALSE(h.canGoBack());
    EXPECT_FALSE(h.canGoForward());
    EXPECT_FALSE(h.goBack());
    EXPECT_FALSE(h.goForward());
    EXPECT_EQ(h.values, S{"a"});
}

TEST(History, PushDropsForwardEntries)
{
    History<std::string> h("a");
    h = "b";
    h = "c";
    EXPECT_EQ(h.index, 2);
    EXPECT_TRUE(h.goBack());
    EXPECT_TRUE(h.goBack());
    EXPECT_FALSE(h.goBack());
    EXPECT_EQ(h.value(), "a");
    EXPECT_TRUE(h.canGoForward());
    EXPECT_TRUE(h.goForward());
    EXPECT_EQ(h.value(), "b");
    h.goBack();
    h = "d";
    EXPECT_EQ(h.values, (S{"a", "d"}));
    EXPECT_EQ(h.index, 1);
    EXPECT_FALSE(h.canGoForward());
}

TEST(History, EqualValueStillPushes)
{
    History<std::string> h("a");
    h = "a";
    EXPECT_EQ(h.values, (S{"a", "a"}));
    EXPECT_TRUE(h.canGoBack());
}

TEST(History, ModifyPushesChangedCopyEvenWhenChangeThrows)
{
    History<std::string> h("a");
    h.modify([](std::string &s) { s += "!"; });
    EXPECT_EQ(h.values, (S{"a", "a!"}));
    h.goBack();
    EXPECT_EQ(h.value(), "a");

    History<std::string> failing("x");
    EXPECT_THROW(failing.modify([](std::string &s) {
        s += "?";
        throw std::runtime_error("interrupted");
    }),
                 std::runtime_error);
    EXPECT_EQ(failing.values, (S{"x", "x?"}));
}

TEST(History, ResetToCurrent)
{
    History<std::string> h("a");
    h = "b";
    h = "c";
    h.goBack();
    h.resetToCurrent();
    EXPECT_EQ(h.values, S{"b"});
    EXPECT_EQ(h.index, 0);
}

TEST(History, OptionalEntriesClearAndRestore)
{
    History<std::optional<int>> h(std::nullopt);
    h = 5;
    h = std::nullopt;
    EXPECT_FALSE(h.value());
    h.goBack();
    EXPECT_EQ(h.value(), 5);
}

TEST(History, LimitForgetsOldestEntriesOnly)
{
    History<int> h(0);
    h.setLimit(3);
    for (int i = 1; i <= 5; ++i)
        h = i;
    EXPECT_EQ(h.values, (std::vector<int>{3, 4, 5}));
    EXPECT_EQ(h.value(), 5);
    EXPECT_TRUE(h.goBack());
    EXPECT_TRUE(h.goBack());
    EXPECT_FALSE(h.goBack());
    EXPECT_EQ(h.value(), 3);
    h = 9; // drops the forward entries as always
    EXPECT_EQ(h.values, (std::vector<int>{3, 9}));
}
