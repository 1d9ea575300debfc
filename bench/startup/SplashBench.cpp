// The loading at the end of the splash, for the record: a fresh headless game (an empty data
// folder, a first start) run frame by frame until the game scene is up, timing the slowest
// frame, which is the hand-over: the game manager loading the settings, both sprite sheets
// and the game scene built. Each iteration is a new game.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "desktop/Session.h"

namespace {

void BM_SplashHandOver(benchmark::State& state) {
    for (auto _ : state) {
        std::string folder =
            (std::filesystem::temp_directory_path() / "crease-bench-splash-XXXXXX").string();
        if (!::mkdtemp(folder.data())) {
            state.SkipWithError("no scratch folder");
            return;
        }
        double slowest = 0;
        bool up = false;
        {
            desktop::SessionOptions o;
            o.headless = true;
            o.seed = 5;
            o.dataDir = folder;
            o.clockEpoch = 1699999980;
            o.resourceDir = CREASE_RESOURCE_DIR;
            auto session = std::make_unique<desktop::Session>(o);
            for (int frame = 0; frame < 120 && !up; ++frame) {
                const auto start = std::chrono::steady_clock::now();
                session->runFrames(1);
                const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
                slowest = std::max(slowest, took.count());
                up = session->sceneName() == "game";
            }
        }
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
        if (!up) {
            state.SkipWithError("the game scene never came up");
            return;
        }
        state.SetIterationTime(slowest);
    }
}
BENCHMARK(BM_SplashHandOver)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
