// A font backend for tests that answers every call twice, from the headless backend
// (FreeTypeFonts: FreeType and HarfBuzz without SDL_ttf) and from the window's (SdlFonts), and
// notes every answer that differs: line metrics, widths, the ink rows a fitted label checks
// (FreeTypeFonts from the glyphs, SdlFonts from a rendered line) and the rendered lines. It is
// installed in place of the platform's fonts while it lives; the labels that lay out or draw
// meanwhile (every one on screen lays out again with a new backend) go through it, so a game
// driven through its screens checks every text it shows, in every font and size it uses.
#pragma once

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/Backend.h"
#include "platform/sdl/FreeTypeFonts.h"
#include "platform/sdl/SdlFonts.h"

namespace fontcheck {

class CheckedFonts : public engine::FontBackend {
  public:
    CheckedFonts() : previous_(engine::backend()) {
        sdlStarted_ = sdl_.init();
        engine::Backend b = previous_;
        b.fonts = this;
        engine::setBackend(b);
    }
    ~CheckedFonts() override { engine::setBackend(previous_); }
    CheckedFonts(const CheckedFonts&) = delete;
    CheckedFonts& operator=(const CheckedFonts&) = delete;

    bool ready() const { return sdlStarted_ && platform::FreeTypeFonts::available(); }
    // Every answer that differed, one line each ("" when none did).
    std::string mismatches() const {
        std::ostringstream out;
        for (const std::string& m : mismatches_) out << m << "\n";
        return out.str();
    }
    // The fonts (file and pixel size) asked for, and how many texts were measured, how many
    // lines were looked at for their ink and how many lines were drawn.
    const std::set<std::pair<std::string, int>>& fonts() const { return fonts_; }
    size_t measured() const { return measured_.size(); }
    size_t inked() const { return inked_; }
    size_t drawn() const { return drawn_; }

    uint32_t openFont(const std::string& path, int pixelSize) override {
        return pair(path, pixelSize, ft_.openFont(path, pixelSize), sdl_.openFont(path, pixelSize));
    }
    uint32_t openDefaultFont(int pixelSize) override {
        return pair("(default)", pixelSize, ft_.openDefaultFont(pixelSize),
                    sdl_.openDefaultFont(pixelSize));
    }
    void closeFont(uint32_t font) override {
        auto it = handles_.find(font);
        if (it == handles_.end()) return;
        ft_.closeFont(it->second.ft);
        sdl_.closeFont(it->second.sdl);
    }
    int ascent(uint32_t font) override {
        return same(font, "ascent", "", [&](auto& f, uint32_t h) { return f.ascent(h); });
    }
    int descent(uint32_t font) override {
        return same(font, "descent", "", [&](auto& f, uint32_t h) { return f.descent(h); });
    }
    int lineSkip(uint32_t font) override {
        return same(font, "lineSkip", "", [&](auto& f, uint32_t h) { return f.lineSkip(h); });
    }
    int measure(uint32_t font, const std::string& utf8) override {
        if (auto it = handles_.find(font); it != handles_.end())
            measured_.emplace(it->second.key, utf8);
        return same(font, "width", utf8, [&](auto& f, uint32_t h) { return f.measure(h, utf8); });
    }
    bool inkRows(uint32_t font, const std::string& utf8, int& first, int& last) override {
        auto it = handles_.find(font);
        if (it == handles_.end()) return false;
        ++inked_;
        int f1 = -1, l1 = -1, f2 = -1, l2 = -1;
        const bool a = ft_.inkRows(it->second.ft, utf8, f1, l1);
        const bool b = sdl_.inkRows(it->second.sdl, utf8, f2, l2);
        if (a != b || (a && (f1 != f2 || l1 != l2)))
            note(it->second, "ink rows", utf8,
                 std::to_string(a) + " " + std::to_string(f1) + ".." + std::to_string(l1),
                 std::to_string(b) + " " + std::to_string(f2) + ".." + std::to_string(l2));
        first = f1, last = l1;
        return a;
    }
    bool renderLine(uint32_t font, const std::string& utf8, int outlinePixels,
                    engine::Image& out) override {
        auto it = handles_.find(font);
        if (it == handles_.end()) return false;
        ++drawn_;
        engine::Image other;
        const bool a = ft_.renderLine(it->second.ft, utf8, outlinePixels, out);
        const bool b = sdl_.renderLine(it->second.sdl, utf8, outlinePixels, other);
        if (a != b || out.width != other.width || out.height != other.height ||
            out.rgba != other.rgba)
            note(it->second, "line drawn (outline " + std::to_string(outlinePixels) + ")", utf8,
                 std::to_string(out.width) + "x" + std::to_string(out.height),
                 std::to_string(other.width) + "x" + std::to_string(other.height));
        return a;
    }

  private:
    struct Handles {
        uint32_t ft = 0, sdl = 0;
        std::pair<std::string, int> key;
    };
    uint32_t pair(const std::string& path, int size, uint32_t ft, uint32_t sdl) {
        const Handles h{ft, sdl, {path, size}};
        if ((ft == 0) != (sdl == 0)) note(h, "opened", "", std::to_string(ft), std::to_string(sdl));
        if (ft == 0 || sdl == 0) return 0;
        fonts_.insert(h.key);
        for (const auto& known : handles_)
            if (known.second.ft == ft && known.second.sdl == sdl) return known.first;
        const uint32_t id = next_++;
        handles_[id] = h;
        return id;
    }
    template <class Ask>
    int same(uint32_t font, const char* what, const std::string& text, Ask ask) {
        auto it = handles_.find(font);
        if (it == handles_.end()) return 0;
        const int a = ask(ft_, it->second.ft);
        const int b = ask(sdl_, it->second.sdl);
        if (a != b) note(it->second, what, text, std::to_string(a), std::to_string(b));
        return a;
    }
    void note(const Handles& h, const std::string& what, const std::string& text,
              const std::string& headless, const std::string& window) {
        mismatches_.push_back(h.key.first + " at " + std::to_string(h.key.second) + " px, " + what +
                              " of \"" + text + "\": headless " + headless + ", window " + window);
    }

    engine::Backend previous_;
    platform::FreeTypeFonts ft_;
    platform::SdlFonts sdl_;
    bool sdlStarted_ = false;
    std::map<uint32_t, Handles> handles_;
    uint32_t next_ = 1;
    std::set<std::pair<std::string, int>> fonts_;
    std::set<std::pair<std::pair<std::string, int>, std::string>> measured_;
    size_t inked_ = 0, drawn_ = 0;
    std::vector<std::string> mismatches_;
};

}  // namespace fontcheck
