// The headless game's start, from the settings file on disk to the main menu with its score
// board drawn, on a data folder whose leaderboard holds a 1 MB name without spaces, beside
// the same start on a folder with no names at all, in the same run. The host stores such a
// name and every start reads and lays it out again; the goal is a ratio of about 1.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "GameLayer.h"
#include "desktop/Session.h"

namespace {

// Frames from the splash scene to a settled main menu.
constexpr int kStartFrames = 40;

class DataFolder {
  public:
    // A folder left by one session of a returning player, with `lines` run before its first
    // frame.
    explicit DataFolder(const std::vector<std::string>& lines) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "crease-startup-XXXXXX").string();
        if (mkdtemp(pattern.data())) path = pattern;
        desktop::Session session(options());
        for (const std::string& line : lines) {
            std::string error;
            if (!session.runLine(line, error)) {
                std::fprintf(stderr, "%.60s: %s\n", line.c_str(), error.c_str());
                std::exit(2);
            }
        }
        session.runFrames(kStartFrames);
    }
    ~DataFolder() {
        std::error_code ignored;
        if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
    desktop::SessionOptions options() const {
        desktop::SessionOptions o;
        o.headless = true;
        o.seed = 3;
        o.dataDir = path;
        o.clockEpoch = 1699999980;
        o.resourceDir = CREASE_RESOURCE_DIR;
        return o;
    }
    std::string path;
};

std::vector<std::string> returningPlayer(const std::string& name) {
    std::vector<std::string> lines = {"store bool firsttime true", "store int helpShownforDay 1"};
    if (name.empty()) return lines;
    lines.insert(lines.end(),
                 {"store int NEXTARRAYSIZE 2", "store string NAME0 " + name, "store string RANK0 1",
                  "store int SCORE0 20", "store string NAME1 You", "store string RANK1 2",
                  "store int SCORE1 0"});
    return lines;
}

void start(benchmark::State& state, const DataFolder& folder, size_t nameBytes) {
    for (auto _ : state) {
        desktop::Session session(folder.options());
        session.runFrames(kStartFrames);
        GameLayer* layer = session.gameLayer();
        if (!layer || !layer->targetNameLabel) {
            state.SkipWithError("the game scene did not come up");
            return;
        }
        if (nameBytes > 0 && layer->targetNameLabel->getString().size() != nameBytes) {
            state.SkipWithError("the stored name did not reach the score board");
            return;
        }
        benchmark::DoNotOptimize(layer->targetNameLabel->getLines());
    }
}

constexpr size_t kNameBytes = 1 << 20;
DataFolder* g_empty = nullptr;
DataFolder* g_named = nullptr;

void BM_StartEmptyStore(benchmark::State& state) {
    start(state, *g_empty, 0);
}
void BM_StartMegabyteName(benchmark::State& state) {
    start(state, *g_named, kNameBytes);
}

BENCHMARK(BM_StartEmptyStore)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_StartMegabyteName)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Keeps each benchmark's time per iteration to print their ratio.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Iteration || r.error_occurred) continue;
            const std::string name = r.benchmark_name();
            times[name.substr(0, name.find('/'))] = r.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    DataFolder empty(returningPlayer(""));
    DataFolder named(returningPlayer(std::string(kNameBytes, 'M')));
    g_empty = &empty;
    g_named = &named;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto a = reporter.times.find("BM_StartMegabyteName");
    const auto b = reporter.times.find("BM_StartEmptyStore");
    if (a != reporter.times.end() && b != reporter.times.end() && b->second > 0) {
        std::printf("start with a 1 MB name / start with no names: %.3f (goal: about 1)\n",
                    a->second / b->second);
    }
    g_empty = g_named = nullptr;
    benchmark::Shutdown();
    return 0;
}
