// One headless game frame during a busy play (the batsman, the drag joint held by a finger,
// five to eight live balls), without drawing, beside the bare Box2D step of the same world in
// the same run. The game frame is the tick with its fixed step, the sprite sync, the per-ball
// rules and the engine's schedules and actions; the goal is at most 1.3 times the bare step.
// The ratio is printed after the table.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "GameLayer.h"
#include "MyBall.h"
#include "desktop/Session.h"

namespace {

constexpr int kMinBalls = 5;
constexpr int kMaxBalls = 8;

class BusyPlay {
  public:
    BusyPlay() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "crease-bench-XXXXXX").string();
        if (mkdtemp(pattern.data())) dataDir_ = pattern;
        desktop::SessionOptions o;
        o.headless = true;
        o.seed = 7;
        o.dataDir = dataDir_;
        o.clockEpoch = 1699999980;
        o.resourceDir = CREASE_RESOURCE_DIR;
        session_ = std::make_unique<desktop::Session>(o);
        // A returning player who has done the tutorial.
        line("store bool firsttime true");
        line("store int helpShownforDay 1");
        session_->runFrames(40);
        layer = session_->gameLayer();
        if (!layer) return;

        // The play button and the menus' slide, then the stumps away so that it never ends.
        layer->NewGameClicked(nullptr);
        session_->runFrames(31);
        for (engine::Sprite* s : {layer->stumpFront, layer->stumpMiddle, layer->stumpBack})
            if (s) s->setVisible(false);
        line("down 700 400");
        session_->runFrames(120);
        prepare();
    }
    ~BusyPlay() {
        session_.reset();
        std::error_code ignored;
        if (!dataDir_.empty()) std::filesystem::remove_all(dataDir_, ignored);
    }

    // Between measured frames: the finger keeps swinging the bat, and balls are bowled so
    // that five to eight are live.
    void prepare() {
        ++beat_;
        const float angle = beat_ * 0.15f;
        line("move " + std::to_string(700 + 150 * std::cos(angle)) + " " +
             std::to_string(380 + 150 * std::sin(angle)));
        while (layer->balls.size() < kMinBalls) {
            layer->throwBall(beat_ % 3 == 0 ? 3 : 0);
            ++beat_;
        }
        while (layer->balls.size() > kMaxBalls) {
            layer->balls[0]->state = MyBall::STATE_FINISHED;
            layer->removeOtherBalls();
        }
    }

    void frame() { session_->runFrames(1); }
    bool ok() const { return layer && layer->mouseJoint; }

    GameLayer* layer = nullptr;

  private:
    void line(const std::string& text) {
        std::string error;
        if (!session_->runLine(text, error))
            std::fprintf(stderr, "%s: %s\n", text.c_str(), error.c_str());
    }

    std::string dataDir_;
    std::unique_ptr<desktop::Session> session_;
    int beat_ = 0;
};

BusyPlay* g_play = nullptr;

void bareStep() {
    g_play->layer->world->Step(GameLayer::FIXED_TIMESTEP, 8, 3);
}

// Each iteration measures one of the two and runs the other unmeasured before it, so that
// both benchmarks see the same sequence of worlds and the play goes on.
template <class Measured, class Unmeasured>
void alternate(benchmark::State& state, Measured measured, Unmeasured unmeasured) {
    if (!g_play->ok()) {
        state.SkipWithError("no busy play");
        return;
    }
    size_t balls = 0;
    for (auto _ : state) {
        state.PauseTiming();
        g_play->prepare();
        unmeasured();
        balls += g_play->layer->balls.size();
        state.ResumeTiming();
        measured();
    }
    state.counters["balls"] = double(balls) / double(state.iterations());
}

void BM_GameFrame(benchmark::State& state) {
    alternate(
        state, [] { g_play->frame(); },
        [] {
            bareStep();
            g_play->layer->world->ClearForces();
        });
}

void BM_BareStep(benchmark::State& state) {
    alternate(state, bareStep, [] { g_play->frame(); });
}

BENCHMARK(BM_GameFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_BareStep)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// Keeps each benchmark's time per iteration to print their ratio.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Iteration || r.error_occurred) continue;
            // The name carries the options ("BM_GameFrame/min_time:2.000").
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
    BusyPlay play;
    g_play = &play;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto frame = reporter.times.find("BM_GameFrame");
    const auto step = reporter.times.find("BM_BareStep");
    if (frame != reporter.times.end() && step != reporter.times.end() && step->second > 0) {
        std::printf("game frame / bare step: %.3f (goal: at most 1.3)\n",
                    frame->second / step->second);
    }
    g_play = nullptr;
    benchmark::Shutdown();
    return 0;
}
