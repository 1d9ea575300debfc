// One headless game frame during a busy play (the batsman, the drag joint held by a finger,
// six live balls), without drawing, beside the bare Box2D step of the same world in
// the same run. The game frame is the tick with its fixed step, the sprite sync, the per-ball
// rules and the engine's schedules and actions; the goal is at most 1.3 times the bare step.
// The ratio is printed after the table.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "GameLayer.h"
#include "MyBall.h"
#include "bench/common/Ratio.h"
#include "bench/common/ReturningPlayerGame.h"
#include "desktop/Session.h"

namespace {

// Every measured step sees exactly this many live balls.
constexpr size_t kBalls = 6;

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
        // The balls are bowled here, never by the game: a delivery of its own may offer a
        // power-up, and the no-stumps kind brings the stumps back when it runs out, so that a
        // ball on them ends the play and every later frame would step nothing.
        layer->framesToNextBall = 1 << 30;
        game_.line("down 700 400");
        game_.frames(120);
        prepare();
    }

    // Between measured frames: the finger keeps swinging the bat, and balls are bowled (or the
    // oldest retired) so that exactly kBalls are live.
    void prepare() {
        ++beat_;
        const float angle = beat_ * 0.15f;
        game_.line("move " + std::to_string(700 + 150 * std::cos(angle)) + " " +
                   std::to_string(380 + 150 * std::sin(angle)));
        while (layer->balls.size() < kBalls) {
            layer->throwBall(beat_ % 3 == 0 ? 3 : 0);
            ++beat_;
        }
        while (layer->balls.size() > kBalls) {
            layer->balls[0]->state = MyBall::STATE_FINISHED;
            layer->removeOtherBalls();
        }
    }

    void frame() { game_.frames(1); }
    bool ok() const { return layer && layer->mouseJoint; }
    // Fixed steps the game has taken: one a frame while the play runs.
    unsigned long steps() const { return layer->physicsSteps; }

    GameLayer* layer = nullptr;

  private:
    bench::ReturningPlayerGame game_;
    int beat_ = 0;
};

BusyPlay* g_play = nullptr;

void bareStep() {
    g_play->layer->world->Step(GameLayer::FIXED_TIMESTEP, 8, 3);
}

// Each iteration runs the other one unmeasured, then brings the balls to kBalls, then
// measures, so that both benchmarks see the same kind of world and the play goes on. (Topping
// up before the other one ran let the game frame retire balls first, so the bare step saw
// fewer balls than the game frame did.) The "balls" counter shows what each measured saw.
template <class Measured, class Unmeasured>
void alternate(benchmark::State& state, Measured measured, Unmeasured unmeasured) {
    if (!g_play->ok()) {
        state.SkipWithError("no busy play");
        return;
    }
    size_t balls = 0;
    const unsigned long stepsBefore = g_play->steps();
    for (auto _ : state) {
        state.PauseTiming();
        unmeasured();
        g_play->prepare();
        balls += g_play->layer->balls.size();
        state.ResumeTiming();
        measured();
    }
    state.counters["balls"] = double(balls) / double(state.iterations());
    // A frame that stepped nothing (the play ended) would pass for a fast one.
    if (g_play->steps() - stepsBefore != static_cast<unsigned long>(state.iterations()))
        state.SkipWithError("the play stopped: a game frame took no physics step");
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

}  // namespace

int main(int argc, char** argv) {
    BusyPlay play;
    g_play = &play;
    const int status = bench::runWithRatios(
        argc, argv, {{"BM_GameFrame", "BM_BareStep", 1.3, "game frame / bare step", ""}});
    g_play = nullptr;
    return status;
}
