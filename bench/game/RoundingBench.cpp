// What exact rounding costs. The game links the Box2D built here, static and compiled without
// floating-point contraction, like the rest of the game; the floor is the same game linked to
// Debian's prebuilt shared Box2D, compiled with the compiler's default rounding. Both are
// bench_game (a busy play's headless frame, and the bare step of the same world), built twice.
// Two copies of Box2D cannot live in one process, so this runs the two executables in turn,
// `--rounds` times each (default 5), the order swapped every round so that both meet the same
// moments of a shared machine, and prints for the game frame and for the bare step the median
// time of each side and the median of the rounds' ratios (ours over the prebuilt one). Goal: at
// most 1.05, both. The ratios are of the CPU time of the measuring thread, which a busy machine
// taking the processor away (the real time then grows for either side by chance) leaves alone;
// the real times are printed beside them.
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

extern char** environ;

namespace {

constexpr double kGoal = 1.05;
const char* const kBenchmarks[] = {"BM_GameFrame", "BM_BareStep"};

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

struct Times {
    double cpu = 0, real = 0;  // microseconds an iteration
};

// Runs one side's benchmarks; returns the times of each, empty when the run failed or a
// benchmark stopped with an error.
std::map<std::string, Times> runSide(const std::string& exe, const std::string& out) {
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
    std::map<std::string, Times> times;
    if (report.is_discarded() || !report.contains("benchmarks")) return {};
    for (const auto& b : report["benchmarks"]) {
        if (b.value("error_occurred", false)) {
            std::fprintf(stderr, "bench_rounding: %s: %s\n", exe.c_str(),
                         b.value("error_message", std::string("error")).c_str());
            return {};
        }
        const std::string name = b.value("run_name", b.value("name", std::string()));
        const std::string base = name.substr(0, name.find('/'));
        if (b.value("time_unit", std::string()) != "us") return {};
        times[base] = Times{b.value("cpu_time", 0.0), b.value("real_time", 0.0)};
    }
    for (const char* name : kBenchmarks)
        if (!times.count(name)) return {};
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
    std::map<std::string, std::vector<double>> ourCpu, prebuiltCpu, ourReal, prebuiltReal, ratios;
    int status = 0;
    for (int round = 0; round < rounds && status == 0; ++round) {
        std::map<std::string, Times> a, b;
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
        for (const char* name : kBenchmarks) {
            ourCpu[name].push_back(a[name].cpu);
            prebuiltCpu[name].push_back(b[name].cpu);
            ourReal[name].push_back(a[name].real);
            prebuiltReal[name].push_back(b[name].real);
            ratios[name].push_back(a[name].cpu / b[name].cpu);
        }
        std::printf(
            "round %d (CPU us, ours / prebuilt): game frame %.2f / %.2f, bare step %.2f / "
            "%.2f\n",
            round + 1, a["BM_GameFrame"].cpu, b["BM_GameFrame"].cpu, a["BM_BareStep"].cpu,
            b["BM_BareStep"].cpu);
    }
    std::remove(out.c_str());
    ::rmdir(folder.c_str());
    if (status != 0) return status;

    std::printf("\nBox2D built here (static, -ffp-contract=off) beside %s\n", PREBUILT_BOX2D);
    const char* what[] = {"game frame", "bare step"};
    for (int k = 0; k < 2; ++k) {
        const std::string name = kBenchmarks[k];
        const std::vector<double>& r = ratios[name];
        const double ratio = median(r);
        std::printf(
            "%s: CPU %.2f us beside %.2f us (real %.2f us beside %.2f us); exact rounding "
            "/ prebuilt: %.3f (goal: at most %.2f) %s, median of %zu rounds, %.3f to "
            "%.3f\n",
            what[k], median(ourCpu[name]), median(prebuiltCpu[name]), median(ourReal[name]),
            median(prebuiltReal[name]), ratio, kGoal, ratio <= kGoal ? "ok" : "ABOVE THE GOAL",
            r.size(), *std::min_element(r.begin(), r.end()), *std::max_element(r.begin(), r.end()));
    }
    return 0;
}
