// One offscreen frame (SDL's software renderer, 1136 x 640) of a play: the field, the batsman,
// a few balls and a six's fireworks at their real peak (a six emits for its 0.3 s; the stars
// then stand at their most until the first dies), drawn through the engine with each of the
// backend's two ways of drawing a particle batch, beside the least work bare SDL can do for the
// same picture (bench/common/BareFloor.h: each visible quad once, nothing covered, blending only
// where the picture has transparency), with the stars as one copy each or as one geometry call.
// The goal is at most 1.2 times the faster floor. `--stars=400` runs the same at 400 stars, a
// stress case (the six kept emitting until it has them), not a frame the game shows.
// Also the particle update alone at the real peak and at 400, beside a bare loop of the least
// arithmetic that moves the same particles as the update does (BM_BareParticleLoop: a star
// has no acceleration of its own, nor a size or a spin that changes), goal at most 1.2.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

// The stars of the frame: 0, the six's real peak; otherwise kept emitting until it has these.
int g_stress = 0;

// Forwards everything to the real backend and keeps the particle batch of one frame. Every
// call is forwarded, those with a default too: the frame it records is the first one drawn,
// when the textures are asked whether they are opaque (a default's "not known" would be kept
// by them, and the engine would blend every picture from then on).
class Capture : public engine::GraphicsBackend {
  public:
    explicit Capture(engine::GraphicsBackend* real) : real_(real) {}
    int targetWidth() const override { return real_->targetWidth(); }
    int targetHeight() const override { return real_->targetHeight(); }
    bool loadImage(const std::string& p, engine::Image& o) override {
        return real_->loadImage(p, o);
    }
    bool loadTextureImage(const std::string& p, engine::Image& o) override {
        return real_->loadTextureImage(p, o);
    }
    bool loadTextureOnDemand(const std::string& p, engine::Image& o) override {
        return real_->loadTextureOnDemand(p, o);
    }
    bool isTextureOpaque(uint32_t t) override { return real_->isTextureOpaque(t); }
    bool decodeImage(const std::string& b, engine::Image& o) override {
        return real_->decodeImage(b, o);
    }
    void setClipRect(const engine::Rect* pixels) override { real_->setClipRect(pixels); }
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
        if (g_stress > 0) {
            six->setDuration(engine::ParticleSystem::DURATION_INFINITY);
            for (int i = 0; i < 600 && six->getParticleCount() < g_stress; ++i)
                six->update(1.0f / 60);
        } else {
            // The six emits for its duration; its stars live longer than that, so the count
            // stands at its most once it stops emitting.
            for (int i = 0; i < 600 && six->isActive(); ++i) six->update(1.0f / 60);
        }
        stars = six->getParticleCount();
        // Frozen from here: the frames below only draw.
        six->setAutoRemoveOnFinish(false);
        six->unscheduleAllCallbacks();
        capture();
    }
    bool ok() const {
        // The floor leaves out the stars that fall off the target or have faded out.
        return graphics && six && stars > 0 && six->getParticleCount() == stars && floor &&
               floorStars > 0 && floorStars <= size_t(stars);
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
        starQuads = recorder.stars;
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
    size_t floorStars = 0;                       // star copies the floor draws
    int stars = 0;                               // in the frame
    std::vector<engine::QuadCommand> starQuads;  // as the backend got them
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
    state.counters["stars"] = g_six->stars;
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
    state.counters["floor_stars"] = double(g_six->floorStars);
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

// The backend's two batch paths alone, for the stars of the frame as they are and grown to
// the explosion's size (the stars are about 8 points across, its flares up to 84).
void starBatch(benchmark::State& state, platform::SdlGraphics::BatchPath path) {
    if (!g_six->ok()) {
        state.SkipWithError("no six at its peak");
        return;
    }
    const float scale = float(state.range(0));
    std::vector<engine::QuadCommand> quads = g_six->starQuads;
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

// The particle update alone: `state.range(0)` stars of a six under way, long-lived so that
// none dies and none is born while it is timed (the update is then the same arithmetic on
// every particle, frame after frame).
engine::RefPtr<ParticleSix> flyingSix(int stars) {
    engine::RefPtr<ParticleSix> six(ParticleSix::createWithTotalParticles(stars));
    six->setDuration(engine::ParticleSystem::DURATION_INFINITY);
    six->setLife(1e6f);
    six->setLifeVar(0);
    six->setEmissionRate(1e6f);
    six->setRandomSeed(3);
    for (int i = 0; i < 10 && six->getParticleCount() < stars; ++i) six->update(1.0f / 60);
    six->setEmissionRate(0);  // the budget is full: nothing more is emitted
    return six;
}

// The floor: the same particles, as plain records, moved by a bare loop of the least arithmetic
// that gives a star's result. A star (gravity mode) has no radial or tangential acceleration,
// keeps its size and its spin, and its y is not flipped: what changes is its life, its
// direction under gravity, its position and its colour. Its size and rotation stay in the
// record, as the draw reads them. The dead are closed up over, in order (the draw order is the
// picture's).
struct BareStar {
    float x, y, dx, dy;
    float r, g, b, a, dr, dg, db, da;
    float timeToLive, size, rotation;
};

// Whether the stars are what the floor takes them for; the floor is only the least work then.
bool starsAsTheFloorHasThem(const ParticleSix& six) {
    const engine::ParticleConfig& c = six.getConfig();
    if (c.mode != engine::ParticleConfig::Mode::GRAVITY || c.yCoordFlipped != 1) return false;
    for (const engine::Particle& p : six.getParticles())
        if (p.radialAccel != 0 || p.tangentialAccel != 0 || p.deltaSize != 0 ||
            p.deltaRotation != 0 || std::signbit(p.rotation))
            return false;
    // A component of gravity that is -0 would take the update's whole arithmetic.
    for (float g : {c.gravity.x, c.gravity.y})
        if (g == 0 && std::signbit(g)) return false;
    return true;
}

void BM_ParticleUpdate(benchmark::State& state) {
    engine::RefPtr<ParticleSix> six = flyingSix(int(state.range(0)));
    if (!starsAsTheFloorHasThem(*six)) {
        state.SkipWithError("the stars are not what the floor takes them for");
        return;
    }
    for (auto _ : state) {
        six->update(1.0f / 60);
        benchmark::DoNotOptimize(six->getParticles().data());
    }
    state.counters["particles"] = six->getParticleCount();
}

void BM_BareParticleLoop(benchmark::State& state) {
    engine::RefPtr<ParticleSix> six = flyingSix(int(state.range(0)));
    std::vector<BareStar> ps;
    for (const engine::Particle& p : six->getParticles())
        ps.push_back({p.pos.x, p.pos.y, p.dir.x, p.dir.y, p.color.r, p.color.g, p.color.b,
                      p.color.a, p.deltaColor.r, p.deltaColor.g, p.deltaColor.b, p.deltaColor.a,
                      p.timeToLive, p.size, p.rotation});
    // The six's gravity, y up, and the frame's step: values the loop cannot fold away, as the
    // engine's cannot.
    float gx = six->getConfig().gravity.x, gy = six->getConfig().gravity.y, dt = 1.0f / 60;
    benchmark::DoNotOptimize(gx);
    benchmark::DoNotOptimize(gy);
    benchmark::DoNotOptimize(dt);
    for (auto _ : state) {
        size_t alive = 0;
        for (size_t i = 0; i < ps.size(); ++i) {
            BareStar& p = ps[i];
            p.timeToLive -= dt;
            if (p.timeToLive <= 0) continue;
            p.dx += gx * dt;
            p.dy += gy * dt;
            p.x += p.dx * dt;
            p.y += p.dy * dt;
            p.r += p.dr * dt;
            p.g += p.dg * dt;
            p.b += p.db * dt;
            p.a += p.da * dt;
            if (alive != i) ps[alive] = p;
            ++alive;
        }
        ps.resize(alive);
        benchmark::DoNotOptimize(ps.data());
    }
    state.counters["particles"] = double(ps.size());
}

BENCHMARK(BM_EngineFrameStarCopies)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineFrameStarGeometry)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineFrameAuto)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareSdlStarCopies)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareSdlStarGeometry)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StarBatchCopies)->Arg(1)->Arg(4)->Arg(8)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StarBatchGeometry)->Arg(1)->Arg(4)->Arg(8)->Unit(benchmark::kMicrosecond);
// 34: the real peak of a six; 400: the stress case.
BENCHMARK(BM_ParticleUpdate)->Arg(34)->Arg(400)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_BareParticleLoop)->Arg(34)->Arg(400)->Unit(benchmark::kNanosecond);

// Keeps each benchmark's time per iteration, one a repetition, to print the ratios: the median
// of the repetitions' ratios (the k-th of one side over the k-th of the other), with their range.
class PairReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Iteration || r.error_occurred) continue;
            // "BM_StarBatchCopies/4/repeats:5": the name with its argument, if any.
            const std::string name = r.benchmark_name();
            const size_t first = name.find('/');
            const size_t second = first == std::string::npos ? first : name.find('/', first + 1);
            std::string key = name.substr(0, first);
            if (first != std::string::npos &&
                std::isdigit(static_cast<unsigned char>(name[first + 1])))
                key = name.substr(0, second);
            times[key].push_back(r.GetAdjustedRealTime());
            const auto particles = r.counters.find("particles");
            if (particles != r.counters.end()) counts[key] = particles->second.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, std::vector<double>> times;
    std::map<std::string, double> counts;
};

// Prints `a` over the faster of `floors`, repetition by repetition; false when missing.
bool printRatio(PairReporter& r, const std::string& what, const std::string& a,
                const std::vector<std::string>& floors, double goal) {
    if (!r.times.count(a)) return false;
    std::vector<double> each;
    for (size_t k = 0; k < r.times[a].size(); ++k) {
        double floor = 0;
        for (const std::string& f : floors)
            if (r.times.count(f) && k < r.times[f].size() && (floor == 0 || r.times[f][k] < floor))
                floor = r.times[f][k];
        if (floor > 0) each.push_back(r.times[a][k] / floor);
    }
    if (each.empty()) return false;
    const double ratio = bench::median(each);
    std::printf("%s: %.3f", what.c_str(), ratio);
    if (goal > 0)
        std::printf(" (goal: at most %.2f) %s", goal, ratio <= goal ? "ok" : "ABOVE THE GOAL");
    else
        std::printf(" (no goal)");
    if (each.size() > 1)
        std::printf(", median of %zu repetitions, %.3f to %.3f", each.size(),
                    *std::min_element(each.begin(), each.end()),
                    *std::max_element(each.begin(), each.end()));
    std::printf("\n");
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // Our own option first: benchmark's refuses what it does not know.
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--stars=", 8) == 0)
            g_stress = std::atoi(argv[i] + 8);
        else
            args.push_back(argv[i]);
    }
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    SixAtItsPeak six;
    g_six = &six;
    std::printf("the frame: %d stars, %s\n", six.stars,
                g_stress > 0 ? "a stress case (kept emitting), not a frame the game shows"
                             : "a six at its real peak");
    PairReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const std::vector<std::string> floors = {"BM_BareSdlStarCopies", "BM_BareSdlStarGeometry"};
    // The goal is the game's own path (Auto); the other two are for the record.
    printRatio(reporter, "frame with the stars as copies / fastest bare SDL frame",
               "BM_EngineFrameStarCopies", floors, 0);
    printRatio(reporter, "frame with the stars as geometry / fastest bare SDL frame",
               "BM_EngineFrameStarGeometry", floors, 0);
    printRatio(reporter, "fireworks frame (Auto) / fastest bare SDL frame", "BM_EngineFrameAuto",
               floors, 1.2);
    printRatio(reporter, "bare stars as one geometry call / as copies", "BM_BareSdlStarGeometry",
               {"BM_BareSdlStarCopies"}, 0);
    for (int scale : {1, 4, 8})
        printRatio(
            reporter,
            "the frame's stars x" + std::to_string(scale) + ": one geometry call / per-quad copies",
            "BM_StarBatchGeometry/" + std::to_string(scale),
            {"BM_StarBatchCopies/" + std::to_string(scale)}, 0);
    for (int stars : {34, 400}) {
        const std::string update = "BM_ParticleUpdate/" + std::to_string(stars);
        const std::string bare = "BM_BareParticleLoop/" + std::to_string(stars);
        if (!printRatio(reporter,
                        "particle update of " + std::to_string(stars) +
                            " stars / bare loop of a star's arithmetic",
                        update, {bare}, 1.2))
            continue;
        if (reporter.counts[update] > 0)
            std::printf("  %.1f ns a particle, the bare loop %.1f\n",
                        bench::median(reporter.times[update]) / reporter.counts[update],
                        bench::median(reporter.times[bare]) / reporter.counts[bare]);
    }
    g_six = nullptr;
    benchmark::Shutdown();
    return 0;
}
