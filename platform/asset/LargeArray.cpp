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

} // namespace

void adviseHugePages(const void *data, std::size_t bytes)
{
#ifdef __linux__
    if (bytes < 4 * hugePage)
        return;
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
    if (bytes < 4 * hugePage || inParallelTask())
        return;
    // Slices end on 2 MiB boundaries, so that each huge page is touched by one worker.
    auto *first = static_cast<unsigned char *>(data);
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t firstPage = start & ~std::uintptr_t(hugePage - 1);
    const std::size_t slices = (bytes + hugePage - 1) / hugePage + 1;
    parallelFor(slices, [&](std::size_t slice) {
        const std::uintptr_t sliceStart = std::max(start, firstPage + slice * hugePage);
        const std::uintptr_t sliceEnd = std::min(start + bytes, firstPage + (slice + 1) * hugePage);
        if (sliceEnd > sliceStart)
            std::memset(first + (sliceStart - start), 0, sliceEnd - sliceStart);
    });
}

} // namespace asset
