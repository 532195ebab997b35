#pragma once

// The C library's start-up tunables the program runs with. Where the kernel backs memory with transparent huge
// pages only when asked (its setting "madvise"), the C library is told to ask for them for its large allocations
// ("glibc.malloc.hugetlb=1"): a software GL driver zero-fills every texture and buffer it allocates, and each first
// touch of that memory then faults in 2 MiB rather than 4 KiB. The library reads the tunables only as a process
// starts, so they are set for the process to come. Standard C++ alone, for the launcher.

#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace huge_pages {

inline constexpr const char *tunablesVariable = "GLIBC_TUNABLES";

// The value the tunables variable needs, given its value now (null when unset); nothing where it needs no change.
inline std::optional<std::string> tunables(const char *current)
{
    constexpr const char *tunable = "glibc.malloc.hugetlb";
    const std::string now = current ? current : "";
    if (now.find(tunable) != std::string::npos)
        return std::nullopt;
    std::ifstream setting("/sys/kernel/mm/transparent_hugepage/enabled");
    const std::string modes((std::istreambuf_iterator<char>(setting)), std::istreambuf_iterator<char>());
    if (modes.find("[madvise]") == std::string::npos)
        return std::nullopt;
    return (now.empty() ? "" : now + ':') + tunable + "=1";
}

} // namespace huge_pages
