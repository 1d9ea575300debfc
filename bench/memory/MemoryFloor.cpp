// The least memory a program needs to hold what the game holds after its play, from the bare
// libraries' calls: each picture file named on the command line decoded by SDL_image and kept
// once, as the 32-bit pixels a software renderer draws from (the file's own decoding freed),
// and each font face and pixel size named by `--font FILE SIZE` opened with FreeType and
// shaped once with HarfBuzz (the text of a label needs its face's tables and metrics at its
// size), and nothing else. SDL and SDL_image are opened only when there is a picture: a play
// that decodes none maps neither. It then writes what it holds. The memory benchmark reads its
// peak resident size beside the game's.
#include <dlfcn.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SIZES_H
#include <SDL.h>
#include <hb-ft.h>
#include <hb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

struct Pictures {
    decltype(&SDL_ConvertSurfaceFormat) convert = nullptr;
    decltype(&SDL_FreeSurface) free = nullptr;
    SDL_Surface* (*load)(const char*) = nullptr;
    const char* (*error)() = nullptr;
    bool open() {
        void* sdl = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_GLOBAL);
        void* image = sdl ? dlopen("libSDL2_image-2.0.so.0", RTLD_NOW) : nullptr;
        if (!image) return false;
        convert = reinterpret_cast<decltype(convert)>(dlsym(sdl, "SDL_ConvertSurfaceFormat"));
        free = reinterpret_cast<decltype(free)>(dlsym(sdl, "SDL_FreeSurface"));
        load = reinterpret_cast<decltype(load)>(dlsym(image, "IMG_Load"));
        error = reinterpret_cast<decltype(error)>(dlsym(sdl, "SDL_GetError"));
        return convert && free && load && error;
    }
};

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> pictures;
    std::vector<std::pair<std::string, int>> fonts;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--font") == 0 && i + 2 < argc) {
            fonts.emplace_back(argv[i + 1], std::atoi(argv[i + 2]));
            i += 2;
        } else {
            pictures.push_back(argv[i]);
        }
    }

    Pictures sdl;
    std::vector<SDL_Surface*> held;
    size_t bytes = 0;
    if (!pictures.empty() && !sdl.open()) {
        std::fprintf(stderr, "cannot open SDL_image\n");
        return 1;
    }
    for (const std::string& path : pictures) {
        SDL_Surface* decoded = sdl.load(path.c_str());
        if (!decoded) {
            std::fprintf(stderr, "%s: %s\n", path.c_str(), sdl.error());
            return 1;
        }
        SDL_Surface* pixels = sdl.convert(decoded, SDL_PIXELFORMAT_ARGB8888, 0);
        sdl.free(decoded);
        if (!pixels) return 1;
        bytes += size_t(pixels->pitch) * size_t(pixels->h);
        held.push_back(pixels);
    }

    FT_Library library = nullptr;
    if (!fonts.empty() && FT_Init_FreeType(&library) != 0) return 1;
    // A face file is opened once, with a size for each pixel size.
    std::map<std::string, FT_Face> faces;
    std::vector<hb_font_t*> shapers;
    hb_buffer_t* buffer = hb_buffer_create();
    for (const auto& [path, size] : fonts) {
        FT_Face& face = faces[path];
        FT_Size sized = nullptr;
        if ((!face && FT_New_Face(library, path.c_str(), 0, &face) != 0) ||
            FT_New_Size(face, &sized) != 0 || FT_Activate_Size(sized) != 0 ||
            FT_Set_Char_Size(face, 0, FT_F26Dot6(size) * 64, 0, 0) != 0) {
            std::fprintf(stderr, "%s at %d px cannot be opened\n", path.c_str(), size);
            return 1;
        }
        hb_font_t* font = hb_ft_font_create(face, nullptr);
        hb_buffer_clear_contents(buffer);
        hb_buffer_add_utf8(buffer, "Score 0123456789", -1, 0, -1);
        hb_buffer_guess_segment_properties(buffer);
        hb_shape(font, buffer, nullptr, 0);
        shapers.push_back(font);
    }
    std::printf("%zu pictures, %zu bytes of pixels; %zu font sizes\n", held.size(), bytes,
                fonts.size());
    hb_buffer_destroy(buffer);
    for (hb_font_t* f : shapers) hb_font_destroy(f);
    for (auto& f : faces) FT_Done_Face(f.second);
    if (library) FT_Done_FreeType(library);
    for (SDL_Surface* s : held) sdl.free(s);
    return 0;
}
