// Runs a benchmark binary's benchmarks and prints, after the table, the ratios between pairs of
// them measured in the same run (the side under test over its floor), each beside its goal.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace bench {

struct Ratio {
    std::string measured, floor;  // benchmark names, without their options
    double goal;                  // the ratio must be at most this; 0: none (for the record)
    std::string what;             // how the ratio is printed
    // User counters to compare instead of the times ("" = the times): `counter` of the
    // measured benchmark over `floorCounter` (default: the same counter) of the floor one.
    std::string counter = "";
    std::string floorCounter = "";
};

// Keeps each benchmark's time per iteration (and its counters) to print the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Iteration || r.error_occurred) continue;
            // The name carries the options ("BM_GameFrame/min_time:2.000").
            const std::string name = r.benchmark_name();
            const std::string base = name.substr(0, name.find('/'));
            times[base] = r.GetAdjustedRealTime();
            for (const auto& [key, counter] : r.counters) counters[base][key] = counter.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
    std::map<std::string, std::map<std::string, double>> counters;
};

// benchmark's own main, then the ratios; returns the process status.
inline int runWithRatios(int argc, char** argv, const std::vector<Ratio>& ratios) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const Ratio& r : ratios) {
        double a = 0, b = 0;
        if (r.counter.empty()) {
            if (!reporter.times.count(r.measured) || !reporter.times.count(r.floor)) continue;
            a = reporter.times[r.measured];
            b = reporter.times[r.floor];
        } else {
            const std::string& other = r.floorCounter.empty() ? r.counter : r.floorCounter;
            if (!reporter.counters[r.measured].count(r.counter) ||
                !reporter.counters[r.floor].count(other))
                continue;
            a = reporter.counters[r.measured][r.counter];
            b = reporter.counters[r.floor][other];
        }
        if (b <= 0) continue;
        if (r.goal > 0)
            std::printf("%s: %.3f (goal: at most %.2f) %s\n", r.what.c_str(), a / b, r.goal,
                        a / b <= r.goal ? "ok" : "ABOVE THE GOAL");
        else
            std::printf("%s: %.3f (no goal)\n", r.what.c_str(), a / b);
    }
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench
