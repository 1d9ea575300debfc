// The least memory a program needs to hold the pictures the game holds: each picture file
// named on the command line decoded by SDL_image and kept once, as the 32-bit pixels a
// software renderer draws from (the file's own decoding freed), and nothing else. It then
// writes how many bytes of pixels it holds. The memory benchmark reads its peak resident size
// beside the game's.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
    std::vector<SDL_Surface*> held;
    size_t bytes = 0;
    for (int i = 1; i < argc; ++i) {
        SDL_Surface* decoded = IMG_Load(argv[i]);
        if (!decoded) {
            std::fprintf(stderr, "%s: %s\n", argv[i], IMG_GetError());
            return 1;
        }
        SDL_Surface* pixels = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(decoded);
        if (!pixels) return 1;
        bytes += size_t(pixels->pitch) * size_t(pixels->h);
        held.push_back(pixels);
    }
    std::printf("%zu pictures, %zu bytes of pixels\n", held.size(), bytes);
    for (SDL_Surface* s : held) SDL_FreeSurface(s);
    return 0;
}
