// The loading at the end of the splash, for the record: the two sprite sheets as the game now
// loads them (decoded in parallel, each converted once, straight into the texture format)
// beside the way they were loaded before (one after the other, decoded to RGBA, then converted
// again for the texture). Offscreen platform, the build's generated sheets.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/common/Ratio.h"
#include "engine/Backend.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Texture.h"
#include "engine/TextureCache.h"
#include "platform/sdl/SdlPlatform.h"

namespace {

const std::vector<std::string> SHEETS = {"ss.png", "sss.png"};

struct Platform {
    platform::SdlPlatform sdl;
    bool ok = false;
    Platform() {
        platform::PlatformOptions o;
        o.headless = true;
        o.audio = platform::PlatformOptions::Audio::Off;
        ok = sdl.init(o);
        auto& files = engine::FileUtils::getInstance();
        files.setResourceRoots({CREASE_RESOURCE_DIR});
        files.setSearchPaths({"iphonehd"});
        ok = ok && !files.fullPathForFilename(SHEETS[0]).empty();
    }
    ~Platform() {
        engine::TextureCache::getInstance().removeAll();
        engine::Director::reset();
        sdl.shutdown();
    }
};

Platform* g_platform = nullptr;

void BM_SheetsInParallelConvertedOnce(benchmark::State& state) {
    if (!g_platform->ok) {
        state.SkipWithError("no platform or no sheets");
        return;
    }
    auto& cache = engine::TextureCache::getInstance();
    for (auto _ : state) {
        cache.removeAll();
        cache.preload(SHEETS);
    }
    cache.removeAll();
}
BENCHMARK(BM_SheetsInParallelConvertedOnce)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_SheetsOneAfterTheOtherConvertedTwice(benchmark::State& state) {
    if (!g_platform->ok) {
        state.SkipWithError("no platform or no sheets");
        return;
    }
    engine::GraphicsBackend* graphics = engine::backend().graphics;
    auto& files = engine::FileUtils::getInstance();
    for (auto _ : state) {
        for (const std::string& sheet : SHEETS) {
            engine::Image image;
            graphics->loadImage(files.fullPathForFilename(sheet), image);
            engine::RefPtr<engine::Texture> texture(engine::Texture::createFromImage(image, sheet));
            benchmark::DoNotOptimize(texture.get());
        }
    }
}
BENCHMARK(BM_SheetsOneAfterTheOtherConvertedTwice)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
    Platform platform;
    g_platform = &platform;
    const int status = bench::runWithRatios(
        argc, argv,
        {{"BM_SheetsInParallelConvertedOnce", "BM_SheetsOneAfterTheOtherConvertedTwice", 0,
          "sheet loading, now / before", ""}});
    g_platform = nullptr;
    return status;
}
