// The program as the system starts it. Where the kernel backs memory with transparent huge pages only when
// asked (its setting "madvise"), it has the C library ask for them for its large allocations, through the
// tunable "glibc.malloc.hugetlb=1", which the library reads only as a process starts; then it becomes the
// program. A software GL driver zero-fills every texture and buffer it allocates: each first touch of that
// memory then faults in 2 MiB rather than 4 KiB. It links the C library alone, so that it costs next to
// nothing before the program's own start.

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

namespace {

constexpr const char *tunablesVariable = "GLIBC_TUNABLES";
constexpr const char *hugePagesTunable = "glibc.malloc.hugetlb";

bool hugePagesOnRequestOnly()
{
    std::ifstream setting("/sys/kernel/mm/transparent_hugepage/enabled");
    const std::string modes((std::istreambuf_iterator<char>(setting)), std::istreambuf_iterator<char>());
    return modes.find("[madvise]") != std::string::npos;
}

void askForHugePages()
{
    const char *tunables = std::getenv(tunablesVariable);
    const std::string current = tunables ? tunables : "";
    if (current.find(hugePagesTunable) != std::string::npos || !hugePagesOnRequestOnly())
        return;
    const std::string wanted = (current.empty() ? "" : current + ':') + hugePagesTunable + "=1";
    setenv(tunablesVariable, wanted.c_str(), 1);
}

// The program: beside the launcher in the build, in the folder of helper programs once installed.
std::string program()
{
    char self[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0)
        return {};
    const std::string path(self, std::size_t(length));
    const std::string folder = path.substr(0, path.rfind('/') + 1);
    for (const std::string &candidate :
         {folder + PELMOX_PROGRAM_NAME, folder + PELMOX_PROGRAM_FROM_LAUNCHER + '/' + PELMOX_PROGRAM_NAME})
        if (access(candidate.c_str(), X_OK) == 0)
            return candidate;
    return {};
}

} // namespace

int main(int, char **argv)
{
    askForHugePages();
    const std::string path = program();
    if (path.empty()) {
        std::fprintf(stderr, "The program %s is missing beside its launcher.\n", PELMOX_PROGRAM_NAME);
        return 127;
    }
    execv(path.c_str(), argv);
    std::fprintf(stderr, "Cannot start %s: %s\n", path.c_str(), std::strerror(errno));
    return 126;
}
