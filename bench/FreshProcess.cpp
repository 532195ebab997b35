#include "FreshProcess.h"

#include "app/HugePages.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string_view>

namespace bench {

namespace {

std::size_t statusField(const char *field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0)
            return std::size_t(std::strtoull(line.c_str() + key.size(), nullptr, 10)) * 1024;
    return 0;
}

} // namespace

std::size_t residentBytes()
{
    return statusField("VmRSS");
}
std::size_t peakResidentBytes()
{
    return statusField("VmHWM");
}

std::size_t minorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return std::size_t(usage.ru_minflt);
}

double ProcessRun::figure(const std::string &name) const
{
    std::istringstream lines(output);
    std::string line;
    const std::string key = "figure " + name + " ";
    while (std::getline(lines, line))
        if (line.rfind(key, 0) == 0)
            return std::strtod(line.c_str() + key.size(), nullptr);
    return NAN;
}

ProcessRun runProcess(const std::string &program, const std::vector<std::string> &arguments,
                      const std::vector<std::string> &environment)
{
    std::vector<char *> argv{const_cast<char *>(program.c_str())};
    for (const std::string &a : arguments)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    // Made before the fork: the child only calls exec.
    const auto replaced = [&environment](std::string_view entry) {
        const std::string_view name = entry.substr(0, entry.find('=') + 1);
        return std::any_of(environment.begin(), environment.end(),
                           [name](const std::string &e) { return std::string_view(e).starts_with(name); });
    };
    std::vector<char *> envp;
    for (char **e = environ; *e; ++e)
        if (!replaced(*e))
            envp.push_back(*e);
    for (const std::string &e : environment)
        envp.push_back(const_cast<char *>(e.c_str()));
    envp.push_back(nullptr);
    int out[2];
    ProcessRun run;
    if (pipe(out) != 0)
        return run;
    std::fflush(nullptr);
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        execvpe(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    close(out[1]);
    char buffer[4096];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
        run.output.append(buffer, std::size_t(n));
    close(out[0]);
    int status = 0;
    rusage usage{};
    if (child < 0 || wait4(child, &status, 0, &usage) != child)
        return run;
    run.milliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    run.peakBytes = double(usage.ru_maxrss) * 1024;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

ProcessRun runSelf(const std::vector<std::string> &arguments, Start start)
{
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    std::vector<std::string> environment;
    if (start == Start::asTheProgram)
        if (const auto tunables = huge_pages::tunables(std::getenv(huge_pages::tunablesVariable)))
            environment.push_back(std::string(huge_pages::tunablesVariable) + '=' + *tunables);
    return runProcess(std::string(self, n > 0 ? std::size_t(n) : 0), arguments, environment);
}

void printFigure(const char *name, double value)
{
    std::printf("figure %s %.17g\n", name, value);
    std::fflush(stdout);
}

double median(std::vector<double> values)
{
    if (values.empty())
        return NAN;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace bench
