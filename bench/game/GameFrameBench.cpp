// One headless game frame during a busy play (the batsman, the drag joint held by a finger,
// five to eight live balls), without drawing, beside the bare Box2D step of the same world in
// the same run. The game frame is the tick with its fixed step, the sprite sync, the per-ball
// rules and the engine's schedules and actions; the goal is at most 1.3 times the bare step.
// The ratio is printed after the table.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "GameLayer.h"
#include "MyBall.h"
#include "bench/common/ReturningPlayerGame.h"
#include "desktop/Session.h"

namespace {

constexpr int kMinBalls = 5;
constexpr int kMaxBalls = 8;

class BusyPlay {
  public:
    BusyPlay() : game_(7, "crease-bench") {
        layer = game_.layer;
        if (!layer) return;
        // The play button and the menus' slide, then the stumps away so that it never ends.
        layer->NewGameClicked(nullptr);
        game_.frames(31);
        for (engine::Sprite* s : {layer->stumpFront, layer->stumpMiddle, layer->stumpBack})
            if (s) s->setVisible(false);
        game_.line("down 700 400");
        game_.frames(120);
        prepare();
    }

    // Between measured frames: the finger keeps swinging the bat, and balls are bowled so
    // that five to eight are live.
    void prepare() {
        ++beat_;
        const float angle = beat_ * 0.15f;
        game_.line("move " + std::to_string(700 + 150 * std::cos(angle)) + " " +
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

    void frame() { game_.frames(1); }
    bool ok() const { return layer && layer->mouseJoint; }

    GameLayer* layer = nullptr;

  private:
    bench::ReturningPlayerGame game_;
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
