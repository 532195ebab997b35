#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Benchmarks that measure what a user waits for run the measured work in a fresh process: the
// benchmark binary starts itself again with arguments that name one job, the child does it and
// prints named figures, and the parent reads them. Nothing is warm in the child but the page cache.
// Outside tools are started and measured the same way.
namespace bench {

// Resident memory of this process now and at its peak (VmRSS, VmHWM), in bytes.
std::size_t residentBytes();
std::size_t peakResidentBytes();
// Minor page faults of this process so far (all threads): each fresh page touched is one.
std::size_t minorFaults();

// A program run as a child, measured from outside: wall time from start to exit and the peak resident
// memory the kernel accounted to it (the rusage of the waited child), with its standard output.
struct ProcessRun {
    bool ok = false; // started and exited with status 0
    double milliseconds = 0;
    double peakBytes = 0;
    std::string output;

    // A figure the child printed with `printFigure`; NaN when it did not.
    double figure(const std::string &name) const;
};

// environment: NAME=value entries added to (or replacing those of) this process's environment.
ProcessRun runProcess(const std::string &program, const std::vector<std::string> &arguments,
                      const std::vector<std::string> &environment = {});

// How a child of this benchmark binary starts: plainly, or as the program's launcher starts the program (with the
// C library's start-up tunables it sets, app/HugePages.h).
enum class Start { plain, asTheProgram };
// This benchmark binary itself, started again.
ProcessRun runSelf(const std::vector<std::string> &arguments, Start start = Start::plain);

void printFigure(const char *name, double value);

// The middle of the figures of several runs (the upper one of an even count); NaN for none.
double median(std::vector<double> values);

} // namespace bench
