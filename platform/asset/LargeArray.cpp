#include "platform/asset/LargeArray.h"

#include <cstdint>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace asset {

void adviseHugePages(const void *data, std::size_t bytes)
{
#ifdef __linux__
    constexpr std::uintptr_t hugePage = std::uintptr_t(2) << 20;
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

} // namespace asset
