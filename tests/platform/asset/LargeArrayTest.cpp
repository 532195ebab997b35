#include "platform/asset/LargeArray.h"
#include "platform/asset/ParallelFor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

using namespace asset;

namespace {

constexpr std::size_t mebibyte = std::size_t(1) << 20;
constexpr unsigned char untouched = 0xAB;

struct TouchCase {
    const char *name;
    std::size_t offset; // from a 2 MiB boundary
    std::size_t bytes;
    bool zeroed;
};

std::size_t boundaryInside(const std::vector<unsigned char> &buffer)
{
    const auto start = reinterpret_cast<std::uintptr_t>(buffer.data());
    return ((start + 2 * mebibyte - 1) & ~std::uintptr_t(2 * mebibyte - 1)) - start;
}

} // namespace

// The workers' slices must cover the range exactly: every byte inside zeroed, none outside changed,
// wherever the range starts and ends relative to the slices and huge pages.
TEST(LargeArray, TouchingZeroesExactlyTheRange)
{
    const TouchCase cases[] = {
        {"aligned whole slices", 0, 8 * mebibyte, true},
        {"starts one byte in", 1, 8 * mebibyte + 3, true},
        {"starts just before a boundary", 2 * mebibyte - 5, 9 * mebibyte + 7, true},
        {"ends one byte past a boundary", 4096, 10 * mebibyte - 4096 + 1, true},
        {"a few megabytes inside a huge page's slices", 777, 3 * mebibyte + 5, true},
        {"just large enough to share out", 3, mebibyte, true},
        {"too small to share out", 3, mebibyte - 1, false},
    };
    for (const TouchCase &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<unsigned char> buffer(24 * mebibyte, untouched);
        const std::size_t first = boundaryInside(buffer) + c.offset;
        touchPagesInParallel(buffer.data() + first, c.bytes);
        EXPECT_TRUE(std::all_of(buffer.begin(), buffer.begin() + std::ptrdiff_t(first),
                                [](unsigned char b) { return b == untouched; }));
        EXPECT_TRUE(std::all_of(buffer.begin() + std::ptrdiff_t(first + c.bytes), buffer.end(),
                                [](unsigned char b) { return b == untouched; }));
        EXPECT_TRUE(std::all_of(buffer.begin() + std::ptrdiff_t(first),
                                buffer.begin() + std::ptrdiff_t(first + c.bytes),
                                [&](unsigned char b) { return b == (c.zeroed ? 0 : untouched); }));
    }
}

// Growing keeps the entries there were and gives the new ones the value, not the zeros the storage
// was touched with; small and shrinking resizes behave as a plain resize.
TEST(LargeArray, ResizingKeepsEntriesAndFillsWithTheValue)
{
    struct ResizeCase {
        const char *name;
        std::size_t before;
        std::size_t after;
    };
    const ResizeCase cases[] = {
        {"empty to large", 0, 3'000'000},          {"small to large", 1000, 3'000'000},
        {"large to larger", 2'500'000, 4'000'000}, {"small to small", 10, 100},
        {"large to smaller", 3'000'000, 1000},
    };
    using Entry = std::array<float, 3>;
    const Entry kept{1.5f, -2.0f, 3.25f};
    const Entry filled{1.0f, 1.0f, 1.0f};
    for (const ResizeCase &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Entry> array(c.before, kept);
        resizeLarge(array, c.after, filled);
        ASSERT_EQ(array.size(), c.after);
        const auto keptCount = std::ptrdiff_t(std::min(c.before, c.after));
        EXPECT_TRUE(std::all_of(array.begin(), array.begin() + keptCount, [&](const Entry &e) { return e == kept; }));
        EXPECT_TRUE(std::all_of(array.begin() + keptCount, array.end(), [&](const Entry &e) { return e == filled; }));
    }
}

// From inside a parallelFor task nothing nests: the range is left to the task that writes it, arrays
// made one per task come out right, and the waiting thread is outside a task again afterwards.
TEST(LargeArray, InsideParallelTasksNothingNests)
{
    std::vector<unsigned char> buffer(12 * mebibyte, untouched);
    std::vector<std::vector<float>> arrays(6);
    parallelFor(arrays.size(), [&](std::size_t i) {
        if (i == 0)
            touchPagesInParallel(buffer.data(), buffer.size());
        resizeLarge(arrays[i], 3'000'000 + i, float(i));
    });
    EXPECT_FALSE(inParallelTask());
    EXPECT_TRUE(std::all_of(buffer.begin(), buffer.end(), [](unsigned char b) { return b == untouched; }));
    for (std::size_t i = 0; i < arrays.size(); ++i) {
        ASSERT_EQ(arrays[i].size(), 3'000'000 + i);
        EXPECT_TRUE(std::all_of(arrays[i].begin(), arrays[i].end(), [&](float v) { return v == float(i); }));
    }
}
