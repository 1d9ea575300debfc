// Label layout on any text, box and alignment, with the real font (SDL_ttf) and with the
// engine's fixed metrics: no crash, no hang, and a finite size.
//
// The input: byte 0 the font size (4 to 67 points), bytes 1 and 2 the box width and height
// (0 to 63 steps of 16 points, 0 no limit), byte 3 the alignments and the metrics (bit 6: the
// real font), then the text. Printable bytes reach every value, so the seeds stay text.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "engine/Backend.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/Ref.h"
#include "platform/sdl/SdlFonts.h"

namespace {

platform::SdlFonts* fonts = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    engine::FileUtils::getInstance().setResourceRoots({CREASE_RESOURCE_DIR});
    engine::FileUtils::getInstance().setSearchPaths({"iphonehd"});
    fonts = new platform::SdlFonts();
    if (!fonts->init()) {
        delete fonts;
        fonts = nullptr;
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    const float fontSize = float(4 + data[0] % 64);
    const engine::Size box(float(data[1] % 64) * 16, float(data[2] % 64) * 16);
    const auto h = engine::TextHAlignment(data[3] % 3);
    const auto v = engine::TextVAlignment((data[3] / 3) % 3);
    const bool realFont = (data[3] & 0x40) && fonts;
    const std::string text(reinterpret_cast<const char*>(data) + 4, size - 4);

    engine::Backend backend;
    if (realFont) backend.fonts = fonts;
    engine::setBackend(backend);
    engine::Label* label =
        engine::Label::createWithTTF(text, "fonts/TREBUCBD.TTF", fontSize, box, h, v);
    FUZZ_CHECK(label != nullptr, "no label");
    label->getLines();
    const engine::Size s = label->getTextSize();
    FUZZ_CHECK(std::isfinite(s.width) && std::isfinite(s.height) && s.width >= 0 && s.height >= 0,
               "the text has a size that is not finite or negative");
    label->setString(text + text);
    label->setDimensions(box.height, box.width);
    label->getLines();
    engine::AutoreleasePool::instance().drain();
    return 0;
}
