/*
 * Holds the installed set of backends and the fallback versions of two drawing and font calls,
 * built on the simpler virtual calls.
 */
#include "engine/Backend.h"

namespace engine {

namespace {
Backend installed;
}

void GraphicsBackend::drawQuadBatch(uint32_t texture, const std::vector<QuadCommand>& quads,
                                    BlendMode blend) {
    for (QuadCommand q : quads) {
        q.texture = texture;
        drawQuad(q);
    }
}

bool FontBackend::inkRows(uint32_t font, const std::string& utf8, int& first, int& last) {
    Image glyphs;
    if (utf8.empty() || !renderLine(font, utf8, 0, glyphs)) return false;
    // The first qualifying pixel settles a row: ink in rows 3 to 9 gives 3 and 9, and -1 left in
    // first means none.
    first = last = -1;
    for (int y = 0; y < glyphs.height; ++y)
        for (int x = 0; x < glyphs.width; ++x)
            if (glyphs.pixel(x, y)[3] >= 128) {
                if (first < 0) first = y;
                last = y;
                break;
            }
    return first >= 0;
}

void setBackend(const Backend& b) {
    installed = b;
}

const Backend& backend() {
    return installed;
}

}  // namespace engine
