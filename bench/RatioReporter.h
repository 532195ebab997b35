#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace bench {

// Keeps the real and the CPU time per iteration of every benchmark (the medians over repetitions
// when there are some) to print ratios once all have run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    struct Times {
        double real = 0;
        double cpu = 0;
    };

    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            const std::string &name = run.run_name.function_name;
            const Times times{run.GetAdjustedRealTime(), run.GetAdjustedCPUTime()};
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                medians[name] = times;
            else if (run.run_type == Run::RT_Iteration)
                lastRuns[name] = times;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    // In the benchmark's time unit; zeros when it did not run.
    Times times(const std::string &name) const
    {
        if (const auto m = medians.find(name); m != medians.end())
            return m->second;
        const auto s = lastRuns.find(name);
        return s == lastRuns.end() ? Times{} : s->second;
    }
    double time(const std::string &name) const { return times(name).real; }

private:
    std::map<std::string, Times> lastRuns;
    std::map<std::string, Times> medians;
};

} // namespace bench
