// Every headless game frame of a long play (the batsman, the finger on the bat swinging it,
// the game bowling its own balls, scoring them, blasting them), without drawing, beside the
// bare Box2D step of a bare copy of the same world (bench/common/BareWorld.h: the same bodies,
// joints and balls, made with Box2D's calls alone, no contact listener of ours), frame by frame
// in the same run. The balls the game makes and destroys inside its frame are made and destroyed
// in the bare world by the same Box2D calls, timed and counted into the bare frame in which the
// game made the change; before each step the copy's moving bodies are set to the game's state
// (outside the timing), so that both sides step the same world. Each repetition times 1,800 frames
// (30 s of play) of both, taking turns at going first, and gives the mean, the median and the 99th
// percentile of each side; the frames with an event (a ball bowled or gone, runs scored) are also
// counted apart. The goal is the mean over all frames at most 1.1 times the bare step's, which is
// also the headless game running at least 0.9 times as fast as the bare step alone could. The
// ratios are printed after the table.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <numeric>
#include <set>
#include <string>
#include <vector>

#include "GameLayer.h"
#include "MyBall.h"
#include "bench/common/BareWorld.h"
#include "bench/common/Ratio.h"
#include "bench/common/ReturningPlayerGame.h"

namespace {

using bench::mean;
using bench::percentile;

constexpr int kFrames = 1800;

class LongPlay {
  public:
    LongPlay() : game_(7, "crease-bench") {
        layer = game_.layer;
        if (!layer) return;
        // The play button and the menus' slide; the finger goes down on the bat.
        layer->NewGameClicked(nullptr);
        game_.frames(31);
        hideStumps();
        game_.line("down 700 400");
        game_.frames(60);
        bare = std::make_unique<bench::BareWorld>(*layer->world, [this](const b2Body* body) {
            for (const MyBall* ball : layer->balls)
                if (ball->body == body) return ball->deliveryForce;
            return b2Vec2_zero;
        });
        mirrored_ = bare->mirror(*layer->world);
    }
    bool ok() const { return layer && layer->mouseJoint && mirrored_; }

    // The stumps stay away, so that the play never ends (a no-stumps power-up that runs out
    // brings them back: they go again before the next frame).
    void hideStumps() {
        for (engine::Sprite* s : {layer->stumpFront, layer->stumpMiddle, layer->stumpBack})
            if (s && s->isVisible()) s->setVisible(false);
    }

    // Between two frames, outside the timing: the finger moves on (on both sides a touch is
    // handled between frames), and the bare world's target follows.
    void prepare() {
        ++beat_;
        const float angle = float(beat_) * 0.15f;
        game_.line("move " + std::to_string(700 + 150 * std::cos(angle)) + " " +
                   std::to_string(380 + 150 * std::sin(angle)));
        hideStumps();
        mirrored_ = mirrored_ && bare->mirror(*layer->world);
        bare->follow(*layer->world);
    }

    // Right after a frame: the bodies the game made or destroyed in it are made or destroyed
    // in the bare world; the microseconds of those Box2D calls, which the bare frame owes.
    double catchUp() {
        double micros = 0;
        mirrored_ = mirrored_ && bare->mirror(*layer->world, micros);
        return micros;
    }

    struct Frame {
        double game = 0, bare = 0;  // microseconds
        bool event = false;
        bool stepped = false;
    };

    Frame frame(bool gameFirst) {
        Frame f;
        const std::set<const MyBall*> before(layer->balls.begin(), layer->balls.end());
        const int runs = layer->innings.runs;
        const unsigned long steps = layer->physicsSteps;
        auto timeGame = [&] {
            const auto start = std::chrono::steady_clock::now();
            game_.frames(1);
            f.game = micros(start);
        };
        auto timeBare = [&] {
            const auto start = std::chrono::steady_clock::now();
            bare->step(GameLayer::FIXED_TIMESTEP, 8, 3);
            f.bare = micros(start);
        };
        if (gameFirst) {
            timeGame();
            timeBare();
        } else {
            timeBare();
            timeGame();
        }
        f.stepped = layer->physicsSteps == steps + 1;
        f.event = layer->innings.runs != runs ||
                  before != std::set<const MyBall*>(layer->balls.begin(), layer->balls.end());
        return f;
    }

    GameLayer* layer = nullptr;
    std::unique_ptr<bench::BareWorld> bare;

  private:
    static double micros(std::chrono::steady_clock::time_point start) {
        return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
            .count();
    }

    bench::ReturningPlayerGame game_;
    bool mirrored_ = false;
    long beat_ = 0;
};

LongPlay* g_play = nullptr;

void BM_AllFrames(benchmark::State& state) {
    if (!g_play->ok()) {
        state.SkipWithError("no play, or a world the bare copy cannot hold");
        return;
    }
    std::vector<double> game, bare, gameEvents, bareEvents, gameQuiet;
    double balls = 0, bareBodies = 0, contacts = 0, bareContacts = 0;
    bool stalled = false;
    for (auto _ : state) {
        for (int i = 0; i < kFrames; ++i) {
            g_play->prepare();
            balls += double(g_play->layer->balls.size());
            bareBodies += g_play->bare->bodyCount();
            contacts += g_play->layer->world->GetContactCount();
            bareContacts += g_play->bare->contactCount();
            LongPlay::Frame f = g_play->frame(i % 2 == 0);
            f.bare += g_play->catchUp();
            stalled = stalled || !f.stepped;
            game.push_back(f.game);
            bare.push_back(f.bare);
            (f.event ? gameEvents : gameQuiet).push_back(f.game);
            if (f.event) bareEvents.push_back(f.bare);
        }
        state.SetIterationTime(std::accumulate(game.begin(), game.end(), 0.0) / 1e6);
    }
    // A frame that stepped nothing (the play ended) would pass for a fast one.
    if (stalled || !g_play->ok()) {
        state.SkipWithError("the play stopped, or the bare copy lost the game's world");
        return;
    }
    const double frames = double(game.size());
    state.counters["game_mean_us"] = mean(game);
    state.counters["bare_mean_us"] = mean(bare);
    state.counters["game_median_us"] = percentile(game, 0.5);
    state.counters["bare_median_us"] = percentile(bare, 0.5);
    state.counters["game_p99_us"] = percentile(game, 0.99);
    state.counters["bare_p99_us"] = percentile(bare, 0.99);
    state.counters["event_frames"] = double(gameEvents.size());
    state.counters["game_event_mean_us"] = mean(gameEvents);
    state.counters["bare_event_mean_us"] = mean(bareEvents);
    state.counters["game_quiet_median_us"] = percentile(gameQuiet, 0.5);
    state.counters["balls"] = balls / frames;
    state.counters["bare_bodies"] = bareBodies / frames;
    // The balls of the two worlds fly apart, and so do the pairs their broad phases hold.
    state.counters["contacts"] = contacts / frames;
    state.counters["bare_contacts"] = bareContacts / frames;
    // Seconds of play a second of the machine runs, the game and the bare step alone.
    state.counters["game_x_realtime"] = 1e6 / 60 / mean(game);
    state.counters["bare_x_realtime"] = 1e6 / 60 / mean(bare);
}

BENCHMARK(BM_AllFrames)
    ->Iterations(1)
    ->Repetitions(7)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    LongPlay play;
    g_play = &play;
    const int status = bench::runWithRatios(
        argc, argv,
        {{"BM_AllFrames", "BM_AllFrames", 1.1, "game frame / bare step, mean over all frames",
          "game_mean_us", "bare_mean_us"},
         {"BM_AllFrames", "BM_AllFrames", 0, "game frame / bare step, medians", "game_median_us",
          "bare_median_us"},
         {"BM_AllFrames", "BM_AllFrames", 0, "game frame / bare step, 99th percentiles",
          "game_p99_us", "bare_p99_us"},
         {"BM_AllFrames", "BM_AllFrames", 0, "event frames / bare step on them, means",
          "game_event_mean_us", "bare_event_mean_us"},
         {"BM_AllFrames", "BM_AllFrames", 0, "event frame mean / quiet frame median (game)",
          "game_event_mean_us", "game_quiet_median_us"}});
    g_play = nullptr;
    return status;
}
