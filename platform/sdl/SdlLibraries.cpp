// SDL_image and SDL_ttf on demand. The splash (the first frame) draws neither a picture nor a
// text, and mapping the two libraries with the codecs and the font stack they bring (libpng,
// libjpeg, libtiff, libwebp, FreeType, HarfBuzz, GLib, ...) was most of the start-up time. So
// they are not linked: the functions the platform calls are defined here and forward to the
// library, which is opened by its soname on the first call that needs it. IMG_Init and
// TTF_Init only note the request; it is made when the library opens. A library that cannot be
// opened is logged once, and its functions then fail as the library's own would.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <mutex>

#include "engine/Log.h"

namespace {

template <class Functions>
struct Library {
    explicit Library(const char* name) : soname(name) {}
    const char* soname;
    Functions functions{};
    bool open = false;
    std::once_flag once;
};

// Fills `f` from the library; false (after a log line) when it or a function is missing.
template <class Functions, class Fill>
bool openLibrary(Library<Functions>& lib, Fill fill) {
    std::call_once(lib.once, [&] {
        void* handle = SDL_LoadObject(lib.soname);
        if (!handle) {
            engine::log("platform: cannot load %s: %s", lib.soname, SDL_GetError());
            return;
        }
        lib.open = fill(handle, lib.functions);
        if (!lib.open) {
            engine::log("platform: %s lacks a function: %s", lib.soname, SDL_GetError());
            SDL_UnloadObject(handle);
        }
    });
    return lib.open;
}

template <class T>
bool load(void* handle, T& slot, const char* name) {
    slot = reinterpret_cast<T>(SDL_LoadFunction(handle, name));
    return slot != nullptr;
}

// ------------------------------------------------------------------------------- SDL_image

struct ImageFunctions {
    decltype(&IMG_Init) init;
    decltype(&IMG_Quit) quit;
    decltype(&IMG_Load) loadFile;
    decltype(&IMG_Load_RW) loadRw;
    decltype(&IMG_SavePNG_RW) savePngRw;
};
Library<ImageFunctions> image(CREASE_SDL_IMAGE_LIBRARY);
// Pictures may be decoded on several threads at once.
std::mutex imageMutex;
int imageFlags = 0;
bool imageStarted = false;

const ImageFunctions* images() {
    const bool ok = openLibrary(image, [](void* h, ImageFunctions& f) {
        return load(h, f.init, "IMG_Init") && load(h, f.quit, "IMG_Quit") &&
               load(h, f.loadFile, "IMG_Load") && load(h, f.loadRw, "IMG_Load_RW") &&
               load(h, f.savePngRw, "IMG_SavePNG_RW");
    });
    if (!ok) return nullptr;
    std::lock_guard<std::mutex> lock(imageMutex);
    if (!imageStarted) {
        imageStarted = true;
        image.functions.init(imageFlags);
    }
    return &image.functions;
}

// --------------------------------------------------------------------------------- SDL_ttf

struct FontFunctions {
    decltype(&TTF_Init) init;
    decltype(&TTF_Quit) quit;
    decltype(&TTF_OpenFont) openFont;
    decltype(&TTF_CloseFont) closeFont;
    decltype(&TTF_SetFontOutline) setOutline;
    decltype(&TTF_FontAscent) ascent;
    decltype(&TTF_FontDescent) descent;
    decltype(&TTF_FontLineSkip) lineSkip;
    decltype(&TTF_FontHeight) height;
    decltype(&TTF_GlyphIsProvided32) hasGlyph;
    decltype(&TTF_SizeUTF8) sizeUtf8;
    decltype(&TTF_RenderUTF8_Blended) renderBlended;
};
Library<FontFunctions> ttf(CREASE_SDL_TTF_LIBRARY);
int fontStarts = 0;    // TTF_Init calls not yet matched by TTF_Quit
bool fontsUp = false;  // the library's own TTF_Init ran

const FontFunctions* fonts() {
    const bool ok = openLibrary(ttf, [](void* h, FontFunctions& f) {
        return load(h, f.init, "TTF_Init") && load(h, f.quit, "TTF_Quit") &&
               load(h, f.openFont, "TTF_OpenFont") && load(h, f.closeFont, "TTF_CloseFont") &&
               load(h, f.setOutline, "TTF_SetFontOutline") && load(h, f.ascent, "TTF_FontAscent") &&
               load(h, f.descent, "TTF_FontDescent") && load(h, f.lineSkip, "TTF_FontLineSkip") &&
               load(h, f.height, "TTF_FontHeight") &&
               load(h, f.hasGlyph, "TTF_GlyphIsProvided32") &&
               load(h, f.sizeUtf8, "TTF_SizeUTF8") &&
               load(h, f.renderBlended, "TTF_RenderUTF8_Blended");
    });
    if (!ok) return nullptr;
    if (!fontsUp && fontStarts > 0) fontsUp = ttf.functions.init() == 0;
    return fontsUp ? &ttf.functions : nullptr;
}

}  // namespace

extern "C" {

int IMG_Init(int flags) {
    std::lock_guard<std::mutex> lock(imageMutex);
    imageFlags |= flags;
    return flags;  // as asked; a library that fails to open is reported at its first use
}

void IMG_Quit(void) {
    std::lock_guard<std::mutex> lock(imageMutex);
    if (imageStarted && image.open) image.functions.quit();
    imageStarted = false;
}

SDL_Surface* IMG_Load(const char* file) {
    const ImageFunctions* f = images();
    if (!f) {
        SDL_SetError("%s is missing", CREASE_SDL_IMAGE_LIBRARY);
        return nullptr;
    }
    return f->loadFile(file);
}

SDL_Surface* IMG_Load_RW(SDL_RWops* src, int freesrc) {
    const ImageFunctions* f = images();
    if (!f) {
        if (freesrc && src) SDL_RWclose(src);
        SDL_SetError("%s is missing", CREASE_SDL_IMAGE_LIBRARY);
        return nullptr;
    }
    return f->loadRw(src, freesrc);
}

int IMG_SavePNG_RW(SDL_Surface* surface, SDL_RWops* dst, int freedst) {
    const ImageFunctions* f = images();
    if (!f) {
        if (freedst && dst) SDL_RWclose(dst);
        return SDL_SetError("%s is missing", CREASE_SDL_IMAGE_LIBRARY);
    }
    return f->savePngRw(surface, dst, freedst);
}

int TTF_Init(void) {
    ++fontStarts;
    return 0;
}

void TTF_Quit(void) {
    if (fontStarts > 0) --fontStarts;
    if (fontStarts == 0 && fontsUp) {
        ttf.functions.quit();
        fontsUp = false;
    }
}

TTF_Font* TTF_OpenFont(const char* file, int ptsize) {
    const FontFunctions* f = fonts();
    if (!f) {
        SDL_SetError("%s is missing", CREASE_SDL_TTF_LIBRARY);
        return nullptr;
    }
    return f->openFont(file, ptsize);
}

// A font exists only once the library is open, so the calls on one need no check.
void TTF_CloseFont(TTF_Font* font) {
    if (font) ttf.functions.closeFont(font);
}

void TTF_SetFontOutline(TTF_Font* font, int outline) {
    ttf.functions.setOutline(font, outline);
}

int TTF_FontAscent(const TTF_Font* font) {
    return ttf.functions.ascent(font);
}

int TTF_FontDescent(const TTF_Font* font) {
    return ttf.functions.descent(font);
}

int TTF_FontLineSkip(const TTF_Font* font) {
    return ttf.functions.lineSkip(font);
}

int TTF_FontHeight(const TTF_Font* font) {
    return ttf.functions.height(font);
}

int TTF_GlyphIsProvided32(TTF_Font* font, Uint32 ch) {
    return ttf.functions.hasGlyph(font, ch);
}

int TTF_SizeUTF8(TTF_Font* font, const char* text, int* w, int* h) {
    return ttf.functions.sizeUtf8(font, text, w, h);
}

SDL_Surface* TTF_RenderUTF8_Blended(TTF_Font* font, const char* text, SDL_Color fg) {
    return ttf.functions.renderBlended(font, text, fg);
}

}  // extern "C"
