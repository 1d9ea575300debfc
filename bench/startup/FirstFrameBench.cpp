// Start-up: from starting the process to its first frame, the game beside the least SDL
// program (MinimalSdl.cpp) on the same video driver. Each iteration starts a fresh process, so
// the dynamic loading of every library counts too.
//   - window: until the process writes "first frame presented" on stderr (the game writes it
//     at its first present); then it is killed;
//   - headless: until the process has run one frame and exited (the game with --frames 1).
// The game gets an empty data folder for each run. The two programs take turns, so that both
// meet the same moments of a shared machine; the ratio is of their medians. Goal: at most 1.5
// times the floor, in both.
// Without a display, run it with SDL_VIDEODRIVER=offscreen (both sides use it).
#include <benchmark/benchmark.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "bench/common/Ratio.h"

extern char** environ;

namespace {

// Runs `argv`; returns the seconds until `marker` appears on its stderr (then kills it), or,
// with no marker, until it exits. Negative when it failed.
double timeToMarker(const std::vector<std::string>& args, const char* marker) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    if (spawned != 0) {
        ::close(pipeFds[0]);
        return -1;
    }
    std::string seen;
    char buffer[4096];
    double seconds = -1;
    for (;;) {
        const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
        if (n <= 0) break;
        seen.append(buffer, size_t(n));
        if (marker && seen.find(marker) != std::string::npos) {
            seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            ::kill(child, SIGKILL);
            break;
        }
    }
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!marker && WIFEXITED(status) && WEXITSTATUS(status) == 0)
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return seconds;
}

std::string freshFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "crease-bench-start-XXXXXX").string();
    return ::mkdtemp(pattern.data()) ? pattern : std::string();
}

// Starts `args` once (with a fresh data folder when `dataFolder`); the seconds to its first
// frame, or negative when it failed.
double launch(const std::vector<std::string>& args, const char* marker, bool dataFolder) {
    std::vector<std::string> run = args;
    std::string folder;
    if (dataFolder) {
        folder = freshFolder();
        run.push_back("--data-dir");
        run.push_back(folder);
    }
    const double seconds = timeToMarker(run, marker);
    if (!folder.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    return seconds;
}

// Each iteration starts the game and the least SDL program one after the other, taking turns
// at going first, so that both meet the same moments of a shared machine. The counters are the
// medians of each side, in milliseconds; an iteration's time is the pair's.
void alternate(benchmark::State& state, const std::vector<std::string>& game,
               const std::vector<std::string>& minimal, const char* marker) {
    std::vector<double> gameSeconds, minimalSeconds;
    bool gameFirst = true;
    for (auto _ : state) {
        double g = 0, m = 0;
        if (gameFirst) {
            g = launch(game, marker, true);
            m = launch(minimal, marker, false);
        } else {
            m = launch(minimal, marker, false);
            g = launch(game, marker, true);
        }
        gameFirst = !gameFirst;
        if (g < 0 || m < 0) {
            state.SkipWithError(("no first frame from " + (g < 0 ? game : minimal)[0]).c_str());
            return;
        }
        gameSeconds.push_back(g);
        minimalSeconds.push_back(m);
        state.SetIterationTime(g + m);
    }
    state.counters["game_ms"] = bench::median(gameSeconds) * 1000;
    state.counters["minimal_ms"] = bench::median(minimalSeconds) * 1000;
}

const char* const MARKER = "first frame presented";

void BM_WindowFirstFrame(benchmark::State& state) {
    alternate(state, {CREASE_EXE, "--window", "1136x640"}, {MINIMAL_SDL_EXE}, MARKER);
}
void BM_HeadlessFirstFrame(benchmark::State& state) {
    alternate(state, {CREASE_EXE, "--headless", "--frames", "1"}, {MINIMAL_SDL_EXE, "--headless"},
              nullptr);
}

BENCHMARK(BM_WindowFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_HeadlessFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace

int main(int argc, char** argv) {
    return bench::runWithRatios(
        argc, argv,
        {{"BM_WindowFirstFrame", "BM_WindowFirstFrame", 1.5,
          "window first frame, game / minimal SDL program (medians)", "game_ms", "minimal_ms"},
         {"BM_HeadlessFirstFrame", "BM_HeadlessFirstFrame", 1.5,
          "headless first frame, game / minimal SDL program (medians)", "game_ms", "minimal_ms"}});
}
