#include "platform/asset/LargeArray.h"

#include "platform/asset/ParallelFor.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace asset {

namespace {

constexpr std::size_t hugePage = std::size_t(2) << 20;
// A small page's first touch costs as much as writing tens of kibibytes (on a virtual machine, over a
// hundred): a range of a mebibyte is worth sharing out, in slices of 64 pages.
constexpr std::size_t sharedTouch = std::size_t(1) << 20;
constexpr std::size_t touchSlice = std::size_t(256) << 10;

} // namespace

void adviseHugePages(const void *data, std::size_t bytes)
{
#ifdef __linux__
    const auto begin = (reinterpret_cast<std::uintptr_t>(data) + hugePage - 1) & ~(hugePage - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(data) + bytes) & ~(hugePage - 1);
    if (end > begin)
        madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE);
#else
    (void)data;
    (void)bytes;
#endif
}

void touchPagesInParallel(void *data, std::size_t bytes)
{
    if (bytes < sharedTouch || inParallelTask())
        return;
    // Slices end on boundaries of their size, which divides a huge page: each huge page is made by the
    // first of its slices to touch it, the others finding it there.
    auto *first = static_cast<unsigned char *>(data);
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t firstSlice = start & ~std::uintptr_t(touchSlice - 1);
    const std::size_t slices = (start + bytes - firstSlice + touchSlice - 1) / touchSlice;
    parallelFor(slices, [&](std::size_t slice) {
        const std::uintptr_t sliceStart = std::max(start, firstSlice + slice * touchSlice);
        const std::uintptr_t sliceEnd = std::min(start + bytes, firstSlice + (slice + 1) * touchSlice);
        if (sliceEnd > sliceStart)
            std::memset(first + (sliceStart - start), 0, sliceEnd - sliceStart);
    });
}

} // namespace asset
