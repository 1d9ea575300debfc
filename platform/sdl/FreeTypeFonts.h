// The font backend of a headless run: lines are measured with FreeType and HarfBuzz called
// directly, in the very way SDL_ttf measures them (the same faces, sizes, load flags, shaping
// and glyph boxes), so that widths, line breaks and label sizes are the window's to the pixel,
// without SDL_ttf and the SDL it brings. Whether a line's glyphs stay inside a box is read from
// each glyph's own coverage, rendered once per glyph and size, not from a rendered line. Only
// drawing a line (a screenshot, a clip) opens SDL_ttf, through an SdlFonts made at the first
// line drawn. Both libraries are opened by their sonames at the first font asked for: a run that
// lays out no text maps neither, and where they cannot be opened the SdlFonts answers all.
//
// A face file is opened once (mapped, not read) and holds a size for every pixel size asked for;
// a size whose last user has gone stays, like SdlFonts' fonts, for the next label of that size,
// up to KEPT_UNUSED of them.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/Backend.h"
#include "platform/sdl/FontHandles.h"

namespace platform {

class SdlFonts;

class FreeTypeFonts : public engine::FontBackend {
  public:
    FreeTypeFonts();
    ~FreeTypeFonts() override;
    // Whether FreeType and HarfBuzz can be opened (they are, now, if they were not yet); false
    // after a log line.
    static bool available();

    uint32_t openFont(const std::string& path, int pixelSize) override;
    uint32_t openDefaultFont(int pixelSize) override;
    void closeFont(uint32_t font) override;
    int ascent(uint32_t font) override;
    int descent(uint32_t font) override;
    int lineSkip(uint32_t font) override;
    int measure(uint32_t font, const std::string& utf8) override;
    bool renderLine(uint32_t font, const std::string& utf8, int outlinePixels,
                    engine::Image& out) override;
    bool inkRows(uint32_t font, const std::string& utf8, int& first, int& last) override;

    // The face files and pixel sizes open now (fallback faces among them), sorted.
    std::vector<std::pair<std::string, int>> openSizes() const;

    // The SdlFonts that draws for this backend, made now if it was not yet.
    SdlFonts* drawing();

    // Sizes kept with no user, and the widths and ink rows remembered for each (lines of at most
    // KEPT_WIDTH_BYTES; forgotten all at once when there are more), as in SdlFonts.
    static constexpr size_t KEPT_UNUSED = 8;
    static constexpr size_t KEPT_WIDTHS = 2048;
    static constexpr size_t KEPT_WIDTH_BYTES = 256;

  private:
    struct Face;
    struct Size;
    struct Glyph;
    struct Entry {
        std::string path;
        int pixelSize = 0;
        int users = 0;
        Size* size = nullptr;  // in the font's own face
        bool fallbacksOpened = false;
        std::vector<Size*> fallbacks;  // the fallback faces at this size, opened at the first need
        std::unordered_map<std::string, int> widths;
        std::unordered_map<std::string, std::pair<int, int>> inks;  // first, last; -1 for none
        uint32_t drawn = 0;  // the same font in drawing(), 0 until a line is drawn
    };
    Entry* find(uint32_t font);
    Face* face(const std::string& path);
    Size* sizeOf(const std::string& path, int pixelSize);
    const std::vector<Size*>& fallbacksOf(Entry& entry);
    std::vector<std::pair<Size*, std::string>> runsOf(Entry& entry, const std::string& utf8);
    // The width of one run in one face, as SDL_ttf sizes it; with `ink`, the first and last
    // rows of at least half coverage in the run's picture (false when it has none).
    int shape(Size& size, const std::string& utf8, int* first = nullptr, int* last = nullptr,
              bool* inked = nullptr);
    const Glyph& glyph(Size& size, uint32_t index, bool withInk);
    void release(Entry& gone);

    std::map<std::string, std::unique_ptr<Face>> faces_;
    FontHandles<Entry> fonts_{KEPT_UNUSED};
    std::unique_ptr<SdlFonts> drawing_;
    struct Shaper;
    std::unique_ptr<Shaper> shaper_;
};

}  // namespace platform
