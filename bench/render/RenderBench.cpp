// One offscreen frame (SDL's software renderer, 1136 x 640): a full-screen background and 60
// turned sprites of 30 to 150 pixels from one sheet, drawn through the engine (scene graph,
// renderer, backend) and, as the baseline, the same pictures at the same places drawn with
// bare SDL_RenderCopyEx calls. The engine's overhead is the ratio of the two.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/Director.h"
#include "engine/Engine.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture.h"
#include "platform/sdl/SdlGraphics.h"
#include "platform/sdl/SdlPlatform.h"

namespace {

constexpr int kWidth = 1136, kHeight = 640;
constexpr int kSprites = 60;

// A small fixed generator, so that both paths and every run draw the same frame.
struct Lcg {
    uint32_t state = 12345;
    uint32_t next() { return state = state * 1664525u + 1013904223u; }
    float uniform(float lo, float hi) { return lo + (hi - lo) * float(next() >> 8) / 16777216.f; }
};

engine::Image gradient(int w, int h) {
    engine::Image img;
    img.width = w;
    img.height = h;
    img.rgba.resize(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint8_t* p = img.pixel(x, y);
            p[0] = uint8_t(40 + 100 * y / h), p[1] = uint8_t(120 + 60 * x / w), p[2] = 60;
            p[3] = 255;
        }
    }
    return img;
}

// Discs with soft edges, one per size from 30 to 150 pixels, packed in rows.
struct SheetFrame {
    engine::Rect rect;
};

engine::Image sheet(std::vector<SheetFrame>& frames) {
    engine::Image img;
    img.width = img.height = 512;
    img.rgba.assign(size_t(512) * 512 * 4, 0);
    int x = 0, y = 0, rowHeight = 0;
    for (int size = 30; size <= 150; size += 24) {
        if (x + size > 512) x = 0, y += rowHeight + 2, rowHeight = 0;
        for (int j = 0; j < size; ++j) {
            for (int i = 0; i < size; ++i) {
                const float dx = i + 0.5f - size / 2.f, dy = j + 0.5f - size / 2.f;
                const float edge = size / 2.f - std::sqrt(dx * dx + dy * dy);
                uint8_t* p = img.pixel(x + i, y + j);
                p[0] = uint8_t(200 + 55 * i / size), p[1] = uint8_t(80 * j / size), p[2] = 90;
                p[3] = uint8_t(std::lround(255 * std::fmin(1.f, std::fmax(0.f, edge))));
            }
        }
        frames.push_back(SheetFrame{engine::Rect(float(x), float(y), float(size), float(size))});
        x += size + 2;
        rowHeight = std::max(rowHeight, size);
    }
    return img;
}

struct Fixture {
    platform::SdlPlatform platform;
    engine::RefPtr<engine::Texture> background, sprites;
    engine::RefPtr<engine::Scene> scene;
    // The baseline's copy of the frame: where each picture goes, in target pixels.
    struct Copy {
        SDL_Texture* texture;
        SDL_Rect src;
        SDL_FRect dst;
        double angle;
    };
    std::vector<Copy> copies;

    bool start() {
        platform::PlatformOptions options;
        options.headless = true;
        options.width = kWidth;
        options.height = kHeight;
        options.audio = platform::PlatformOptions::Audio::Off;
        if (!platform.init(options)) return false;
        engine::Director* director = engine::Director::getInstance();
        director->getView()->setDesignResolutionSize(kWidth, kHeight,
                                                     engine::ResolutionPolicy::EXACT_FIT);
        background = engine::Texture::createFromImage(gradient(kWidth, kHeight), "background");
        std::vector<SheetFrame> frames;
        sprites = engine::Texture::createFromImage(sheet(frames), "sheet");
        if (!background || !sprites) return false;
        platform::SdlGraphics* g = platform.graphics();

        scene = engine::Scene::create();
        auto* bg = engine::Sprite::createWithSpriteFrame(
            engine::SpriteFrame::create(background.get(), engine::Rect(0, 0, kWidth, kHeight),
                                        false, engine::Vec2(), engine::Size(kWidth, kHeight)));
        bg->setPosition(kWidth / 2.f, kHeight / 2.f);
        scene->addChild(bg);
        copies.push_back(Copy{g->sdlTexture(background->getId()), SDL_Rect{0, 0, kWidth, kHeight},
                              SDL_FRect{0, 0, kWidth, kHeight}, 0});
        Lcg random;
        for (int i = 0; i < kSprites; ++i) {
            const SheetFrame& f = frames[random.next() % frames.size()];
            const engine::Size size = f.rect.size;
            auto* s = engine::Sprite::createWithSpriteFrame(
                engine::SpriteFrame::create(sprites.get(), f.rect, false, engine::Vec2(), size));
            const engine::Vec2 at(random.uniform(0, kWidth), random.uniform(0, kHeight));
            const float degrees = random.uniform(5, 355);
            s->setPosition(at);
            s->setRotation(degrees);
            scene->addChild(s);
            // The scene's y is up and its rotation clockwise, as SDL's on a y-down target.
            copies.push_back(
                Copy{g->sdlTexture(sprites->getId()),
                     SDL_Rect{int(f.rect.origin.x), int(f.rect.origin.y), int(size.width),
                              int(size.height)},
                     SDL_FRect{at.x - size.width / 2, (kHeight - at.y) - size.height / 2,
                               size.width, size.height},
                     degrees});
        }
        director->runWithScene(scene.get());
        return true;
    }
    // Pixels where the two paths disagree (both should draw the same frame).
    int differingPixels();
    ~Fixture() {
        scene = engine::RefPtr<engine::Scene>();
        background = sprites = engine::RefPtr<engine::Texture>();
        engine::shutdown();
        platform.shutdown();
    }
};

void drawBaseline(SDL_Renderer* renderer, const std::vector<Fixture::Copy>& copies) {
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    for (const Fixture::Copy& c : copies) {
        if (c.angle == 0) {
            SDL_RenderCopyF(renderer, c.texture, &c.src, &c.dst);
        } else {
            SDL_RenderCopyExF(renderer, c.texture, &c.src, &c.dst, c.angle, nullptr, SDL_FLIP_NONE);
        }
    }
    SDL_RenderFlush(renderer);
}

int Fixture::differingPixels() {
    engine::Image viaEngine, viaSdl;
    engine::Director::getInstance()->drawScene();
    platform.graphics()->readPixels(viaEngine);
    drawBaseline(platform.graphics()->renderer(), copies);
    platform.graphics()->readPixels(viaSdl);
    int differing = 0;
    for (size_t i = 0; i + 3 < viaEngine.rgba.size() && i + 3 < viaSdl.rgba.size(); i += 4) {
        bool same = true;
        for (int k = 0; k < 3; ++k)
            same = same && std::abs(viaEngine.rgba[i + k] - viaSdl.rgba[i + k]) <= 8;
        differing += !same;
    }
    return differing;
}

void BM_EngineFrame(benchmark::State& state) {
    Fixture f;
    if (!f.start()) {
        state.SkipWithError("the offscreen platform did not start");
        return;
    }
    engine::Director* director = engine::Director::getInstance();
    for (auto _ : state) director->drawScene();
    state.counters["quads"] = double(kSprites + 1);
}
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMillisecond);

void BM_SdlBaselineFrame(benchmark::State& state) {
    Fixture f;
    if (!f.start()) {
        state.SkipWithError("the offscreen platform did not start");
        return;
    }
    SDL_Renderer* renderer = f.platform.graphics()->renderer();
    for (auto _ : state) {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        drawBaseline(renderer, f.copies);
    }
    state.counters["quads"] = double(f.copies.size());
    state.counters["differing_pixels"] = double(f.differingPixels());
}
BENCHMARK(BM_SdlBaselineFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
