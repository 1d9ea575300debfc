#include "platform/sdl/SdlFonts.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <utility>

#include "engine/Log.h"
#include "platform/sdl/SdlGraphics.h"

namespace platform {

bool SdlFonts::init() {
    if (started_) return true;
    if (TTF_Init() != 0) {
        engine::log("fonts: SDL_ttf does not start: %s", TTF_GetError());
        return false;
    }
    started_ = true;
    return true;
}

SdlFonts::~SdlFonts() {
    for (auto& f : fonts_) {
        for (auto& o : f.second.outlined) TTF_CloseFont(o.second);
        TTF_CloseFont(f.second.face);
    }
    fonts_.clear();
    if (started_) TTF_Quit();
}

SdlFonts::Entry* SdlFonts::find(uint32_t font) {
    auto it = fonts_.find(font);
    return it == fonts_.end() ? nullptr : &it->second;
}

uint32_t SdlFonts::openFont(const std::string& path, int pixelSize) {
    if (!started_ || pixelSize <= 0) return 0;
    auto key = std::make_pair(path, pixelSize);
    auto known = byKey_.find(key);
    if (known != byKey_.end()) {
        ++fonts_[known->second].users;
        return known->second;
    }
    // SDL_ttf sizes fonts in points at 72 dpi, which makes a point one pixel.
    TTF_Font* face = TTF_OpenFont(path.c_str(), pixelSize);
    if (!face) return 0;
    uint32_t id = nextId_++;
    Entry& entry = fonts_[id];
    entry.path = path;
    entry.pixelSize = pixelSize;
    entry.users = 1;
    entry.face = face;
    byKey_[key] = id;
    return id;
}

void SdlFonts::closeFont(uint32_t font) {
    Entry* entry = find(font);
    if (!entry || --entry->users > 0) return;
    for (auto& o : entry->outlined) TTF_CloseFont(o.second);
    TTF_CloseFont(entry->face);
    byKey_.erase(std::make_pair(entry->path, entry->pixelSize));
    fonts_.erase(font);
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

int SdlFonts::measure(uint32_t font, const std::string& utf8) {
    Entry* entry = find(font);
    if (!entry || utf8.empty()) return 0;
    int w = 0, h = 0;
    if (TTF_SizeUTF8(entry->face, utf8.c_str(), &w, &h) != 0) return 0;
    return w;
}

TTF_Font* SdlFonts::outlinedFace(Entry& entry, int outlinePixels) {
    auto it = entry.outlined.find(outlinePixels);
    if (it != entry.outlined.end()) return it->second;
    TTF_Font* face = TTF_OpenFont(entry.path.c_str(), entry.pixelSize);
    if (!face) return nullptr;
    TTF_SetFontOutline(face, outlinePixels);
    entry.outlined[outlinePixels] = face;
    return face;
}

bool SdlFonts::renderLine(uint32_t font, const std::string& utf8, int outlinePixels,
                          engine::Image& out) {
    Entry* entry = find(font);
    if (!entry) return false;
    TTF_Font* face = outlinePixels > 0 ? outlinedFace(*entry, outlinePixels) : entry->face;
    if (!face) return false;
    const int grow = outlinePixels > 0 ? outlinePixels : 0;
    int w = 0, h = 0;
    TTF_SizeUTF8(face, utf8.c_str(), &w, &h);
    // A line without ink (empty, or only spaces) is a clear picture of the line's size;
    // SDL_ttf refuses to render it.
    SDL_Surface* glyphs = nullptr;
    if (w > 0) glyphs = TTF_RenderUTF8_Blended(face, utf8.c_str(), SDL_Color{255, 255, 255, 255});
    if (!glyphs) {
        out.width = w > 0 ? w : 2 * grow;
        out.height = h > 0 ? h : TTF_FontLineSkip(entry->face) + 2 * grow;
        out.rgba.assign(size_t(out.width) * out.height * 4, 0);
        return true;
    }
    const bool ok = SdlGraphics::toImage(glyphs, out);
    SDL_FreeSurface(glyphs);
    return ok;
}

}  // namespace platform
