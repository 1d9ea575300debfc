// The headless game's start, from the settings file on disk to the main menu with its score
// board drawn, on a data folder whose leaderboard holds a 1 MB name without spaces, beside
// the same start on a folder with no names at all, in the same run. The host stores such a
// name and every start reads and lays it out again; the goal is a ratio of about 1.
// A regression guard, not a floor: both sides run the game's own start, and the ratio only
// says that a long stored name adds nothing to it (the start's own price is bench_first_frame's).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "GameLayer.h"
#include "bench/common/Ratio.h"
#include "desktop/Session.h"
#include "support/GameLadder.h"
#include "support/HeadlessGame.h"
#include "support/TempDir.h"

namespace {

class DataFolder {
  public:
    // A folder left by one session of a returning player, with `lines` run before its first
    // frame.
    explicit DataFolder(const std::vector<std::string>& lines) : folder_("crease-startup") {
        desktop::Session session(options());
        for (const std::string& line : lines) {
            std::string error;
            if (!session.runLine(line, error)) {
                std::fprintf(stderr, "%.60s: %s\n", line.c_str(), error.c_str());
                std::exit(2);
            }
        }
        session.runFrames(support::kFramesToGame);
    }
    desktop::SessionOptions options() const {
        return support::sessionOptions(folder_.path(), support::kEpoch, 3);
    }

  private:
    support::TempDir folder_;
};

std::vector<std::string> returningPlayer(const std::string& name) {
    std::vector<std::string> lines = support::returningPlayer();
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
        session.runFrames(support::kFramesToGame);
        GameLayer* layer = session.gameLayer();
        if (!layer || !layer->targetNameLabel) {
            state.SkipWithError("the game scene did not come up");
            return;
        }
        // The board shows the name's head (the label lays out no more than that).
        if (nameBytes > 0 && layer->targetNameLabel->getString().rfind("MMMM", 0) != 0) {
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

}  // namespace

int main(int argc, char** argv) {
    DataFolder empty(returningPlayer(""));
    DataFolder named(returningPlayer(std::string(kNameBytes, 'M')));
    g_empty = &empty;
    g_named = &named;
    // The name is read, unescaped and kept once; it must not make the start measurably slower.
    const int status =
        bench::runWithRatios(argc, argv,
                             {{"BM_StartMegabyteName", "BM_StartEmptyStore", 1.10,
                               "regression guard: start with a 1 MB name / start with no names"}});
    g_empty = g_named = nullptr;
    return status;
}
