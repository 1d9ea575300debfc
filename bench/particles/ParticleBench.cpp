// One offscreen frame (SDL's software renderer, 1136 x 640) of a play: the field, the batsman,
// a few balls and the six's fireworks at their peak (400 stars), drawn through the engine with
// each of the backend's two ways of drawing a particle batch, beside the least work bare SDL
// can do for the same picture (bench/common/BareFloor.h: each quad once, nothing covered,
// blending only where the picture has transparency), with the stars as one copy each or as
// one geometry call. The goal is at most 1.5 times the faster floor. Also the particle update
// of 400 particles, in nanoseconds a particle.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "GameLayer.h"
#include "MyBall.h"
#include "NodeTags.h"
#include "ParticleSix.h"
#include "bench/common/BareFloor.h"
#include "bench/common/Ratio.h"
#include "bench/common/ReturningPlayerGame.h"
#include "engine/Backend.h"
#include "engine/Director.h"
#include "platform/sdl/SdlGraphics.h"

namespace {

constexpr int kStars = 400;

// Forwards everything to the real backend and keeps the particle batch of one frame.
class Capture : public engine::GraphicsBackend {
  public:
    explicit Capture(engine::GraphicsBackend* real) : real_(real) {}
    int targetWidth() const override { return real_->targetWidth(); }
    int targetHeight() const override { return real_->targetHeight(); }
    bool loadImage(const std::string& p, engine::Image& o) override {
        return real_->loadImage(p, o);
    }
    uint32_t createTexture(const engine::Image& i) override { return real_->createTexture(i); }
    void destroyTexture(uint32_t t) override { real_->destroyTexture(t); }
    void beginFrame(engine::Color4B c) override { real_->beginFrame(c); }
    void drawQuad(const engine::QuadCommand& q) override { real_->drawQuad(q); }
    void drawQuadBatch(uint32_t texture, const std::vector<engine::QuadCommand>& batch,
                       engine::BlendMode blend) override {
        for (engine::QuadCommand q : batch) {
            q.texture = texture;
            stars.push_back(q);
        }
        real_->drawQuadBatch(texture, batch, blend);
    }
    void drawTriangles(uint32_t t, const std::vector<engine::Vertex>& v) override {
        real_->drawTriangles(t, v);
    }
    void endFrame() override { real_->endFrame(); }
    bool readPixels(engine::Image& o) override { return real_->readPixels(o); }

    std::vector<engine::QuadCommand> stars;

  private:
    engine::GraphicsBackend* real_;
};

class SixAtItsPeak {
  public:
    SixAtItsPeak() : game_(7, "crease-bench") {
        layer = game_.layer;
        if (!layer) return;
        graphics = dynamic_cast<platform::SdlGraphics*>(engine::backend().graphics);
        layer->NewGameClicked(nullptr);
        game_.frames(31);
        for (engine::Sprite* s : {layer->stumpFront, layer->stumpMiddle, layer->stumpBack})
            if (s) s->setVisible(false);
        game_.line("tap 700 520");
        game_.frames(200);  // a few balls on their way
        layer->framesToNextBall = 1 << 20;
        layer->showBlastSix();
        six = dynamic_cast<ParticleSix*>(layer->playLayer->getChildByTag(SIX_FIREWORKS_TAG));
        if (!six) return;
        six->setDuration(engine::ParticleSystem::DURATION_INFINITY);
        for (int i = 0; i < 600 && six->getParticleCount() < kStars; ++i) six->update(1.0f / 60);
        // Frozen from here: the frames below only draw.
        six->setAutoRemoveOnFinish(false);
        six->unscheduleAllCallbacks();
        capture();
    }
    bool ok() const {
        return graphics && six && six->getParticleCount() == kStars && floor &&
               floorStars == size_t(kStars);
    }

    // One frame through the engine, recorded: the stars' batch as the backend got it, then
    // every quad as the SDL call it becomes, for the floor.
    void capture() {
        Capture recorder(graphics);
        engine::Backend b = engine::backend();
        engine::Backend recording = b;
        recording.graphics = &recorder;
        engine::setBackend(recording);
        engine::Director::getInstance()->drawScene();
        engine::setBackend(b);
        stars = recorder.stars;
        starTexture =
            recorder.stars.empty() ? nullptr : graphics->sdlTexture(recorder.stars[0].texture);
        if (!starTexture) return;
        // The stars reach the trace as copies.
        graphics->setBatchPath(platform::SdlGraphics::BatchPath::COPIES);
        floor = std::make_unique<bench::BareFloor>(graphics);
        graphics->setBatchPath(platform::SdlGraphics::BatchPath::AUTO);
        for (const auto& k : floor->kept()) floorStars += k.copy.texture == starTexture;
        for (const auto& q : recorder.stars) {
            const engine::Vec2 corners[4] = {q.topLeft, q.topRight, q.bottomLeft, q.bottomRight};
            const SDL_FPoint uv[4] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
            const int base = int(starVertices.size());
            for (int k = 0; k < 4; ++k)
                starVertices.push_back(
                    SDL_Vertex{SDL_FPoint{corners[k].x, corners[k].y},
                               SDL_Color{q.color.r, q.color.g, q.color.b, q.color.a}, uv[k]});
            for (int k : {0, 1, 2, 1, 3, 2}) starIndices.push_back(base + k);
        }
    }

    // The floor's frame; with `starsAsGeometry`, the stars (one batch, in its place among the
    // other quads) as one geometry call instead of one copy each.
    void bareFrame(bool starsAsGeometry) {
        SDL_Renderer* r = graphics->renderer();
        floor->clear();
        bool starsDrawn = false;
        for (const auto& k : floor->kept()) {
            if (!starsAsGeometry || k.copy.texture != starTexture) {
                floor->draw(k);
            } else if (!starsDrawn) {
                starsDrawn = true;
                SDL_SetTextureBlendMode(starTexture, SDL_BLENDMODE_BLEND);
                SDL_SetTextureColorMod(starTexture, 255, 255, 255);
                SDL_SetTextureAlphaMod(starTexture, 255);
                SDL_RenderGeometry(r, starTexture, starVertices.data(), int(starVertices.size()),
                                   starIndices.data(), int(starIndices.size()));
            }
        }
        SDL_RenderFlush(r);
    }
    size_t quads() const { return floor ? floor->capturedQuads() : 0; }

    GameLayer* layer = nullptr;
    platform::SdlGraphics* graphics = nullptr;
    ParticleSix* six = nullptr;
    std::unique_ptr<bench::BareFloor> floor;
    size_t floorStars = 0;                   // star copies the floor draws
    std::vector<engine::QuadCommand> stars;  // as the backend got them
    SDL_Texture* starTexture = nullptr;
    std::vector<SDL_Vertex> starVertices;
    std::vector<int> starIndices;

  private:
    bench::ReturningPlayerGame game_;
};

SixAtItsPeak* g_six = nullptr;

void engineFrame(benchmark::State& state, platform::SdlGraphics::BatchPath path) {
    if (!g_six->ok()) {
        state.SkipWithError("no six at its peak");
        return;
    }
    g_six->graphics->setBatchPath(path);
    engine::Director* director = engine::Director::getInstance();
    for (auto _ : state) director->drawScene();
    g_six->graphics->setBatchPath(platform::SdlGraphics::BatchPath::AUTO);
    state.counters["quads"] = double(g_six->quads());
}

void BM_EngineFrameStarCopies(benchmark::State& state) {
    engineFrame(state, platform::SdlGraphics::BatchPath::COPIES);
}
void BM_EngineFrameStarGeometry(benchmark::State& state) {
    engineFrame(state, platform::SdlGraphics::BatchPath::GEOMETRY);
}
void BM_EngineFrameAuto(benchmark::State& state) {
    engineFrame(state, platform::SdlGraphics::BatchPath::AUTO);
}

void bare(benchmark::State& state, bool geometry) {
    if (!g_six->ok()) {
        state.SkipWithError("no six at its peak");
        return;
    }
    for (auto _ : state) g_six->bareFrame(geometry);
    state.counters["quads"] = double(g_six->floor->kept().size());
    state.counters["blends_by_texture"] = g_six->floor->blendsByTexture();
    // The copies give the engine's picture exactly (the geometry call rasterises its own way).
    if (!geometry)
        state.counters["differing_pixels"] = double(g_six->floor->differingPixels(
            [] { engine::Director::getInstance()->drawScene(); }, [] { g_six->bareFrame(false); }));
}
void BM_BareSdlStarCopies(benchmark::State& state) {
    bare(state, false);
}
void BM_BareSdlStarGeometry(benchmark::State& state) {
    bare(state, true);
}

// The backend's two batch paths alone, for the 400 stars of the frame as they are and grown
// to the explosion's size (the stars are about 8 points across, its flares up to 84).
void starBatch(benchmark::State& state, platform::SdlGraphics::BatchPath path) {
    if (!g_six->ok()) {
        state.SkipWithError("no six at its peak");
        return;
    }
    const float scale = float(state.range(0));
    std::vector<engine::QuadCommand> quads = g_six->stars;
    for (engine::QuadCommand& q : quads) {
        const engine::Vec2 c = (q.topLeft + q.bottomRight) * 0.5f;
        for (engine::Vec2* v : {&q.topLeft, &q.topRight, &q.bottomLeft, &q.bottomRight})
            *v = c + (*v - c) * scale;
    }
    platform::SdlGraphics* g = g_six->graphics;
    g->setBatchPath(path);
    const uint32_t texture = quads.empty() ? 0 : quads[0].texture;
    for (auto _ : state) {
        g->beginFrame(engine::Color4B(0, 0, 0, 255));
        g->drawQuadBatch(texture, quads, engine::BlendMode::NORMAL);
        g->endFrame();
    }
    g->setBatchPath(platform::SdlGraphics::BatchPath::AUTO);
    state.counters["quads"] = double(quads.size());
}
void BM_StarBatchCopies(benchmark::State& state) {
    starBatch(state, platform::SdlGraphics::BatchPath::COPIES);
}
void BM_StarBatchGeometry(benchmark::State& state) {
    starBatch(state, platform::SdlGraphics::BatchPath::GEOMETRY);
}

// The update alone: 400 stars under way, reborn as they die, no drawing.
void BM_ParticleUpdate400(benchmark::State& state) {
    engine::RefPtr<ParticleSix> six(ParticleSix::createWithTotalParticles(kStars));
    six->setDuration(engine::ParticleSystem::DURATION_INFINITY);
    six->setEmissionRate(1e6f);  // the budget stays full
    six->setRandomSeed(3);
    for (int i = 0; i < 10; ++i) six->update(1.0f / 60);
    double particles = 0;
    for (auto _ : state) {
        six->update(1.0f / 60);
        particles += six->getParticleCount();
    }
    state.counters["particles"] = particles / double(state.iterations());
}

BENCHMARK(BM_EngineFrameStarCopies)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineFrameStarGeometry)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineFrameAuto)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareSdlStarCopies)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareSdlStarGeometry)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StarBatchCopies)->Arg(1)->Arg(4)->Arg(8)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StarBatchGeometry)->Arg(1)->Arg(4)->Arg(8)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParticleUpdate400)->Unit(benchmark::kMicrosecond);

// Keeps each benchmark's time per iteration to print the ratios: with repetitions, the median
// of the repetitions.
class MedianReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Iteration || r.error_occurred) continue;
            const std::string name = r.benchmark_name();
            const std::string key = name.substr(0, name.find('/'));
            add(key, r.GetAdjustedRealTime(), times_);
            if (key.rfind("BM_StarBatch", 0) == 0) add(name, r.GetAdjustedRealTime(), times_);
            add(key, r.GetAdjustedCPUTime(), cpu_);
            const auto particles = r.counters.find("particles");
            if (particles != r.counters.end()) add(key, particles->second.value, perIteration_);
        }
        ConsoleReporter::ReportRuns(runs);
    }
    // The medians, once the benchmarks have run.
    void finish() {
        for (const auto& [from, to] : {std::make_pair(&times_, &times), std::make_pair(&cpu_, &cpu),
                                       std::make_pair(&perIteration_, &perIteration)})
            for (const auto& [key, values] : *from) (*to)[key] = bench::median(values);
    }
    std::map<std::string, double> times, cpu, perIteration;

  private:
    using Series = std::map<std::string, std::vector<double>>;
    static void add(const std::string& key, double value, Series& series) {
        series[key].push_back(value);
    }
    Series times_, cpu_, perIteration_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    SixAtItsPeak six;
    g_six = &six;
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.finish();
    auto& t = reporter.times;
    const char* names[] = {"BM_BareSdlStarCopies", "BM_BareSdlStarGeometry"};
    double floor = 0;
    for (const char* n : names)
        if (t.count(n) && (floor == 0 || t[n] < floor)) floor = t[n];
    if (floor > 0) {
        // The goal is the game's own path (Auto); the other two are for the record.
        for (const char* engine : {"BM_EngineFrameStarCopies", "BM_EngineFrameStarGeometry"})
            if (t.count(engine))
                std::printf("%s / fastest bare SDL frame: %.3f (no goal)\n", engine,
                            t[engine] / floor);
        const char* game = "BM_EngineFrameAuto";
        if (t.count(game))
            std::printf("%s / fastest bare SDL frame: %.3f (goal: at most 1.50) %s\n", game,
                        t[game] / floor, t[game] / floor <= 1.5 ? "ok" : "ABOVE THE GOAL");
    }
    if (t.count("BM_BareSdlStarCopies") && t.count("BM_BareSdlStarGeometry"))
        std::printf("bare stars as one geometry call / as copies: %.3f\n",
                    t["BM_BareSdlStarGeometry"] / t["BM_BareSdlStarCopies"]);
    for (int scale : {1, 4, 8}) {
        const std::string copies = "BM_StarBatchCopies/" + std::to_string(scale);
        const std::string geometry = "BM_StarBatchGeometry/" + std::to_string(scale);
        if (t.count(copies) && t.count(geometry) && t[copies] > 0)
            std::printf("400 stars x%d: one geometry call / per-quad copies: %.3f\n", scale,
                        t[geometry] / t[copies]);
    }
    const char* update = "BM_ParticleUpdate400";
    if (reporter.cpu.count(update) && reporter.perIteration[update] > 0) {
        // The update's unit is microseconds.
        std::printf("particle update: %.1f ns a particle (%.0f particles a frame)\n",
                    reporter.cpu[update] * 1000 / reporter.perIteration[update],
                    reporter.perIteration[update]);
    }
    g_six = nullptr;
    benchmark::Shutdown();
    return 0;
}
