// One drawn play frame, offscreen (SDL's software renderer, 1136 x 640): the game's own scene
// during a play, drawn through the engine (scene graph, renderer, backend), beside the least
// work bare SDL can do for the same picture (bench/common/BareFloor.h: each visible quad once,
// nothing covered and nothing off the target, no clear the picture hides, blending only where
// the picture has transparency). The two pictures are compared
// pixel for pixel. Goal: the engine at most 1.2 times the floor.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "GameLayer.h"
#include "bench/common/BareFloor.h"
#include "bench/common/Ratio.h"
#include "bench/common/ReturningPlayerGame.h"
#include "engine/Backend.h"
#include "engine/Director.h"
#include "engine/Renderer.h"
#include "platform/sdl/SdlGraphics.h"
#include "platform/sdl/SdlPlatform.h"

namespace {

class PlayFrame {
  public:
    PlayFrame() : game_(4, "crease-bench-render") {
        if (!game_.layer) return;
        // The play button, the first touch, then a ball on its way with the finger down.
        game_.frames(50);
        game_.line("tap 568 220");
        game_.frames(60);
        game_.line("tap 700 420");
        game_.frames(100);
        game_.line("down 700 400");
        game_.frames(20);
        floor_ = std::make_unique<bench::BareFloor>(game_.session().platform().graphics());
    }
    bool ok() const { return floor_ && !floor_->kept().empty(); }

    void drawEngine() { engine::Director::getInstance()->drawScene(); }
    void drawFloor() { floor_->drawFrame(); }

    // Pixels where the engine's frame and the floor's differ (they must not).
    long differingPixels() {
        return floor_->differingPixels([this] { drawEngine(); }, [this] { drawFloor(); });
    }

    size_t capturedQuads() const { return floor_->capturedQuads(); }
    size_t floorQuads() const { return floor_->kept().size(); }
    bool floorBlendsByTexture() const { return floor_->blendsByTexture(); }
    bool floorClears() const { return floor_->clears(); }

  private:
    bench::ReturningPlayerGame game_;
    std::unique_ptr<bench::BareFloor> floor_;
};

PlayFrame* g_frame = nullptr;

void BM_EnginePlayFrame(benchmark::State& state) {
    if (!g_frame->ok()) {
        state.SkipWithError("no play frame");
        return;
    }
    for (auto _ : state) g_frame->drawEngine();
    state.counters["scene_quads"] = double(g_frame->capturedQuads());
}
BENCHMARK(BM_EnginePlayFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The same frame with every node drawn and blended, as the engine drew before it skipped what
// is covered and copied what is opaque (for the record, not a goal).
void BM_EnginePlayFrameDrawingEverything(benchmark::State& state) {
    if (!g_frame->ok()) {
        state.SkipWithError("no play frame");
        return;
    }
    engine::Renderer::setDrawEverything(true);
    for (auto _ : state) g_frame->drawEngine();
    engine::Renderer::setDrawEverything(false);
}
BENCHMARK(BM_EnginePlayFrameDrawingEverything)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_SdlFloorPlayFrame(benchmark::State& state) {
    if (!g_frame->ok()) {
        state.SkipWithError("no play frame");
        return;
    }
    for (auto _ : state) g_frame->drawFloor();
    state.counters["floor_quads"] = double(g_frame->floorQuads());
    state.counters["blends_by_texture"] = g_frame->floorBlendsByTexture();
    state.counters["floor_clears"] = g_frame->floorClears();
    state.counters["differing_pixels"] = double(g_frame->differingPixels());
}
BENCHMARK(BM_SdlFloorPlayFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
    PlayFrame frame;
    g_frame = &frame;
    const int status =
        bench::runWithRatios(argc, argv,
                             {{"BM_EnginePlayFrame", "BM_SdlFloorPlayFrame", 1.2,
                               "drawn play frame, engine / bare SDL floor", ""},
                              {"BM_EnginePlayFrameDrawingEverything", "BM_SdlFloorPlayFrame", 0,
                               "drawing everything, blended / floor", ""}});
    g_frame = nullptr;
    return status;
}
