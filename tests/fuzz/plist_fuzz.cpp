// The property-list reader and the sprite-sheet loader on any text: no crash, a failure always
// says why, and a sheet's frames either load whole or are refused by name.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "FuzzSupport.h"
#include "engine/Backend.h"
#include "engine/FileUtils.h"
#include "engine/Plist.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    engine::setBackend(engine::Backend{});
    // The scratch folder is the one resource root, so the bare name sheet.plist below finds the
    // file that each input writes.
    engine::FileUtils::getInstance().setResourceRoots({fuzz::scratchDir()});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);

    engine::PlistValue value;
    std::string error;
    const bool parsed = engine::parsePlist(text, value, error);
    FUZZ_CHECK(parsed == error.empty(), "a failed parse gives no reason, or a good one gives one");

    // The point and rectangle readers get the raw text whether or not it parsed as a property
    // list. Their results are dropped, so what counts here is that they return.
    float x = 0, y = 0, w = 0, h = 0;
    engine::parsePlistPoint(text, x, y);
    engine::parsePlistRect(text, x, y, w, h);

    if (!parsed || !value.get("frames")) return 0;
    // The stream is a temporary, closed at the end of this statement, so the whole text is on disk
    // before the loader opens the file.
    std::ofstream(fuzz::scratchDir() + "/sheet.plist", std::ios::binary) << text;
    engine::SpriteFrameCache& cache = engine::SpriteFrameCache::getInstance();
    cache.addSpriteFramesWithFile("sheet.plist");
    for (const auto& [name, frame] : cache.frames()) {
        const engine::Rect r = frame->getRect();
        // Infinity would pass the test for negative numbers below, so finiteness needs its own
        // test.
        FUZZ_CHECK(std::isfinite(r.origin.x) && std::isfinite(r.origin.y) &&
                       std::isfinite(r.size.width) && std::isfinite(r.size.height),
                   "a frame with a number that is not finite was kept");
        FUZZ_CHECK(r.origin.x >= 0 && r.origin.y >= 0 && r.size.width >= 0 && r.size.height >= 0,
                   "a negative frame was kept");
    }
    // Both caches outlive the call. Left full, they would let one input's outcome depend on the
    // inputs before it.
    cache.removeAll();
    engine::TextureCache::getInstance().removeAll();
    return 0;
}
