// Runs a benchmark binary's benchmarks and prints, after the table, the ratios between pairs of
// them measured in the same run (the side under test over its floor), each beside its goal.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>
#include "bench/common/Stats.h"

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

// Keeps each benchmark's time per iteration (and its counters), one value a repetition, to
// print the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Iteration || r.error_occurred) continue;
            // The name carries the options ("BM_GameFrame/min_time:2.000").
            const std::string name = r.benchmark_name();
            const std::string base = name.substr(0, name.find('/'));
            times[base].push_back(r.GetAdjustedRealTime());
            for (const auto& [key, counter] : r.counters)
                counters[base][key].push_back(counter.value);
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, std::vector<double>> times;
    std::map<std::string, std::map<std::string, std::vector<double>>> counters;
};

// benchmark's own main, then the ratios; returns the process status. With
// --benchmark_repetitions=N each ratio is the median of the N repetitions' ratios (the k-th
// repetition of one side over the k-th of the other), printed with their range.
inline int runWithRatios(int argc, char** argv, const std::vector<Ratio>& ratios) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const Ratio& r : ratios) {
        std::vector<double> a, b;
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
        std::vector<double> each;
        for (size_t k = 0; k < a.size() && k < b.size(); ++k)
            if (b[k] > 0) each.push_back(a[k] / b[k]);
        if (each.empty()) continue;
        const double ratio = median(each);
        if (r.goal > 0)
            std::printf("%s: %.3f (goal: at most %.2f) %s", r.what.c_str(), ratio, r.goal,
                        ratio <= r.goal ? "ok" : "ABOVE THE GOAL");
        else
            std::printf("%s: %.3f (no goal)", r.what.c_str(), ratio);
        if (each.size() > 1)
            std::printf(", median of %zu repetitions, %.3f to %.3f", each.size(),
                        *std::min_element(each.begin(), each.end()),
                        *std::max_element(each.begin(), each.end()));
        std::printf("\n");
    }
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench
