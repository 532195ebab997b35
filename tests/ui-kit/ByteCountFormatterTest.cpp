/*
 * Pins the text that byte_count::fileSize gives for a byte count, by running one parameterized
 * test over a table that goes from zero to the largest 64-bit value and includes negative counts.
 */
#include "ui-kit/ByteCountFormatter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

struct SizeCase {
    std::int64_t bytes;
    const char *text;
};

class ByteCountFormatterTest : public ::testing::TestWithParam<SizeCase> {};

TEST_P(ByteCountFormatterTest, WritesDecimalFileSizes)
{
    EXPECT_EQ(byte_count::fileSize(GetParam().bytes).toStdString(), GetParam().text);
}

// Units step by 1000, and rounding can carry into the next unit: 999'499 bytes is 999 KB, but
// 999'500 would round to 1000 KB and so reads 1 MB. MB keeps up to one decimal and larger units up
// to two, with trailing zeros dropped.
INSTANTIATE_TEST_SUITE_P(Sizes, ByteCountFormatterTest,
                         ::testing::Values(SizeCase{0, "Zero KB"}, SizeCase{1, "1 byte"}, SizeCase{2, "2 bytes"},
                                           SizeCase{999, "999 bytes"}, SizeCase{1000, "1 KB"}, SizeCase{1499, "1 KB"},
                                           SizeCase{1500, "2 KB"}, SizeCase{999'499, "999 KB"},
                                           SizeCase{999'500, "1 MB"}, SizeCase{1'000'000, "1 MB"},
                                           SizeCase{1'500'000, "1.5 MB"}, SizeCase{1'234'567, "1.2 MB"},
                                           SizeCase{999'960'000, "1 GB"}, SizeCase{1'230'000'000, "1.23 GB"},
                                           SizeCase{1'200'000'000, "1.2 GB"}, SizeCase{2'000'000'000'000, "2 TB"},
                                           SizeCase{3'456'000'000'000'000, "3.46 PB"},
                                           SizeCase{std::numeric_limits<std::int64_t>::max(), "9.22 EB"},
                                           SizeCase{-1500, "-2 KB"}, SizeCase{-1, "-1 byte"}));

} // namespace
