// The price of a settings write on the caller's thread: the setter hands the change to the
// store's writer thread, which writes the whole file; the caller's cost must not grow with the
// number of keys (the host stores 4 per leaderboard entry, up to 500 entries).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/SettingsStore.h"

namespace {

std::string scratchFile() {
    std::string pattern = (std::filesystem::temp_directory_path() / "crease-bench-XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    const char* dir = ::mkdtemp(buffer.data());
    return std::string(dir ? dir : ".") + "/settings.txt";
}

void BM_SetIntegerWithKeys(benchmark::State& state) {
    const std::string path = scratchFile();
    engine::SettingsStore store;
    store.open(path);
    store.beginBatch();
    for (int i = 0; i < state.range(0) / 4; ++i) {
        const std::string n = std::to_string(i);
        store.setStringForKey("NAME" + n, "Player " + n);
        store.setStringForKey("RANK" + n, n);
        store.setStringForKey("IMAGE" + n, "https://example.org/p/" + n + ".png");
        store.setIntegerForKey("SCORE" + n, 1000 - i);
    }
    store.endBatch();
    int value = 0;
    for (auto _ : state) store.setIntegerForKey("currentFuel", ++value);
    store.close();
    ::unlink(path.c_str());
    ::unlink((path + ".lock").c_str());
    ::rmdir(path.substr(0, path.rfind('/')).c_str());
    state.SetLabel(std::to_string(state.range(0)) + " keys");
}

}  // namespace

BENCHMARK(BM_SetIntegerWithKeys)->Arg(20)->Arg(2000)->Unit(benchmark::kMicrosecond);
