// The program as the system starts it: it sets the C library's start-up tunables the program runs with
// (HugePages.h), then becomes the program. It links the C library alone, so that it costs next to nothing before
// the program's own start.

#include "HugePages.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <unistd.h>

namespace {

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
    if (const std::optional<std::string> tunables = huge_pages::tunables(std::getenv(huge_pages::tunablesVariable)))
        setenv(huge_pages::tunablesVariable, tunables->c_str(), 1);
    const std::string path = program();
    if (path.empty()) {
        std::fprintf(stderr, "The program %s is missing beside its launcher.\n", PELMOX_PROGRAM_NAME);
        return 127;
    }
    execv(path.c_str(), argv);
    std::fprintf(stderr, "Cannot start %s: %s\n", path.c_str(), std::strerror(errno));
    return 126;
}
