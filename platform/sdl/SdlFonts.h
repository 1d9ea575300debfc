// The engine's font backend on SDL_ttf. Opening the same file at the same size again hands
// back the same font (counted, closed with its last user); outlined renderings use a second
// face of that font with the outline set, so that switching between plain and outlined lines
// never flushes a glyph cache.
#pragma once

#include <map>
#include <string>
#include <utility>

#include "engine/Backend.h"

typedef struct _TTF_Font TTF_Font;

namespace platform {

class SdlFonts : public engine::FontBackend {
  public:
    // Starts SDL_ttf; false (after a log line) when it cannot.
    bool init();
    ~SdlFonts() override;

    uint32_t openFont(const std::string& path, int pixelSize) override;
    void closeFont(uint32_t font) override;
    int ascent(uint32_t font) override;
    int descent(uint32_t font) override;
    int lineSkip(uint32_t font) override;
    int measure(uint32_t font, const std::string& utf8) override;
    bool renderLine(uint32_t font, const std::string& utf8, int outlinePixels,
                    engine::Image& out) override;

  private:
    struct Entry {
        std::string path;
        int pixelSize = 0;
        int users = 0;
        TTF_Font* face = nullptr;
        std::map<int, TTF_Font*> outlined;  // by outline width in pixels
    };
    Entry* find(uint32_t font);
    TTF_Font* outlinedFace(Entry& entry, int outlinePixels);

    bool started_ = false;
    std::map<uint32_t, Entry> fonts_;
    std::map<std::pair<std::string, int>, uint32_t> byKey_;
    uint32_t nextId_ = 1;
};

}  // namespace platform
