#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace bench {

// Keeps the real time per iteration of every benchmark (the median over repetitions when there are
// some) to print ratios once all have run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            const std::string &name = run.run_name.function_name;
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                medians[name] = run.GetAdjustedRealTime();
            else if (run.run_type == Run::RT_Iteration)
                seconds[name] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    // In the benchmark's time unit; 0 when it did not run.
    double time(const std::string &name) const
    {
        if (const auto m = medians.find(name); m != medians.end())
            return m->second;
        const auto s = seconds.find(name);
        return s == seconds.end() ? 0 : s->second;
    }

private:
    std::map<std::string, double> seconds;
    std::map<std::string, double> medians;
};

} // namespace bench
