// What saving costs a frame: a busy play (the finger swinging the bat, balls bowled, the stumps
// away so that it never ends) with a full leaderboard in the store (500 entries, 2000 keys),
// run in blocks of 300 frames that alternate between saving every 30 frames (the energy and
// its stamp, as the game does) and not saving at all, so that both sides share the machine's
// moments. Every frame is timed; the 99th percentile of each side and their ratio are the
// counters. Headless and drawn (offscreen, as in the window), and headless with every thread
// of the process pinned to one core (as on a phone, where the writer competes with the frame
// for a core), with a fresh store beside the full one. Goal: the ratio at most 1.05.
#include <benchmark/benchmark.h>

#include <dirent.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "GameLayer.h"
#include "GameManager.h"
#include "SettingsKeys.h"
#include "bench/common/Ratio.h"
#include "bench/common/ReturningPlayerGame.h"
#include "engine/SettingsStore.h"

namespace {

using bench::percentile;

constexpr int kBlock = 300;
constexpr int kSaveEvery = 30;

// Every thread of this process on the cores of `set`; false when one of them could not be.
bool pinAllThreads(const cpu_set_t& set) {
    DIR* tasks = ::opendir("/proc/self/task");
    if (!tasks) return false;
    bool ok = true;
    while (const dirent* e = ::readdir(tasks)) {
        if (e->d_name[0] == '.') continue;
        const pid_t tid = pid_t(std::atol(e->d_name));
        ok = ::sched_setaffinity(tid, sizeof set, &set) == 0 && ok;
    }
    ::closedir(tasks);
    return ok;
}

// While it lives, every thread of the process runs on one core (the one the calling thread is
// on), and so does every thread started meanwhile (the settings writer among them).
class OneCore {
  public:
    OneCore() {
        ok_ = ::sched_getaffinity(0, sizeof before_, &before_) == 0;
        cpu_set_t one;
        CPU_ZERO(&one);
        const int cpu = ::sched_getcpu();
        CPU_SET(cpu < 0 ? 0 : cpu, &one);
        ok_ = ok_ && pinAllThreads(one);
    }
    ~OneCore() { pinAllThreads(before_); }
    bool ok() const { return ok_; }

  private:
    cpu_set_t before_;
    bool ok_ = false;
};

class SavingPlay {
  public:
    SavingPlay(bool drawn, int entries) : game_(11, "crease-bench-saves", drawn) {
        layer_ = game_.layer;
        if (!layer_) return;
        engine::SettingsStore& store = engine::SettingsStore::getInstance();
        store.beginBatch();
        for (int i = 0; i < entries; ++i) {
            const std::string n = std::to_string(i);
            store.setStringForKey(leaderboardKey(LeaderboardField::NAME, i), "Player " + n);
            store.setStringForKey(leaderboardKey(LeaderboardField::RANK, i), n);
            store.setStringForKey(leaderboardKey(LeaderboardField::IMAGE, i),
                                  "https://example.org/p/" + n + ".png");
            store.setIntegerForKey(leaderboardKey(LeaderboardField::SCORE, i), 100000 - i);
        }
        store.endBatch();
        store.sync();
        layer_->NewGameClicked(nullptr);
        game_.frames(31);
        for (engine::Sprite* s : {layer_->stumpFront, layer_->stumpMiddle, layer_->stumpBack})
            if (s) s->setVisible(false);
        // The balls are bowled here, never by the game: a delivery of its own may offer a
        // power-up, and the no-stumps kind brings the stumps back when it runs out, so that a
        // ball on them ends the play and every later frame would step nothing.
        layer_->framesToNextBall = 1 << 30;
        game_.line("down 700 400");
        game_.frames(60);
        // The saves run inside the frame, as the game's own do.
        layer_->schedule(
            [this](float) {
                if (!saving_ || ++frame_ % kSaveEvery != 0) return;
                GameManager* gm = GameManager::GetGM();
                gm->setGameDataDouble(settings::CURRENT_FUEL.name, double(frame_ % 100));
                gm->setGameDataDouble(settings::FUEL_TIME.name, 28333333.0 + frame_);
            },
            0, "benchSaves");
    }
    bool ok() const { return layer_ && layer_->mouseJoint; }

    // One block of frames, each timed; the finger keeps moving and balls keep coming.
    void block(bool saving, std::vector<double>& micros) {
        saving_ = saving;
        for (int i = 0; i < kBlock; ++i) {
            ++beat_;
            const float angle = float(beat_) * 0.15f;
            game_.line("move " + std::to_string(700 + 150 * std::cos(angle)) + " " +
                       std::to_string(380 + 150 * std::sin(angle)));
            while (layer_->balls.size() < 5) layer_->throwBall(beat_ % 3 == 0 ? 3 : 0);
            const unsigned long steps = layer_->physicsSteps;
            const auto start = std::chrono::steady_clock::now();
            game_.frames(1);
            const auto end = std::chrono::steady_clock::now();
            micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
            stalled_ = stalled_ || layer_->physicsSteps == steps;
        }
        saving_ = false;
    }
    long writes() const { return engine::SettingsStore::getInstance().writeCount(); }
    // Whether a frame stepped nothing (the play ended): its time would pass for a fast frame.
    bool stalled() const { return stalled_; }

  private:
    bench::ReturningPlayerGame game_;
    GameLayer* layer_ = nullptr;
    bool saving_ = false;
    bool stalled_ = false;
    long frame_ = 0;
    long beat_ = 0;
};

// `entries`: leaderboard entries in the store (four keys each); `oneCore`: every thread pinned
// to one core from the start of the play.
void run(benchmark::State& state, bool drawn, int entries = 500, bool oneCore = false) {
    std::unique_ptr<OneCore> pinned;
    if (oneCore) {
        pinned = std::make_unique<OneCore>();
        if (!pinned->ok()) {
            state.SkipWithError("cannot pin the threads to one core");
            return;
        }
    }
    // (The threads the session starts take the core of the thread that starts them.)
    SavingPlay play(drawn, entries);
    if (!play.ok()) {
        state.SkipWithError("no busy play");
        return;
    }
    std::vector<double> with, without;
    const long writesBefore = play.writes();
    for (auto _ : state) {
        play.block(true, with);
        play.block(false, without);
    }
    if (play.stalled()) {
        state.SkipWithError("the play stopped: a frame took no physics step");
        return;
    }
    const double p99With = percentile(with, 0.99), p99Without = percentile(without, 0.99);
    state.counters["p99_saving_us"] = p99With;
    state.counters["p99_plain_us"] = p99Without;
    state.counters["median_saving_us"] = percentile(with, 0.5);
    state.counters["median_plain_us"] = percentile(without, 0.5);
    state.counters["files_written"] = double(play.writes() - writesBefore);
    state.counters["frames"] = double(with.size() + without.size());
}

void BM_HeadlessSavingEvery30Frames(benchmark::State& state) {
    run(state, false);
}
BENCHMARK(BM_HeadlessSavingEvery30Frames)->Unit(benchmark::kMillisecond)->MinTime(4.0);

void BM_DrawnSavingEvery30Frames(benchmark::State& state) {
    run(state, true);
}
BENCHMARK(BM_DrawnSavingEvery30Frames)->Unit(benchmark::kMillisecond)->MinTime(8.0);

void BM_OneCoreSavingEvery30Frames(benchmark::State& state) {
    run(state, false, 500, true);
}
BENCHMARK(BM_OneCoreSavingEvery30Frames)->Unit(benchmark::kMillisecond)->MinTime(4.0);

void BM_OneCoreFreshStoreSavingEvery30Frames(benchmark::State& state) {
    run(state, false, 0, true);
}
BENCHMARK(BM_OneCoreFreshStoreSavingEvery30Frames)->Unit(benchmark::kMillisecond)->MinTime(4.0);

}  // namespace

int main(int argc, char** argv) {
    return bench::runWithRatios(
        argc, argv,
        {{"BM_HeadlessSavingEvery30Frames", "BM_HeadlessSavingEvery30Frames", 1.05,
          "headless frame p99, saving every 30 frames / not saving", "p99_saving_us",
          "p99_plain_us"},
         {"BM_DrawnSavingEvery30Frames", "BM_DrawnSavingEvery30Frames", 1.05,
          "drawn frame p99, saving every 30 frames / not saving", "p99_saving_us", "p99_plain_us"},
         {"BM_OneCoreSavingEvery30Frames", "BM_OneCoreSavingEvery30Frames", 1.05,
          "one core, 2000 keys: frame p99, saving every 30 frames / not saving", "p99_saving_us",
          "p99_plain_us"},
         {"BM_OneCoreFreshStoreSavingEvery30Frames", "BM_OneCoreFreshStoreSavingEvery30Frames",
          1.05, "one core, fresh store: frame p99, saving every 30 frames / not saving",
          "p99_saving_us", "p99_plain_us"}});
}
