#pragma once
// A console reporter that also keeps each benchmark's time per iteration, so that a program
// can print ratios between benchmarks of the same run after the table: the median when run
// with repetitions (with aggregates only there is nothing else), otherwise the last run.

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(OO_Tabular) {}  // no colour codes: the output goes to logs

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            const std::string name = run.run_name.str();
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                medians_[name] = run.GetAdjustedRealTime();
            else if (run.run_type == Run::RT_Iteration)
                last_[name] = run.GetAdjustedRealTime();
        }
    }

    /// The time of `name`, or 0 when it did not run.
    double Time(const std::string& name) const {
        if (auto it = medians_.find(name); it != medians_.end()) return it->second;
        if (auto it = last_.find(name); it != last_.end()) return it->second;
        return 0.0;
    }

    /// The time of a benchmark run `iterations` times with manual timing: the reporter knows
    /// a run by its full name, iteration count and timing included.
    double ManualTime(const std::string& name, int iterations) const {
        return Time(name + "/iterations:" + std::to_string(iterations) + "/manual_time");
    }

private:
    std::map<std::string, double> medians_;
    std::map<std::string, double> last_;
};
