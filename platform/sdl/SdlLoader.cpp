// SDL itself on demand. Debian's SDL links some fifty libraries (X11, Wayland, PulseAudio, ALSA,
// D-Bus, codecs), and mapping them was most of a headless start, which draws nothing and plays
// nothing. So the game does not link SDL: the SDL functions the platform calls are defined
// here and forward to the library, which is opened by its soname on the first call (a frame
// drawn, a window, a picture or a font opened). A program that links SDL as well (the tests,
// the benchmarks) reaches the same library: the open finds it already loaded. Without SDL the
// game cannot run at all, as before, when the dynamic loader refused to start it.
//
// A function the platform starts to call must be added to the list below; otherwise the
// executable links SDL again (StartupLibrariesTest notices).
#include <SDL.h>

#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace {

// Every forwarder's first call comes through here, so whichever SDL function the program happens
// to call first decides when the library is opened. The handle is never closed: each forwarder
// keeps a raw function pointer into the library for the rest of the process, and unloading it
// would leave those pointers dangling.
void* sdlLibrary() {
    // The initialiser of a local static runs once even when several threads make their first SDL
    // calls together; the others wait until it is done. Since a failed open aborts inside it, the
    // handle returned below is never null and callers need no check.
    static void* const handle = [] {
        // RTLD_LAZY puts off binding the library's function references until they are used, which
        // keeps the open short. RTLD_GLOBAL adds SDL's symbols to the scope in which libraries
        // loaded later are resolved.
        void* h = dlopen(CREASE_SDL_LIBRARY, RTLD_LAZY | RTLD_GLOBAL);
        // The failure is reported with stdio and dlerror only. An SDL call here, even
        // SDL_GetError, would be one of the forwarders below and would enter this function again
        // while its static is still being initialised, which is undefined.
        if (!h) {
            std::fprintf(stderr, "crease: cannot load %s: %s\n", CREASE_SDL_LIBRARY, dlerror());
            // There is no error path to hand back: a forwarder must return whatever its SDL
            // function returns, and for some, such as SDL_GetPerformanceCounter, no value means
            // failure.
            std::abort();
        }
        return h;
    }();
    return handle;
}

// F appears only in the return type, so it cannot be deduced and the caller has to name it. The
// forwarders pass decltype(&name), which takes the pointer type from SDL's own header, calling
// convention included.
template <class F>
F sdlFunction(const char* name) {
    // The search is tied to the library's handle, which covers that library and its dependencies.
    // A search of the whole process could find the forwarder of the same name in this program
    // first, and that forwarder would then call itself without end.
    void* f = dlsym(sdlLibrary(), name);
    // A function never has a null address, so null can only mean that the name was not found. This
    // is discovered at the first call of that one function, not at the start: a library that lacks
    // it runs normally until then.
    if (!f) {
        std::fprintf(stderr, "crease: %s lacks %s\n", CREASE_SDL_LIBRARY, name);
        std::abort();
    }
    // C++ leaves the conversion from an object pointer to a function pointer up to the
    // implementation; POSIX requires it to work for what dlsym returns.
    return reinterpret_cast<F>(f);
}

}  // namespace

// Each function looks its target up once, on its first call.
#define CREASE_SDL(ret, name, params, args)                              \
    ret SDLCALL name params {                                            \
        static const auto forward = sdlFunction<decltype(&name)>(#name); \
        return forward args;                                             \
    }

extern "C" {

// In each entry the parameters and the arguments stand in their own parentheses, so that their
// commas do not split the macro's arguments; a function without parameters takes (void) and ().
// The SDL_RenderClear entry, for example, becomes a function that looks up "SDL_RenderClear" once
// and then returns forward (renderer). Returning the result of a void call is valid C++, so void
// functions need no macro of their own. The signature must match SDL's header: a different one
// conflicts with the extern "C" declaration there and does not compile.
CREASE_SDL(SDL_RWops*, SDL_AllocRW, (void), ())
CREASE_SDL(int, SDL_AudioStreamAvailable, (SDL_AudioStream * stream), (stream))
CREASE_SDL(int, SDL_AudioStreamFlush, (SDL_AudioStream * stream), (stream))
CREASE_SDL(int, SDL_AudioStreamGet, (SDL_AudioStream * stream, void* buf, int len),
           (stream, buf, len))
CREASE_SDL(int, SDL_AudioStreamPut, (SDL_AudioStream * stream, const void* buf, int len),
           (stream, buf, len))
CREASE_SDL(int, SDL_ConvertPixels,
           (int width, int height, Uint32 src_format, const void* src, int src_pitch,
            Uint32 dst_format, void* dst, int dst_pitch),
           (width, height, src_format, src, src_pitch, dst_format, dst, dst_pitch))
CREASE_SDL(SDL_Surface*, SDL_ConvertSurfaceFormat,
           (SDL_Surface * src, Uint32 pixel_format, Uint32 flags), (src, pixel_format, flags))
CREASE_SDL(SDL_Surface*, SDL_CreateRGBSurfaceWithFormat,
           (Uint32 flags, int width, int height, int depth, Uint32 format),
           (flags, width, height, depth, format))
CREASE_SDL(SDL_Surface*, SDL_CreateRGBSurfaceWithFormatFrom,
           (void* pixels, int width, int height, int depth, int pitch, Uint32 format),
           (pixels, width, height, depth, pitch, format))
CREASE_SDL(SDL_Renderer*, SDL_CreateRenderer, (SDL_Window * window, int index, Uint32 flags),
           (window, index, flags))
CREASE_SDL(SDL_Renderer*, SDL_CreateSoftwareRenderer, (SDL_Surface * surface), (surface))
CREASE_SDL(SDL_Texture*, SDL_CreateTexture,
           (SDL_Renderer * renderer, Uint32 format, int access, int w, int h),
           (renderer, format, access, w, h))
CREASE_SDL(SDL_Window*, SDL_CreateWindow,
           (const char* title, int x, int y, int w, int h, Uint32 flags),
           (title, x, y, w, h, flags))
CREASE_SDL(void, SDL_DestroyRenderer, (SDL_Renderer * renderer), (renderer))
CREASE_SDL(void, SDL_DestroyTexture, (SDL_Texture * texture), (texture))
CREASE_SDL(void, SDL_DestroyWindow, (SDL_Window * window), (window))
CREASE_SDL(void, SDL_FreeAudioStream, (SDL_AudioStream * stream), (stream))
CREASE_SDL(void, SDL_FreeRW, (SDL_RWops * area), (area))
CREASE_SDL(void, SDL_FreeSurface, (SDL_Surface * surface), (surface))
CREASE_SDL(const char*, SDL_GetCurrentAudioDriver, (void), ())
CREASE_SDL(const char*, SDL_GetError, (void), ())
CREASE_SDL(const char*, SDL_GetHint, (const char* name), (name))
CREASE_SDL(SDL_bool, SDL_GetHintBoolean, (const char* name, SDL_bool default_value),
           (name, default_value))
CREASE_SDL(Uint64, SDL_GetPerformanceCounter, (void), ())
CREASE_SDL(Uint64, SDL_GetPerformanceFrequency, (void), ())
CREASE_SDL(int, SDL_GetRenderDriverInfo, (int index, SDL_RendererInfo* info), (index, info))
CREASE_SDL(int, SDL_GetRendererInfo, (SDL_Renderer * renderer, SDL_RendererInfo* info),
           (renderer, info))
CREASE_SDL(int, SDL_GetRendererOutputSize, (SDL_Renderer * renderer, int* w, int* h),
           (renderer, w, h))
CREASE_SDL(Uint32, SDL_GetWindowFlags, (SDL_Window * window), (window))
CREASE_SDL(SDL_Surface*, SDL_GetWindowSurface, (SDL_Window * window), (window))
CREASE_SDL(void, SDL_GetWindowSize, (SDL_Window * window, int* w, int* h), (window, w, h))
CREASE_SDL(SDL_bool, SDL_HasColorKey, (SDL_Surface * surface), (surface))
CREASE_SDL(int, SDL_InitSubSystem, (Uint32 flags), (flags))
CREASE_SDL(void*, SDL_LoadFunction, (void* handle, const char* name), (handle, name))
CREASE_SDL(void*, SDL_LoadObject, (const char* sofile), (sofile))
CREASE_SDL(int, SDL_LockSurface, (SDL_Surface * surface), (surface))
CREASE_SDL(SDL_AudioStream*, SDL_NewAudioStream,
           (const SDL_AudioFormat src_format, const Uint8 src_channels, const int src_rate,
            const SDL_AudioFormat dst_format, const Uint8 dst_channels, const int dst_rate),
           (src_format, src_channels, src_rate, dst_format, dst_channels, dst_rate))
CREASE_SDL(int, SDL_PollEvent, (SDL_Event * event), (event))
CREASE_SDL(int, SDL_PushEvent, (SDL_Event * event), (event))
CREASE_SDL(void, SDL_QuitSubSystem, (Uint32 flags), (flags))
CREASE_SDL(SDL_RWops*, SDL_RWFromConstMem, (const void* mem, int size), (mem, size))
CREASE_SDL(int, SDL_RWclose, (SDL_RWops * context), (context))
CREASE_SDL(int, SDL_RenderClear, (SDL_Renderer * renderer), (renderer))
CREASE_SDL(int, SDL_RenderCopyExF,
           (SDL_Renderer * renderer, SDL_Texture* texture, const SDL_Rect* srcrect,
            const SDL_FRect* dstrect, const double angle, const SDL_FPoint* center,
            const SDL_RendererFlip flip),
           (renderer, texture, srcrect, dstrect, angle, center, flip))
CREASE_SDL(int, SDL_RenderCopyF,
           (SDL_Renderer * renderer, SDL_Texture* texture, const SDL_Rect* srcrect,
            const SDL_FRect* dstrect),
           (renderer, texture, srcrect, dstrect))
CREASE_SDL(int, SDL_RenderFillRectF, (SDL_Renderer * renderer, const SDL_FRect* rect),
           (renderer, rect))
CREASE_SDL(int, SDL_RenderFlush, (SDL_Renderer * renderer), (renderer))
CREASE_SDL(int, SDL_RenderGeometry,
           (SDL_Renderer * renderer, SDL_Texture* texture, const SDL_Vertex* vertices,
            int num_vertices, const int* indices, int num_indices),
           (renderer, texture, vertices, num_vertices, indices, num_indices))
CREASE_SDL(int, SDL_RenderGeometryRaw,
           (SDL_Renderer * renderer, SDL_Texture* texture, const float* xy, int xy_stride,
            const SDL_Color* color, int color_stride, const float* uv, int uv_stride,
            int num_vertices, const void* indices, int num_indices, int size_indices),
           (renderer, texture, xy, xy_stride, color, color_stride, uv, uv_stride, num_vertices,
            indices, num_indices, size_indices))
CREASE_SDL(void, SDL_RenderPresent, (SDL_Renderer * renderer), (renderer))
CREASE_SDL(int, SDL_RenderReadPixels,
           (SDL_Renderer * renderer, const SDL_Rect* rect, Uint32 format, void* pixels, int pitch),
           (renderer, rect, format, pixels, pitch))
CREASE_SDL(int, SDL_RenderSetClipRect, (SDL_Renderer * renderer, const SDL_Rect* rect),
           (renderer, rect))
CREASE_SDL(SDL_bool, SDL_ResetHint, (const char* name), (name))
CREASE_SDL(int, SDL_SetClipboardText, (const char* text), (text))
CREASE_SDL(SDL_bool, SDL_SetHint, (const char* name, const char* value), (name, value))
CREASE_SDL(int, SDL_SetRenderDrawBlendMode, (SDL_Renderer * renderer, SDL_BlendMode blendMode),
           (renderer, blendMode))
CREASE_SDL(int, SDL_SetRenderDrawColor,
           (SDL_Renderer * renderer, Uint8 r, Uint8 g, Uint8 b, Uint8 a), (renderer, r, g, b, a))
CREASE_SDL(int, SDL_SetTextureAlphaMod, (SDL_Texture * texture, Uint8 alpha), (texture, alpha))
CREASE_SDL(int, SDL_SetTextureBlendMode, (SDL_Texture * texture, SDL_BlendMode blendMode),
           (texture, blendMode))
CREASE_SDL(int, SDL_SetTextureColorMod, (SDL_Texture * texture, Uint8 r, Uint8 g, Uint8 b),
           (texture, r, g, b))
CREASE_SDL(int, SDL_SetTextureScaleMode, (SDL_Texture * texture, SDL_ScaleMode scaleMode),
           (texture, scaleMode))
CREASE_SDL(int, SDL_SetWindowFullscreen, (SDL_Window * window, Uint32 flags), (window, flags))
CREASE_SDL(int, SDL_ShowSimpleMessageBox,
           (Uint32 flags, const char* title, const char* message, SDL_Window* window),
           (flags, title, message, window))
CREASE_SDL(void, SDL_UnloadObject, (void* handle), (handle))
CREASE_SDL(void, SDL_UnlockSurface, (SDL_Surface * surface), (surface))
CREASE_SDL(int, SDL_UpdateTexture,
           (SDL_Texture * texture, const SDL_Rect* rect, const void* pixels, int pitch),
           (texture, rect, pixels, pitch))
CREASE_SDL(int, SDL_UpdateWindowSurface, (SDL_Window * window), (window))
CREASE_SDL(int, SDL_WaitEventTimeout, (SDL_Event * event, int timeout), (event, timeout))
CREASE_SDL(int, SDL_setenv, (const char* name, const char* value, int overwrite),
           (name, value, overwrite))
CREASE_SDL(int, SDL_strcasecmp, (const char* str1, const char* str2), (str1, str2))
CREASE_SDL(int, SDL_strcmp, (const char* str1, const char* str2), (str1, str2))

int SDLCALL SDL_SetError(SDL_PRINTF_FORMAT_STRING const char* fmt, ...) {
    // Written by hand because a variadic function cannot pass its "..." on to another one. The
    // message is therefore formatted here and handed over as a single string.
    static const auto forward = sdlFunction<decltype(&SDL_SetError)>("SDL_SetError");
    // vsnprintf is given the size of this array, so it stores at most 1023 characters and the
    // terminator; a longer message is cut short. The buffer may be local because SDL formats the
    // message into its own error storage before the call returns.
    char text[1024];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    // The finished text goes through "%s" rather than as the format itself, since it may contain
    // percent signs. With "%s is missing" and the name "a%d.so" the text is "a%d.so is missing";
    // used as a format, its %d would read an argument that was never passed. SDL_SetError returns
    // -1, which IMG_SavePNG_RW in SdlLibraries.cpp relies on when it returns this result as its
    // own failure.
    return forward("%s", text);
}

}  // extern "C"
