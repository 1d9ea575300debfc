// The least a program does to show a first frame with SDL. By default a window and its own
// surface (no renderer, no graphics driver stack): one fill and one update of the surface.
// With --renderer, the same window with the accelerated renderer the game's window asks for
// (for the record: the price of that choice). With --opengl-surface, a window made for OpenGL
// (SDL loads the OpenGL library, and with it the graphics driver, to make it) showing its own
// surface: for the record, the price of a window that can take the game's renderer later. With
// --headless, an offscreen surface with the software renderer, one clear and one present. It writes
// "first frame presented" on stderr right after, then exits. The start-up benchmark measures it
// beside the game.
#include <SDL.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    const char* mode = argc > 1 ? argv[1] : "";
    if (std::strcmp(mode, "--headless") == 0) {
        SDL_Surface* surface =
            SDL_CreateRGBSurfaceWithFormat(0, 1136, 640, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
        if (!renderer) return 1;
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SDL_RenderPresent(renderer);
        std::fputs("first frame presented\n", stderr);
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
        return 0;
    }
    // The surface of the window itself: not one SDL would otherwise emulate with a renderer
    // and a texture.
    if (std::strcmp(mode, "--renderer") != 0) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (std::strcmp(mode, "--opengl-surface") == 0) flags |= SDL_WINDOW_OPENGL;
    SDL_Window* window = SDL_CreateWindow("first frame", SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, 1136, 640, flags);
    if (!window) return 1;
    if (std::strcmp(mode, "--renderer") == 0) {
        SDL_Renderer* renderer =
            SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        if (!renderer) return 1;
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SDL_RenderPresent(renderer);
        std::fputs("first frame presented\n", stderr);
        SDL_DestroyRenderer(renderer);
    } else {
        SDL_Surface* surface = SDL_GetWindowSurface(window);
        if (!surface) return 1;
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
        if (SDL_UpdateWindowSurface(window) != 0) return 1;
        std::fputs("first frame presented\n", stderr);
    }
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
