/*
 * Pins down the numeric scale, the shared colours and the conditional helpers of the UI kit. The
 * scale and colours are compared with literal values, so changing a constant means changing it
 * here too. The helpers are checked by their results and by counting calls to the transform.
 */
#include "ui-kit/ConditionalModifiers.h"
#include "ui-kit/Fibonacci.h"
#include "ui-kit/Palette.h"

#include <gtest/gtest.h>

#include <thread>

TEST(Fibonacci, ScaleAndOpacities)
{
    EXPECT_EQ(rawValue(Fibonacci::xxxSmall), 2);
    EXPECT_EQ(rawValue(Fibonacci::xxSmall), 3);
    EXPECT_EQ(rawValue(Fibonacci::medium), 15);
    EXPECT_EQ(rawValue(Fibonacci::xxxLarge), 102);
    EXPECT_DOUBLE_EQ(opacity(Fibonacci::medium), 0.15);
    // Opacity is the raw value over 100 with no clamp, so 102 gives 1.02.
    EXPECT_DOUBLE_EQ(opacity(Fibonacci::xxxLarge), 1.02);
    EXPECT_EQ(rawValue(KerningLevel::narrow), -0.24);
    EXPECT_EQ(rawValue(KerningLevel::regular), 0);
    EXPECT_EQ(rawValue(KerningLevel::wide), 0.24);
}

TEST(Palette, ExactEightBitColoursAndSharedValues)
{
    EXPECT_EQ(palette::dreamGreen().toRgb(), QColor(0, 178, 139));
    EXPECT_EQ(palette::dreamDarkGreen().toRgb(), QColor(0, 132, 113));
    EXPECT_EQ(palette::dreamRed().toRgb(), QColor(247, 51, 99));
    EXPECT_EQ(palette::dreamOffWhite().toRgb(), QColor(245, 245, 247));
    EXPECT_EQ(&palette::dreamRed(), &palette::dreamRed());

    std::vector<std::thread> readers;
    // Sized before the threads start, so each writes its own element and nothing reallocates. The
    // joins come before the reads.
    std::vector<const QColor *> seen(8);
    for (int i = 0; i < 8; ++i)
        readers.emplace_back([&, i] { seen[std::size_t(i)] = &palette::dreamPurple(); });
    for (auto &t : readers)
        t.join();
    for (const auto *c : seen)
        EXPECT_EQ(c, &palette::dreamPurple());
}

TEST(ConditionalModifiers, TransformOnlyOnTheTakenBranch)
{
    int calls = 0;
    auto twice = [&](int v) {
        ++calls;
        return v * 2;
    };
    EXPECT_EQ(applyIf(false, 3, twice), 3);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(applyIf(true, 3, twice), 6);
    EXPECT_EQ(applyIfElse(false, 3, twice, [](int v) { return v + 1; }), 4);
    // An empty optional returns 3 untouched, while one holding 5 gives 3 + 5 = 8.
    EXPECT_EQ(applyIfLet(std::optional<int>(), 3, [](int v, int w) { return v + w; }), 3);
    EXPECT_EQ(applyIfLet(std::optional<int>(5), 3, [](int v, int w) { return v + w; }), 8);
}
