// Start-up: from starting the process to its first frame, the game beside the least programs
// that show the same first frame. Each iteration starts a fresh process for each, so the
// dynamic loading of every library counts too.
//   - window: until the process writes "first frame presented" on stderr (the game writes it
//     at its first present); then it is killed. The floor is a window and its own surface,
//     filled and updated (MinimalSdl.cpp, no renderer); for the record, the same window with
//     the accelerated renderer the game asks for, and a window made for OpenGL showing its own
//     surface (what the game's window does up to its first frame).
//   - headless: until the process has run one frame and exited (the game with --frames 1),
//     on a data folder holding a returning player's settings file. The floor is a C++ program
//     that links Box2D, reads that file and steps a world once (MinimalHeadless.cpp); an SDL
//     program with an offscreen surface is timed too, for the record.
// The programs take turns, each going first in turn, so that all meet the same moments of a
// shared machine; each ratio is of medians. Goal: at most 1.5 times the floor in the window,
// at most 2 headless.
// Without a display, run it under a virtual X display (xvfb-run), where each window is an X
// window that is mapped and drawn, or with SDL_VIDEODRIVER=offscreen, where no window is shown
// at all (every side uses it); the video driver is printed first.
#include <benchmark/benchmark.h>

#include <algorithm>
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

// The settings a returning player leaves (written once by the game itself); empty: none.
std::string g_settings;

// Starts `args` once, with a fresh data folder holding `g_settings` appended as `folderOption`
// (as an option "--data-dir FOLDER", or as the bare folder), or none when `folderOption` is
// null; the seconds to its first frame, or negative when it failed.
double launch(const std::vector<std::string>& args, const char* marker, const char* folderOption) {
    std::vector<std::string> run = args;
    std::string folder;
    if (folderOption) {
        folder = freshFolder();
        if (!g_settings.empty()) std::filesystem::copy_file(g_settings, folder + "/settings");
        if (*folderOption) run.push_back(folderOption);
        run.push_back(folder);
    }
    const double seconds = timeToMarker(run, marker);
    if (!folder.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    return seconds;
}

struct Program {
    std::vector<std::string> args;
    const char* folderOption;  // see launch
    std::string counter;       // its median's name, in milliseconds
};

// Each iteration starts every program once, the first of the last iteration going last, so
// that all meet the same moments of a shared machine. The counters are the medians of each,
// in milliseconds; an iteration's time is the sum.
void alternate(benchmark::State& state, const std::vector<Program>& programs, const char* marker) {
    std::vector<std::vector<double>> seconds(programs.size());
    size_t first = 0;
    for (auto _ : state) {
        double sum = 0;
        for (size_t k = 0; k < programs.size(); ++k) {
            const size_t i = (first + k) % programs.size();
            const double t = launch(programs[i].args, marker, programs[i].folderOption);
            if (t < 0) {
                state.SkipWithError(("no first frame from " + programs[i].args[0]).c_str());
                return;
            }
            seconds[i].push_back(t);
            sum += t;
        }
        first = (first + 1) % programs.size();
        state.SetIterationTime(sum);
    }
    for (size_t i = 0; i < programs.size(); ++i)
        state.counters[programs[i].counter] = bench::median(seconds[i]) * 1000;
    // The first program over each other one, round by round (the rounds pair them in time).
    for (size_t i = 1; i < programs.size(); ++i) {
        std::vector<double> ratios;
        for (size_t k = 0; k < seconds[0].size() && k < seconds[i].size(); ++k)
            ratios.push_back(seconds[0][k] / seconds[i][k]);
        if (ratios.empty()) continue;
        std::sort(ratios.begin(), ratios.end());
        std::printf("%s / %s, round by round: median %.3f (%.3f to %.3f)\n",
                    programs[0].counter.c_str(), programs[i].counter.c_str(), bench::median(ratios),
                    ratios.front(), ratios.back());
    }
}

const char* const MARKER = "first frame presented";

void BM_WindowFirstFrame(benchmark::State& state) {
    alternate(state,
              {{{CREASE_EXE, "--window", "1136x640"}, "--data-dir", "game_ms"},
               {{MINIMAL_SDL_EXE}, nullptr, "surface_ms"},
               {{MINIMAL_SDL_EXE, "--renderer"}, nullptr, "renderer_ms"},
               {{MINIMAL_SDL_EXE, "--opengl-surface"}, nullptr, "opengl_surface_ms"}},
              MARKER);
}
void BM_HeadlessFirstFrame(benchmark::State& state) {
    alternate(state,
              {{{CREASE_EXE, "--headless", "--frames", "1"}, "--data-dir", "game_ms"},
               {{MINIMAL_HEADLESS_EXE}, "", "box2d_ms"},
               {{MINIMAL_SDL_EXE, "--headless"}, nullptr, "sdl_ms"}},
              nullptr);
}

BENCHMARK(BM_WindowFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_HeadlessFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace

int main(int argc, char** argv) {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    const char* display = std::getenv("DISPLAY");
    if (driver && *driver)
        std::printf("video driver: %s\n", driver);
    else if (display && *display)
        std::printf("video driver: SDL's first choice, X display %s\n", display);
    else
        std::printf("video driver: SDL's first choice (no DISPLAY)\n");
    // A returning player's settings file, left by the game itself.
    const std::string folder = freshFolder();
    if (!folder.empty() &&
        launch({CREASE_EXE, "--headless", "--frames", "400", "--data-dir", folder}, nullptr,
               nullptr) >= 0 &&
        std::filesystem::exists(folder + "/settings")) {
        g_settings = freshFolder() + "/settings";
        std::filesystem::copy_file(folder + "/settings", g_settings);
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    if (g_settings.empty()) std::fprintf(stderr, "no settings file: the folders stay empty\n");
    const int status = bench::runWithRatios(
        argc, argv,
        {{"BM_WindowFirstFrame", "BM_WindowFirstFrame", 1.5,
          "window first frame, game / window surface (medians)", "game_ms", "surface_ms"},
         {"BM_WindowFirstFrame", "BM_WindowFirstFrame", 0,
          "window first frame, game / same accelerated renderer (medians)", "game_ms",
          "renderer_ms"},
         {"BM_WindowFirstFrame", "BM_WindowFirstFrame", 0,
          "window first frame, game / window made for OpenGL, its own surface (medians)", "game_ms",
          "opengl_surface_ms"},
         {"BM_HeadlessFirstFrame", "BM_HeadlessFirstFrame", 2.0,
          "headless first frame, game / Box2D program reading the settings (medians)", "game_ms",
          "box2d_ms"},
         {"BM_HeadlessFirstFrame", "BM_HeadlessFirstFrame", 0,
          "headless first frame, game / offscreen SDL program (medians)", "game_ms", "sdl_ms"}});
    if (!g_settings.empty())
        std::filesystem::remove_all(std::filesystem::path(g_settings).parent_path(), ignored);
    return status;
}
