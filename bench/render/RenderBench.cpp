// One drawn play frame, offscreen (SDL's software renderer, 1136 x 640): the game's own scene
// during a play, drawn through the engine (scene graph, renderer, backend), beside the least
// work bare SDL can do for the same picture. The floor is worked out here, not taken from the
// engine: every quad the scene holds is captured once as the SDL call it becomes; a capture
// counts as opaque when drawing it alone over black and over white gives the same pixels; the
// floor then draws each quad once, from the last opaque one that covers the whole target on
// (nothing under it can be seen), blending only where the picture has transparency. The two
// pictures are compared pixel for pixel. Goal: the engine at most 1.2 times the floor.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "GameLayer.h"
#include "bench/common/Ratio.h"
#include "bench/common/ReturningPlayerGame.h"
#include "engine/Backend.h"
#include "engine/Director.h"
#include "engine/Renderer.h"
#include "platform/sdl/SdlGraphics.h"
#include "platform/sdl/SdlPlatform.h"

namespace {

using Copy = platform::SdlGraphics::TracedCopy;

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
        graphics_ = game_.session().platform().graphics();
        renderer_ = graphics_->renderer();
        width_ = graphics_->targetWidth();
        height_ = graphics_->targetHeight();
        capture();
    }
    bool ok() const { return graphics_ && !floor_.empty(); }

    void drawEngine() { engine::Director::getInstance()->drawScene(); }

    void drawFloor() {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        for (const Kept& k : floor_) draw(k.copy, k.blend);
        SDL_RenderFlush(renderer_);
    }

    // Pixels where the engine's frame and the floor's differ (they must not).
    long differingPixels() {
        engine::Image a, b;
        drawEngine();
        graphics_->readPixels(a);
        drawFloor();
        graphics_->readPixels(b);
        long differing = 0;
        for (size_t i = 0; i < a.rgba.size() && i < b.rgba.size(); i += 4)
            differing += a.rgba[i] != b.rgba[i] || a.rgba[i + 1] != b.rgba[i + 1] ||
                         a.rgba[i + 2] != b.rgba[i + 2];
        return differing + long(a.rgba.size() != b.rgba.size());
    }

    size_t capturedQuads() const { return captured_; }
    size_t floorQuads() const { return floor_.size(); }

  private:
    struct Kept {
        Copy copy;
        SDL_BlendMode blend;
    };

    void draw(const Copy& c, SDL_BlendMode blend) {
        const SDL_FRect dst{c.dst[0], c.dst[1], c.dst[2], c.dst[3]};
        if (!c.texture) {
            SDL_SetRenderDrawBlendMode(renderer_, blend);
            SDL_SetRenderDrawColor(renderer_, c.color[0], c.color[1], c.color[2], c.color[3]);
            SDL_RenderFillRectF(renderer_, &dst);
            return;
        }
        const SDL_Rect src{c.src[0], c.src[1], c.src[2], c.src[3]};
        SDL_SetTextureBlendMode(c.texture, blend);
        SDL_SetTextureColorMod(c.texture, c.color[0], c.color[1], c.color[2]);
        SDL_SetTextureAlphaMod(c.texture, c.color[3]);
        if (c.angle == 0 && !c.flipVertical)
            SDL_RenderCopyF(renderer_, c.texture, &src, &dst);
        else
            SDL_RenderCopyExF(renderer_, c.texture, &src, &dst, c.angle, nullptr,
                              c.flipVertical ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE);
    }

    // Whether the quad, drawn alone with blending, hides what is under it completely.
    bool opaque(const Copy& c) {
        engine::Image overBlack, overWhite;
        for (int shade : {0, 255}) {
            SDL_SetRenderDrawColor(renderer_, Uint8(shade), Uint8(shade), Uint8(shade), 255);
            SDL_RenderClear(renderer_);
            draw(c, SDL_BLENDMODE_BLEND);
            SDL_RenderFlush(renderer_);
            graphics_->readPixels(shade == 0 ? overBlack : overWhite);
        }
        const int x0 = std::max(0, int(c.dst[0])), y0 = std::max(0, int(c.dst[1]));
        const int x1 = std::min(width_, int(c.dst[0] + c.dst[2]) + 1);
        const int y1 = std::min(height_, int(c.dst[1] + c.dst[3]) + 1);
        if (c.angle != 0) return false;  // its corners show the background
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                const uint8_t* a = overBlack.pixel(x, y);
                const uint8_t* b = overWhite.pixel(x, y);
                const bool inside = x >= c.dst[0] && x + 1 <= c.dst[0] + c.dst[2] &&
                                    y >= c.dst[1] && y + 1 <= c.dst[1] + c.dst[3];
                if (inside && (a[0] != b[0] || a[1] != b[1] || a[2] != b[2])) return false;
            }
        }
        return true;
    }

    bool coversTarget(const Copy& c) const {
        return c.angle == 0 && c.dst[0] <= 0 && c.dst[1] <= 0 && c.dst[0] + c.dst[2] >= width_ &&
               c.dst[1] + c.dst[3] >= height_;
    }

    void capture() {
        std::vector<Copy> all;
        engine::Renderer::setDrawEverything(true);
        graphics_->setTrace(&all);
        drawEngine();
        graphics_->setTrace(nullptr);
        engine::Renderer::setDrawEverything(false);
        captured_ = all.size();
        std::vector<bool> isOpaque(all.size());
        size_t first = 0;
        for (size_t i = 0; i < all.size(); ++i) {
            isOpaque[i] = opaque(all[i]);
            if (isOpaque[i] && coversTarget(all[i])) first = i;
        }
        for (size_t i = first; i < all.size(); ++i)
            floor_.push_back(Kept{all[i], isOpaque[i] ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND});
    }

    bench::ReturningPlayerGame game_;
    platform::SdlGraphics* graphics_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    int width_ = 0, height_ = 0;
    size_t captured_ = 0;
    std::vector<Kept> floor_;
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
