/*
 * Turns lines of text into widths and into pictures of white pixels with coverage in the alpha
 * channel, through SDL_ttf. A handle leads to an entry holding the opened faces and the results
 * remembered for that font. Both measuring and rendering split a line into runs by face and look
 * in the entry's cache before shaping anything. A line wholly in the font's own face is rendered
 * in one call, while any other is composed run by run. SDL_ttf has to be started before a font is
 * opened, and opening answers 0 until then.
 */
#include "platform/sdl/SdlFonts.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdio>
#include <utility>

#include "engine/Log.h"
#include "platform/sdl/SdlGraphics.h"

namespace platform {

namespace {}  // namespace

// The engine hands over well-formed text; U+FFFD only keeps a stray byte from swallowing its
// neighbours.
uint32_t SdlFonts::decodeCharacter(const std::string& s, size_t at, size_t& length) {
    const auto lead = static_cast<unsigned char>(s[at]);
    // A continuation byte (0x80 to 0xBF) cannot start a character, so it gets n = 0 and ends up as
    // U+FFFD. For the bytes E2 82 AC, n is 3 and cp starts at 2, becomes 0x82, then 0x20AC.
    size_t n = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    uint32_t cp = n == 1 ? lead : n == 2 ? lead & 0x1F : n == 3 ? lead & 0x0F : lead & 0x07;
    // The length is checked before the loop reads further bytes, so a character cut off by the end
    // of the string is never read past it.
    bool whole = n > 0 && at + n <= s.size();
    for (size_t k = 1; whole && k < n; ++k) {
        const auto c = static_cast<unsigned char>(s[at + k]);
        whole = (c & 0xC0) == 0x80;
        cp = (cp << 6) | (c & 0x3F);
    }
    // The length is at least 1 even for a malformed byte, which is what lets a caller stepping by
    // it reach the end of the line.
    length = whole ? n : 1;
    return whole ? cp : 0xFFFD;
}

namespace {

int widthOf(TTF_Font* face, const std::string& utf8) {
    int w = 0, h = 0;
    // A failed measurement counts as no width, so one bad run adds nothing to a line's sum.
    if (utf8.empty() || TTF_SizeUTF8(face, utf8.c_str(), &w, &h) != 0) return 0;
    return w;
}

}  // namespace

const std::vector<std::string>& SdlFonts::defaultFacePaths() {
    static const std::vector<std::string> paths = {
        "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
        "/usr/share/fonts/TTF/DejaVuSans-Bold.ttf",
        "/usr/share/fonts/dejavu/DejaVuSans-Bold.ttf",
    };
    return paths;
}

const std::vector<std::string>& SdlFonts::fallbackFacePaths() {
    // DejaVu's regular face has more scripts than its bold one; Droid's fallback face has the
    // CJK ideographs, kana and hangul.
    static const std::vector<std::string> paths = {
        "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
        "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf",
    };
    return paths;
}

bool SdlFonts::init() {
    // TTF_Init counts its calls, so repeated starts must not reach it: the destructor calls
    // TTF_Quit once.
    if (started_) return true;
    if (TTF_Init() != 0) {
        engine::log("fonts: SDL_ttf does not start: %s", TTF_GetError());
        return false;
    }
    started_ = true;
    return true;
}

void SdlFonts::closeEntry(Entry& entry) {
    for (auto& o : entry.outlined) TTF_CloseFont(o.second);
    // Outlined fallbacks may hold null where a face did not open; the other lists take a face only
    // after it has opened, so they need no check.
    for (auto& o : entry.outlinedFallbacks)
        for (TTF_Font* f : o.second)
            if (f) TTF_CloseFont(f);
    for (TTF_Font* f : entry.fallbacks) TTF_CloseFont(f);
    TTF_CloseFont(entry.face);
}

SdlFonts::~SdlFonts() {
    // Every face must be closed before TTF_Quit shuts down the library they belong to.
    for (auto& f : fonts_.entries()) closeEntry(f.second);
    fonts_.entries().clear();
    if (started_) TTF_Quit();
}

SdlFonts::Entry* SdlFonts::find(uint32_t font) {
    return fonts_.find(font);
}

uint32_t SdlFonts::openFont(const std::string& path, int pixelSize) {
    if (!started_ || pixelSize <= 0) return 0;
    if (uint32_t open = fonts_.reuse(path, pixelSize)) return open;
    // SDL_ttf sizes fonts in points at 72 dpi, which makes a point one pixel.
    TTF_Font* face = TTF_OpenFont(path.c_str(), pixelSize);
    if (!face) return 0;
    Entry entry;
    entry.path = path;
    entry.pixelSize = pixelSize;
    entry.face = face;
    return fonts_.add(std::move(entry));
}

uint32_t SdlFonts::openDefaultFont(int pixelSize) {
    for (const std::string& path : defaultFacePaths()) {
        if (!fontFileExists(path)) continue;
        // A file that exists but does not open as a font passes the turn to the next path.
        if (uint32_t font = openFont(path, pixelSize)) return font;
    }
    return 0;
}

void SdlFonts::closeFont(uint32_t font) {
    fonts_.release(font, closeEntry);
}

int SdlFonts::ascent(uint32_t font) {
    Entry* entry = find(font);
    return entry ? TTF_FontAscent(entry->face) : 0;
}

int SdlFonts::descent(uint32_t font) {
    Entry* entry = find(font);
    return entry ? TTF_FontDescent(entry->face) : 0;
}

int SdlFonts::lineSkip(uint32_t font) {
    Entry* entry = find(font);
    return entry ? TTF_FontLineSkip(entry->face) : 0;
}

TTF_Font* SdlFonts::outlinedFace(Entry& entry, int outlinePixels) {
    auto it = entry.outlined.find(outlinePixels);
    if (it != entry.outlined.end()) return it->second;
    TTF_Font* face = TTF_OpenFont(entry.path.c_str(), entry.pixelSize);
    // A failure is not stored, so the next call for this outline tries the file again.
    if (!face) return nullptr;
    TTF_SetFontOutline(face, outlinePixels);
    entry.outlined[outlinePixels] = face;
    return face;
}

// The font's faces, its own first, then its fallbacks, plain or with the outline set.
std::vector<TTF_Font*> SdlFonts::facesOf(Entry& entry, int outlinePixels) {
    if (!entry.fallbacksOpened) {
        // Set before the search, so that a machine with no fallback face is not searched again for
        // each line.
        entry.fallbacksOpened = true;
        for (const std::string& path : fallbackFacePaths()) {
            // A font that is itself one of the fallback files is not opened a second time as its
            // own fallback.
            if (path == entry.path || !fontFileExists(path)) continue;
            if (TTF_Font* f = TTF_OpenFont(path.c_str(), entry.pixelSize)) {
                entry.fallbacks.push_back(f);
                entry.fallbackPaths.push_back(path);
            }
        }
    }
    std::vector<TTF_Font*> faces;
    if (outlinePixels <= 0) {
        faces.push_back(entry.face);
        faces.insert(faces.end(), entry.fallbacks.begin(), entry.fallbacks.end());
        return faces;
    }
    faces.push_back(outlinedFace(entry, outlinePixels));
    std::vector<TTF_Font*>& outlined = entry.outlinedFallbacks[outlinePixels];
    if (outlined.empty()) {
        for (const std::string& path : entry.fallbackPaths) {
            TTF_Font* f = TTF_OpenFont(path.c_str(), entry.pixelSize);
            if (f) TTF_SetFontOutline(f, outlinePixels);
            // A face that failed is kept as null to hold its place: index k must mean the same
            // file in the plain and outlined lists, since renderRuns uses one index for both.
            outlined.push_back(f);
        }
    }
    faces.insert(faces.end(), outlined.begin(), outlined.end());
    return faces;
}

std::vector<SdlFonts::Run> SdlFonts::runsOf(Entry& entry, const std::string& utf8) {
    std::vector<Run> runs;
    bool onlyAscii = std::all_of(utf8.begin(), utf8.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    // Plain ASCII, the empty line included, is one run in the font's own face, and no fallback
    // file is opened for it.
    if (onlyAscii) {
        runs.push_back(Run{0, utf8});
        return runs;
    }
    const std::vector<TTF_Font*> faces = facesOf(entry, 0);
    for (size_t at = 0; at < utf8.size();) {
        size_t n = 1;
        const uint32_t cp = decodeCharacter(utf8, at, n);
        size_t face = 0;
        // A character that no face has stays with face 0, so the font's own missing glyph stands
        // for it. ASCII is not looked up at all and stays in the font even among other scripts.
        if (cp >= 0x80 && !TTF_GlyphIsProvided32(entry.face, cp)) {
            for (size_t k = 1; k < faces.size(); ++k) {
                if (TTF_GlyphIsProvided32(faces[k], cp)) {
                    face = k;
                    break;
                }
            }
        }
        // A new run starts only where the face changes, so neighbours in one face are shaped
        // together. If only the second fallback has the two middle characters of a four-character
        // line, the runs use faces 0, 2 and 0.
        if (runs.empty() || runs.back().face != face) runs.push_back(Run{face, std::string()});
        runs.back().text.append(utf8, at, n);
        at += n;
    }
    return runs;
}

int SdlFonts::measure(uint32_t font, const std::string& utf8) {
    Entry* entry = find(font);
    if (!entry || utf8.empty()) return 0;
    // Line breaking measures the same words and lines again and again.
    const auto known = entry->widths.find(utf8);
    if (known != entry->widths.end()) return known->second;
    const std::vector<Run> runs = runsOf(*entry, utf8);
    int w = 0;
    if (runs.size() == 1 && runs[0].face == 0) {
        w = widthOf(entry->face, utf8);
    } else {
        const std::vector<TTF_Font*> faces = facesOf(*entry, 0);
        // Each run is measured alone, so there is no kerning between the last glyph of one run and
        // the first of the next.
        for (const Run& run : runs) w += widthOf(faces[run.face], run.text);
    }
    if (utf8.size() > KEPT_WIDTH_BYTES) return w;
    if (entry->widths.size() >= KEPT_WIDTHS) entry->widths.clear();
    entry->widths.emplace(utf8, w);
    return w;
}

bool SdlFonts::renderLine(uint32_t font, const std::string& utf8, int outlinePixels,
                          engine::Image& out) {
    Entry* entry = find(font);
    if (!entry) return false;
    // A label laid out or drawn again (a menu made anew, a score that comes back, a fitted
    // label tried at its sizes) asks for the same lines: shaping and rasterising them again
    // was most of a label's cost.
    const int outline = std::max(0, outlinePixels);
    // Zero and negative outlines share one key, as both render plain.
    const auto known = entry->lines.find(std::make_pair(outline, utf8));
    if (known != entry->lines.end()) {
        out = known->second;
        return true;
    }
    if (!renderUncached(*entry, utf8, outlinePixels, out)) return false;
    const size_t bytes = out.rgba.size();
    // A picture larger than the whole budget is handed out but not kept. The budget of 262144
    // bytes is 65536 pixels, such as a line of 1024 by 64.
    if (utf8.size() > KEPT_WIDTH_BYTES || bytes > KEPT_LINE_BYTES) return true;
    // Clearing comes before the insertion, so the total stays within the budget. With 200000 bytes
    // held, a picture of 80000 would make 280000, so the cache is emptied and then holds 80000.
    if (entry->lines.size() >= KEPT_LINES || entry->lineBytes + bytes > KEPT_LINE_BYTES) {
        entry->lines.clear();
        entry->lineBytes = 0;
    }
    entry->lines.emplace(std::make_pair(outline, utf8), out);
    entry->lineBytes += bytes;
    return true;
}

bool SdlFonts::renderUncached(Entry& entryRef, const std::string& utf8, int outlinePixels,
                              engine::Image& out) {
    Entry* entry = &entryRef;
    TTF_Font* face = outlinePixels > 0 ? outlinedFace(*entry, outlinePixels) : entry->face;
    if (!face) return false;
    const int grow = outlinePixels > 0 ? outlinePixels : 0;
    const std::vector<Run> runs = runsOf(*entry, utf8);
    // A single run also goes this way when it lies in a fallback, because the face chosen above is
    // the font's own.
    if (runs.size() > 1 || (runs.size() == 1 && runs[0].face != 0))
        return renderRuns(*entry, runs, outlinePixels, out);
    // A line without ink (empty, or only spaces) is a clear picture of the line's size;
    // SDL_ttf refuses to render it (a line of no width). The size is asked only then: it
    // shapes the line once more.
    SDL_Surface* glyphs = TTF_RenderUTF8_Blended(face, utf8.c_str(), SDL_Color{255, 255, 255, 255});
    if (!glyphs) {
        int w = 0, h = 0;
        TTF_SizeUTF8(face, utf8.c_str(), &w, &h);
        // With no outline and no measured width the picture is 0 pixels wide and has no bytes, and
        // the call still succeeds.
        out.width = w > 0 ? w : 2 * grow;
        out.height = h > 0 ? h : TTF_FontLineSkip(entry->face) + 2 * grow;
        out.rgba.assign(size_t(out.width) * out.height * 4, 0);
        return true;
    }
    const bool ok = SdlGraphics::toImage(glyphs, out);
    SDL_FreeSurface(glyphs);
    return ok;
}

// Runs in several faces, each rendered alone and set side by side on the font's baseline, at
// the plain advances (an outlined run reaches `outline` pixels past both its ends).
bool SdlFonts::renderRuns(Entry& entry, const std::vector<Run>& runs, int outlinePixels,
                          engine::Image& out) {
    const int grow = outlinePixels > 0 ? outlinePixels : 0;
    const std::vector<TTF_Font*> plain = facesOf(entry, 0);
    const std::vector<TTF_Font*> drawn = facesOf(entry, outlinePixels);
    int width = 0;
    for (const Run& run : runs) width += widthOf(plain[run.face], run.text);
    // The outline is added once for the line, not once per run. Advances of 30 and 20 with an
    // outline of 2 give 54 pixels, with the runs starting at 0 and 30.
    out.width = std::max(1, width + 2 * grow);
    out.height = TTF_FontHeight(drawn[0] ? drawn[0] : entry.face) + 2 * grow;
    out.rgba.assign(size_t(out.width) * out.height * 4, 0);
    const int baseline = TTF_FontAscent(entry.face);
    int x = 0;
    for (const Run& run : runs) {
        TTF_Font* face = drawn[run.face];
        const int advance = widthOf(plain[run.face], run.text);
        SDL_Surface* glyphs =
            face && advance > 0
                ? TTF_RenderUTF8_Blended(face, run.text.c_str(), SDL_Color{255, 255, 255, 255})
                : nullptr;
        engine::Image piece;
        if (glyphs && SdlGraphics::toImage(glyphs, piece)) {
            // Lines up the baselines: with ascents of 20 for the font and 17 for the fallback, the
            // piece starts 3 rows down. A fallback with the larger ascent starts above the
            // picture, and those rows are clipped below.
            const int y0 = baseline - TTF_FontAscent(plain[run.face]);
            for (int py = 0; py < piece.height; ++py) {
                const int ty = y0 + py;
                if (ty < 0 || ty >= out.height) continue;
                for (int px = 0; px < piece.width; ++px) {
                    const int tx = x + px;
                    if (tx < 0 || tx >= out.width) continue;
                    uint8_t* dst = out.pixel(tx, ty);
                    const uint8_t* src = piece.pixel(px, py);
                    // Outlined neighbours overlap, so the stronger coverage wins; plain copying
                    // would let a piece's clear margin erase the edge of the run before it.
                    if (src[3] <= dst[3]) continue;
                    dst[0] = dst[1] = dst[2] = 255;
                    dst[3] = src[3];
                }
            }
        }
        if (glyphs) SDL_FreeSurface(glyphs);
        // The pen moves on even when a run could not be drawn, leaving a gap of its width so that
        // later runs keep their measured places.
        x += advance;
    }
    return true;
}

}  // namespace platform
