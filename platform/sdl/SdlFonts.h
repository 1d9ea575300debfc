// The engine's font backend on SDL_ttf. Opening the same file at the same size again hands
// back the same font (counted); a font whose last user has gone stays open, with its glyph
// cache and the widths and lines it has measured and rendered, for the next label of that size (a
// banner or a toast made and dropped during a play would otherwise open the face again and load its
// glyphs on the frame it shows), up to KEPT_UNUSED such fonts, the oldest closed first; outlined
// renderings use a second face of that font with the outline set, so that switching between plain
// and outlined lines never flushes a glyph cache. Characters a font lacks (names in other scripts)
// are measured and drawn in the first fallback face that has them, run by run on the line's
// baseline; the default and fallback faces are free fonts from Debian's font packages, found where
// the packages install them.
#pragma once

#include <deque>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/Backend.h"
#include "platform/sdl/FontHandles.h"

typedef struct _TTF_Font TTF_Font;

namespace platform {

class SdlFonts : public engine::FontBackend {
  public:
    // Starts SDL_ttf; false (after a log line) when it cannot.
    bool init();
    ~SdlFonts() override;

    uint32_t openFont(const std::string& path, int pixelSize) override;
    uint32_t openDefaultFont(int pixelSize) override;
    void closeFont(uint32_t font) override;
    int ascent(uint32_t font) override;
    int descent(uint32_t font) override;
    int lineSkip(uint32_t font) override;
    int measure(uint32_t font, const std::string& utf8) override;
    bool renderLine(uint32_t font, const std::string& utf8, int outlinePixels,
                    engine::Image& out) override;

    // The faces looked for, in order (the first one found is used; every fallback found is).
    static const std::vector<std::string>& defaultFacePaths();
    static const std::vector<std::string>& fallbackFacePaths();

    // One character of a line: its code point and its length in bytes. A byte that starts no
    // well-formed character stands alone as U+FFFD.
    static uint32_t decodeCharacter(const std::string& s, size_t at, size_t& length);

    // Fonts kept open with no user.
    static constexpr size_t KEPT_UNUSED = 8;
    // Widths remembered for each font (lines of at most KEPT_WIDTH_BYTES), forgotten all at
    // once when there are more.
    static constexpr size_t KEPT_WIDTHS = 2048;
    static constexpr size_t KEPT_WIDTH_BYTES = 256;
    // Rendered lines remembered for each font (plain and outlined), at most KEPT_LINES of them
    // and KEPT_LINE_BYTES of pixels in all, forgotten all at once when there would be more.
    static constexpr size_t KEPT_LINES = 64;
    static constexpr size_t KEPT_LINE_BYTES = 256 * 1024;

  private:
    struct Entry {
        std::string path;
        int pixelSize = 0;
        int users = 0;
        TTF_Font* face = nullptr;
        std::map<int, TTF_Font*> outlined;  // by outline width in pixels
        bool fallbacksOpened = false;
        std::vector<TTF_Font*> fallbacks;  // opened at the first need
        std::vector<std::string> fallbackPaths;
        std::map<int, std::vector<TTF_Font*>> outlinedFallbacks;
        std::unordered_map<std::string, int> widths;                 // measured lines
        std::map<std::pair<int, std::string>, engine::Image> lines;  // by outline and text
        size_t lineBytes = 0;                                        // their pixels
    };
    // A stretch of a line drawn in one face.
    struct Run {
        size_t face;  // 0 the font, k its (k-1)th fallback
        std::string text;
    };
    Entry* find(uint32_t font);
    TTF_Font* outlinedFace(Entry& entry, int outlinePixels);
    std::vector<TTF_Font*> facesOf(Entry& entry, int outlinePixels);
    std::vector<Run> runsOf(Entry& entry, const std::string& utf8);
    bool renderUncached(Entry& entry, const std::string& utf8, int outlinePixels,
                        engine::Image& out);
    bool renderRuns(Entry& entry, const std::vector<Run>& runs, int outlinePixels,
                    engine::Image& out);
    static void closeEntry(Entry& entry);

    bool started_ = false;
    FontHandles<Entry> fonts_{KEPT_UNUSED};
};

}  // namespace platform
