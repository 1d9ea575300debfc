// What exact rounding costs. The game links the Box2D built here, static and compiled without
// floating-point contraction, like the rest of the game; the floor is the same game linked to
// Debian's prebuilt shared Box2D, compiled with the compiler's default rounding. Both are
// bench_game (every headless frame of a long play, and the bare step of a bare copy of its
// world), built twice.
// Two copies of Box2D cannot live in one process, so this runs the two executables in turn,
// `--rounds` times each (default 5), the order swapped every round so that both meet the same
// moments of a shared machine, and prints for the game frame and for the bare step the median
// time of each side and the median of the rounds' ratios (ours over the prebuilt one). Goal: at
// most 1.05, both. A side's time is bench_game's mean frame (`game_mean_us`) and mean bare step
// (`bare_mean_us`), the median over its repetitions: real time, taken frame by frame, so that a
// busy machine moves both sides of a round alike only when they run close together (the order
// swapped every round evens the rest out).
//
//   bench_rounding [--rounds N]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>
#include "bench/common/Stats.h"

extern char** environ;

namespace {

using bench::median;

constexpr double kGoal = 1.05;

// bench_game's counters read for each side, and what they are called here.
const char* const kCounters[] = {"game_mean_us", "bare_mean_us"};
const char* const kWhat[] = {"game frame", "bare step"};

// Runs one side's benchmark; returns its counters' medians over the repetitions (microseconds),
// empty when the run failed or the benchmark stopped with an error.
std::map<std::string, double> runSide(const std::string& exe, const std::string& out) {
    std::vector<std::string> args{exe, "--benchmark_out=" + out, "--benchmark_out_format=json"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The game's log and the benchmark's context go to a file, shown only when the run fails.
    const std::string log = out + ".log";
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, log.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (spawned != 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
        std::ifstream shown(log);
        std::fprintf(stderr, "%s", std::string(std::istreambuf_iterator<char>(shown), {}).c_str());
        std::fprintf(stderr, "bench_rounding: %s failed\n", exe.c_str());
        std::remove(log.c_str());
        return {};
    }
    std::remove(log.c_str());
    std::ifstream in(out);
    const nlohmann::json report = nlohmann::json::parse(in, nullptr, false);
    std::map<std::string, double> times;
    if (report.is_discarded() || !report.contains("benchmarks")) return {};
    for (const auto& b : report["benchmarks"]) {
        if (b.value("error_occurred", false)) {
            std::fprintf(stderr, "bench_rounding: %s: %s\n", exe.c_str(),
                         b.value("error_message", std::string("error")).c_str());
            return {};
        }
        if (b.value("aggregate_name", std::string()) != "median") continue;
        for (const char* counter : kCounters)
            if (b.contains(counter)) times[counter] = b.value(counter, 0.0);
    }
    for (const char* counter : kCounters)
        if (!(times[counter] > 0)) return {};
    return times;
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = 5;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--rounds" && i + 1 < argc) {
            rounds = std::max(1, std::atoi(argv[++i]));
        } else {
            std::fprintf(stderr, "usage: bench_rounding [--rounds N]\n");
            return 2;
        }
    }
    std::string folder = (std::filesystem::temp_directory_path() / "crease-rounding-XXXXXX");
    if (!::mkdtemp(folder.data())) return 1;
    const std::string out = folder + "/run.json";

    const std::string ours = BENCH_GAME_EXE, prebuilt = BENCH_GAME_PREBUILT_EXE;
    std::map<std::string, std::vector<double>> ours_us, prebuilt_us, ratios;
    int status = 0;
    for (int round = 0; round < rounds && status == 0; ++round) {
        std::map<std::string, double> a, b;
        if (round % 2 == 0) {
            a = runSide(ours, out);
            b = runSide(prebuilt, out);
        } else {
            b = runSide(prebuilt, out);
            a = runSide(ours, out);
        }
        if (a.empty() || b.empty()) {
            status = 1;
            break;
        }
        for (const char* counter : kCounters) {
            ours_us[counter].push_back(a[counter]);
            prebuilt_us[counter].push_back(b[counter]);
            ratios[counter].push_back(a[counter] / b[counter]);
        }
        std::printf(
            "round %d (us, ours / prebuilt): game frame %.2f / %.2f, bare step %.2f / %.2f\n",
            round + 1, a[kCounters[0]], b[kCounters[0]], a[kCounters[1]], b[kCounters[1]]);
    }
    std::remove(out.c_str());
    ::rmdir(folder.c_str());
    if (status != 0) return status;

    std::printf("\nBox2D built here (static, -ffp-contract=off) beside %s\n", PREBUILT_BOX2D);
    for (int k = 0; k < 2; ++k) {
        const std::string counter = kCounters[k];
        const std::vector<double>& r = ratios[counter];
        const double ratio = median(r);
        std::printf(
            "%s: %.2f us beside %.2f us; exact rounding / prebuilt: %.3f (goal: at most %.2f) "
            "%s, median of %zu rounds, %.3f to %.3f\n",
            kWhat[k], median(ours_us[counter]), median(prebuilt_us[counter]), ratio, kGoal,
            ratio <= kGoal ? "ok" : "ABOVE THE GOAL", r.size(),
            *std::min_element(r.begin(), r.end()), *std::max_element(r.begin(), r.end()));
    }
    return 0;
}
