// A quad reaches SDL_RenderCopyEx whenever its corners form a rectangle: the picture's x and y
// axes in the target give the size, the angle and (when the corners are mirrored) a flip. A
// frame stored turned 90 degrees clockwise is drawn as its stored rectangle turned back by
// -90 degrees. Everything else is cut into triangles.
#include "platform/sdl/SdlGraphics.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

#include "engine/Log.h"

namespace platform {

namespace {

// Draws textured and plain quads and triangle lists through an SDL renderer, either into an
// offscreen surface or into a window. Pictures are decoded into an Image, uploaded as a texture
// under a numeric id, and drawn by that id until the texture is destroyed; id 0 stands for a plain
// colour. A single quad becomes a fill, a copy or a pair of triangles depending on its shape,
// while a batch goes either through the same single-quad route or into one geometry call. A frame
// runs from beginFrame through the draws to endFrame, which in a window also takes any requested
// capture before presenting. Blend mode and colour modulation stay on the shared texture or
// renderer between calls, so the drawing methods set what they need and batches restore normal
// blending.
constexpr Uint32 kTargetFormat = SDL_PIXELFORMAT_ARGB8888;

// Corners closer than this (in pixels) count as the same point.
constexpr float kCornerTolerance = 0.05f;
// Cosine of the angle between the picture's axes below which they count as perpendicular.
constexpr float kRightAngleTolerance = 1e-3f;
// atan2 answers in radians, while SDL_RenderCopyExF takes degrees.
constexpr double kDegreesPerRadian = 57.29577951308232;

float dot(engine::Vec2 a, engine::Vec2 b) {
    return a.x * b.x + a.y * b.y;
}
// The sign tells the turning direction. With y pointing down, x axis (1,0) and y axis (0,1) give
// 1, an unmirrored picture; x axis (-1,0) with the same y axis gives -1, a mirrored one.
float cross(engine::Vec2 a, engine::Vec2 b) {
    return a.x * b.y - a.y * b.x;
}

SDL_Color toSdl(engine::Color4B c) {
    return SDL_Color{c.r, c.g, c.b, c.a};
}

}  // namespace

SdlGraphics* SdlGraphics::createOffscreen(int width, int height) {
    auto* g = new SdlGraphics();
    g->offscreen_ = true;
    g->software_ = true;
    g->width_ = std::max(1, width);
    g->height_ = std::max(1, height);
    // The surface (which SDL clears, several megabytes) waits for the first frame drawn.
    engine::log("graphics: renderer software, target %dx%d", g->width_, g->height_);
    return g;
}

SDL_Renderer* SdlGraphics::target() const {
    if (renderer_ || !offscreen_ || targetFailed_) return renderer_;
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, kTargetFormat);
    if (!surface_) {
        engine::log("graphics: cannot make a %dx%d offscreen surface: %s", width_, height_,
                    SDL_GetError());
        targetFailed_ = true;
        return nullptr;
    }
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) {
        engine::log("graphics: no software renderer: %s", SDL_GetError());
        SDL_FreeSurface(surface_);
        surface_ = nullptr;
        targetFailed_ = true;
        return nullptr;
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    return renderer_;
}

SDL_Renderer* SdlGraphics::windowRenderer(SDL_Window* window) {
    SDL_Renderer* renderer =
        SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer) {
        engine::log("graphics: no accelerated renderer (%s), using the software one",
                    SDL_GetError());
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer) engine::log("graphics: cannot make a renderer: %s", SDL_GetError());
    return renderer;
}

SdlGraphics* SdlGraphics::createForWindow(SDL_Window* window) {
    auto* g = new SdlGraphics();
    g->window_ = window;
    // The window's own surface (SDL's framebuffer, not one emulated with a renderer: see the
    // platform's hints) takes the first frame; the window's renderer comes after it.
    SDL_Surface* surface = nullptr;
    if (!SDL_GetHintBoolean(SDL_HINT_FRAMEBUFFER_ACCELERATION, SDL_TRUE))
        surface = SDL_GetWindowSurface(window);
    if (surface) {
        g->renderer_ = SDL_CreateSoftwareRenderer(surface);
        g->onSurface_ = g->presentsSurface_ = g->renderer_ != nullptr;
    }
    if (!g->renderer_) g->renderer_ = windowRenderer(window);
    if (!g->renderer_) {
        delete g;
        return nullptr;
    }
    g->init();
    return g;
}

void SdlGraphics::leaveSurface() {
    if (!onSurface_) return;
    onSurface_ = false;
    SDL_Renderer* renderer = windowRenderer(window_);
    if (!renderer) {
        engine::log("graphics: the window goes on drawing on its own surface");
        init();
        return;
    }
    // The surface's renderer made no texture (a picture brings this renderer up first).
    if (renderer_) SDL_DestroyRenderer(renderer_);
    renderer_ = renderer;
    presentsSurface_ = false;
    init();
    std::vector<SurfaceCall> calls;
    calls.swap(surfaceCalls_);
    if (!inFrame_) return;
    beginFrame(frameClear_);
    for (const SurfaceCall& call : calls) {
        if (call.clip) {
            setClipRect(call.hasRect ? &call.rect : nullptr);
        } else {
            drawQuad(call.quad);
        }
    }
}

void SdlGraphics::windowResized() {
    if (!onSurface_) return;
    // The old surface is gone with the resize; a new one is made at the window's new size.
    SDL_DestroyRenderer(renderer_);
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    renderer_ = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (!renderer_) {
        leaveSurface();
        return;
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

bool SdlGraphics::init() {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    if (onSurface_) {
        software_ = true;
        engine::log("graphics: the first frame on the window's surface, target %dx%d",
                    targetWidth(), targetHeight());
        return true;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer_, &info) == 0) {
        software_ =
            (info.flags & SDL_RENDERER_SOFTWARE) != 0 || SDL_strcmp(info.name, "software") == 0;
        engine::log("graphics: renderer %s, target %dx%d", info.name, targetWidth(),
                    targetHeight());
    }
    return true;
}

SdlGraphics::~SdlGraphics() {
    for (auto& entry : textures_)
        if (entry.second.texture) SDL_DestroyTexture(entry.second.texture);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

int SdlGraphics::targetWidth() const {
    if (offscreen_) return width_;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return w;
}

int SdlGraphics::targetHeight() const {
    if (offscreen_) return height_;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return h;
}

bool SdlGraphics::loadImage(const std::string& path, engine::Image& out) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) return false;
    // toImage converts a copy, leaving the loaded surface in its original format, which the
    // opacity test below still has to inspect.
    const bool ok = toImage(loaded, out);
    // A JPEG or a PNG without alpha (and without a transparent colour) is opaque throughout.
    out.opaque = !SDL_ISPIXELFORMAT_ALPHA(loaded->format->format) && !loaded->format->palette &&
                 SDL_HasColorKey(loaded) == SDL_FALSE;
    SDL_FreeSurface(loaded);
    return ok;
}

bool SdlGraphics::decodeImage(const std::string& bytes, engine::Image& out) {
    // This wraps the caller's bytes without copying them, which is enough because decoding
    // finishes before the method returns.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    if (!rw) return false;
    // The 1 hands the stream to SDL_image, which closes it whether or not decoding succeeds, so
    // there is nothing to close on the null return.
    SDL_Surface* loaded = IMG_Load_RW(rw, 1);
    if (!loaded) return false;
    const bool ok = toImage(loaded, out);
    SDL_FreeSurface(loaded);
    return ok;
}

// Produces pixels that createTexture can upload without converting them again, and marks them so
// with textureLayout. Unlike loadImage, it looks at the actual alpha values, so a picture with an
// alpha channel that is full everywhere still counts as opaque.
bool SdlGraphics::loadTextureImage(const std::string& path, engine::Image& out) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) return false;
    // A palette or a transparent colour needs SDL's surface conversion, which turns them into
    // alpha; plain pixels are converted once, straight into the textures' own format.
    const bool plain = !loaded->format->palette && SDL_HasColorKey(loaded) == SDL_FALSE;
    // For plain pictures source and loaded are the same surface, which is why the clean-up
    // compares them before freeing both. The conversion may return null, and ok carries that to
    // the end so that loaded is freed on that path too.
    SDL_Surface* source = plain ? loaded : SDL_ConvertSurfaceFormat(loaded, kTargetFormat, 0);
    const bool hasAlpha = !plain || SDL_ISPIXELFORMAT_ALPHA(loaded->format->format);
    bool ok = source != nullptr;
    if (ok) {
        out.width = source->w;
        out.height = source->h;
        out.rgba.resize(size_t(out.width) * out.height * 4);
        // A surface may need locking before its pixels can be read, for example when it is
        // run-length encoded.
        SDL_LockSurface(source);
        ok = SDL_ConvertPixels(source->w, source->h, source->format->format, source->pixels,
                               source->pitch, kTargetFormat, out.rgba.data(), out.width * 4) == 0;
        SDL_UnlockSurface(source);
    }
    if (source && source != loaded) SDL_FreeSurface(source);
    SDL_FreeSurface(loaded);
    if (!ok) return false;
    out.textureLayout = true;
    out.opaque = true;
    if (hasAlpha) {
        // ARGB8888 is a packed 32-bit format, so reading whole integers puts alpha in the top byte
        // on either byte order. A pixel 0x80ffffff masks to 0x80000000, which differs from the
        // mask, so the picture is not opaque and the scan stops there.
        const auto* pixels = reinterpret_cast<const uint32_t*>(out.rgba.data());
        const uint32_t alpha = 0xff000000u;  // the alpha bits of ARGB8888
        const size_t count = size_t(out.width) * out.height;
        for (size_t i = 0; i < count && out.opaque; ++i) out.opaque = (pixels[i] & alpha) == alpha;
    }
    return true;
}

namespace {

uint32_t bigEndian(const unsigned char* p, int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v = v << 8 | p[i];
    return v;
}

// The size a PNG or JPEG file declares, read from its header alone; false for anything else
// (or a header that is cut short or makes no sense).
bool pictureSize(const std::string& path, int& width, int& height) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    unsigned char head[24];
    bool ok = false;
    const size_t got = std::fread(head, 1, sizeof head, file);
    static const unsigned char png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (got == sizeof head && std::memcmp(head, png, 8) == 0 &&
        std::memcmp(head + 12, "IHDR", 4) == 0) {
        width = int(bigEndian(head + 16, 4));
        height = int(bigEndian(head + 20, 4));
        ok = true;
    } else if (got >= 4 && head[0] == 0xff && head[1] == 0xd8) {
        // Segments up to the first frame header (SOFn, not DHT, JPG or DAC).
        long at = 2;
        unsigned char seg[9];
        while (std::fseek(file, at, SEEK_SET) == 0 && std::fread(seg, 1, 4, file) == 4 &&
               seg[0] == 0xff) {
            const int marker = seg[1];
            if (marker == 0xff) {  // a fill byte
                ++at;
                continue;
            }
            if (marker == 0xd8 || marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7)) {
                at += 2;
                continue;
            }
            if (marker == 0xd9 || marker == 0xda) break;  // the end, or the data, before a size
            const long length = long(bigEndian(seg + 2, 2));
            if (length < 2) break;
            if (marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 &&
                marker != 0xcc) {
                if (length < 7 || std::fread(seg + 4, 1, 5, file) != 5) break;
                height = int(bigEndian(seg + 5, 2));
                width = int(bigEndian(seg + 7, 2));
                ok = true;
                break;
            }
            at += 2 + length;
        }
    }
    std::fclose(file);
    // Sizes the decoders would refuse are left to them, read at once.
    return ok && width > 0 && height > 0 && width <= 65535 && height <= 65535;
}

}  // namespace

bool SdlGraphics::loadTextureOnDemand(const std::string& path, engine::Image& out) {
    if (!offscreen_) return loadTextureImage(path, out);
    int width = 0, height = 0;
    if (!pictureSize(path, width, height)) return loadTextureImage(path, out);
    out = engine::Image();
    out.width = width;
    out.height = height;
    out.textureLayout = true;
    out.pendingFile = path;
    return true;
}

// Fills the image with bytes in R, G, B, A order and rows packed tightly. The passed surface is
// neither changed nor freed; the caller keeps it.
bool SdlGraphics::toImage(SDL_Surface* surface, engine::Image& out) {
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) return false;
    out.width = rgba->w;
    out.height = rgba->h;
    out.rgba.resize(size_t(out.width) * out.height * 4);
    SDL_LockSurface(rgba);
    for (int y = 0; y < out.height; ++y) {
        // Rows are copied one at a time because the surface's pitch may exceed width * 4, while
        // the image has no padding between rows.
        const auto* row = static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * rgba->pitch;
        std::copy(row, row + size_t(out.width) * 4, out.rgba.begin() + size_t(y) * out.width * 4);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return true;
}

uint32_t SdlGraphics::createTexture(const engine::Image& image) {
    if (image.width <= 0 || image.height <= 0) return 0;
    const bool pending = !image.pendingFile.empty();
    if (!pending && image.rgba.size() < size_t(image.width) * image.height * 4) return 0;
    TextureEntry entry;
    entry.texture = nullptr;
    entry.width = image.width;
    entry.height = image.height;
    if (pending) {
        entry.file = image.pendingFile;
    } else if (defersUploads()) {
        // Nothing is drawn yet, or only a window's first frame: the pixels wait with the entry
        // (a texture would hold as many).
        entry.pixels = image;
        if (image.textureLayout) entry.opaque = image.opaque ? 1 : 0;
    } else {
        entry.texture = upload(image);
        if (!entry.texture) return 0;
        if (image.textureLayout) entry.opaque = image.opaque ? 1 : 0;
    }
    const uint32_t id = nextId_++;
    textures_.emplace(id, std::move(entry));
    return id;
}

SDL_Texture* SdlGraphics::upload(const engine::Image& image) const {
    SDL_Renderer* renderer = target();
    if (!renderer) return nullptr;
    // Textures are kept in the target's own format so that the software renderer blits them
    // without a per-pixel conversion.
    SDL_Texture* texture = SDL_CreateTexture(renderer, kTargetFormat, SDL_TEXTUREACCESS_STATIC,
                                             image.width, image.height);
    if (!texture) {
        engine::log("graphics: cannot make a %dx%d texture: %s", image.width, image.height,
                    SDL_GetError());
        return nullptr;
    }
    if (image.textureLayout) {
        SDL_UpdateTexture(texture, nullptr, image.rgba.data(), image.width * 4);
    } else {
        std::vector<uint32_t> pixels(size_t(image.width) * image.height);
        SDL_ConvertPixels(image.width, image.height, SDL_PIXELFORMAT_RGBA32, image.rgba.data(),
                          image.width * 4, kTargetFormat, pixels.data(), image.width * 4);
        SDL_UpdateTexture(texture, nullptr, pixels.data(), image.width * 4);
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    return texture;
}

void SdlGraphics::destroyTexture(uint32_t texture) {
    auto it = textures_.find(texture);
    if (it == textures_.end()) return;
    if (it->second.texture) SDL_DestroyTexture(it->second.texture);
    textures_.erase(it);
}

SDL_Texture* SdlGraphics::sdlTexture(uint32_t texture) const {
    const TextureEntry* entry = find(texture);
    return entry ? entry->texture : nullptr;
}

bool SdlGraphics::holdsPixels(uint32_t texture) const {
    auto it = textures_.find(texture);
    return it != textures_.end() && (it->second.texture || !it->second.pixels.rgba.empty());
}

bool SdlGraphics::isTextureOpaque(uint32_t texture) {
    auto it = textures_.find(texture);
    if (it == textures_.end()) return false;
    // (On a window's first-frame surface, a picture whose opacity is not known yet stays
    // unknown rather than bringing the window's renderer up before the frame is shown.)
    if (it->second.opaque < 0 && !onSurface_) find(texture);
    return it->second.opaque > 0;
}

const SdlGraphics::TextureEntry* SdlGraphics::find(uint32_t texture) const {
    auto it = textures_.find(texture);
    if (it == textures_.end()) return nullptr;
    TextureEntry& entry = it->second;
    if (entry.texture || entry.failed) return &entry;
    // A picture is drawn by the window's renderer only.
    if (onSurface_) const_cast<SdlGraphics*>(this)->leaveSurface();
    if (!entry.file.empty()) {
        engine::Image image;
        // The same decoding as a picture read at once: the same texels, the opacity exact.
        if (!const_cast<SdlGraphics*>(this)->loadTextureImage(entry.file, image) ||
            image.width != entry.width || image.height != entry.height) {
            engine::log("graphics: cannot decode the picture %s", entry.file.c_str());
            entry.failed = true;
            entry.opaque = 0;
            return &entry;
        }
        entry.opaque = image.opaque ? 1 : 0;
        entry.file.clear();
        entry.pixels = std::move(image);
    }
    entry.texture = upload(entry.pixels);
    entry.failed = entry.texture == nullptr;
    entry.pixels = engine::Image();
    return &entry;
}

void SdlGraphics::beginFrame(engine::Color4B clear) {
    if (!target()) return;
    inFrame_ = true;
    frameClear_ = clear;
    surfaceCalls_.clear();
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, clear.a);
    SDL_RenderClear(renderer_);
}

bool SdlGraphics::fillsOnSurface(const engine::QuadCommand& quad) const {
    if (quad.texture != 0 || quad.color.a != 255 || quadBlend_ != engine::BlendMode::NORMAL)
        return false;
    auto same = [](float a, float b) { return std::fabs(a - b) <= kCornerTolerance; };
    // An edge on a pixel's centre may be rounded either way by the accelerated renderer.
    auto offCentre = [](float v) { return std::fabs(v - std::floor(v) - 0.5f) >= 1.0f / 64; };
    return same(quad.topLeft.y, quad.topRight.y) && same(quad.bottomLeft.y, quad.bottomRight.y) &&
           same(quad.topLeft.x, quad.bottomLeft.x) && same(quad.topRight.x, quad.bottomRight.x) &&
           offCentre(quad.topLeft.x) && offCentre(quad.topRight.x) && offCentre(quad.topLeft.y) &&
           offCentre(quad.bottomLeft.y);
}

void SdlGraphics::drawQuad(const engine::QuadCommand& quad) {
    if (!target()) return;
    if (onSurface_) {
        if (!fillsOnSurface(quad)) {
            leaveSurface();
        } else if (quad.color.a != 0) {
            SurfaceCall call;
            call.quad = quad;
            surfaceCalls_.push_back(call);
        }
    }
    const TextureEntry* entry = nullptr;
    if (quad.texture != 0) {
        entry = find(quad.texture);
        if (!entry || !entry->texture) return;
    }
    if (quad.color.a == 0) return;
    const engine::Vec2 ex = quad.topRight - quad.topLeft;    // the picture's x axis
    const engine::Vec2 ey = quad.bottomLeft - quad.topLeft;  // the picture's y axis (down)
    const float lx = ex.length(), ly = ey.length();
    if (lx < 1e-4f || ly < 1e-4f) return;
    const engine::Vec2 gap = quad.bottomRight - quad.bottomLeft - ex;
    const bool rectangle = gap.length() <= kCornerTolerance &&
                           std::fabs(dot(ex, ey)) <= kRightAngleTolerance * lx * ly;
    if (!rectangle) {
        drawQuadGeometry(quad, entry);
        return;
    }
    const engine::Vec2 centre = (quad.topLeft + quad.bottomRight) * 0.5f;
    const bool axisAligned =
        std::fabs(ex.y) <= kCornerTolerance && std::fabs(ey.x) <= kCornerTolerance;
    if (!entry) {
        if (!axisAligned) {
            drawQuadGeometry(quad, entry);
            return;
        }
        SDL_FRect r{centre.x - lx / 2, centre.y - ly / 2, lx, ly};
        if (onSurface_) {
            // The pixels whose centres the rectangle covers, as the accelerated renderer fills.
            const float x0 = std::ceil(r.x - 0.5f), y0 = std::ceil(r.y - 0.5f);
            r = SDL_FRect{x0, y0, std::ceil(r.x + r.w - 0.5f) - x0,
                          std::ceil(r.y + r.h - 0.5f) - y0};
        } else if (offscreen_) {
            // The software renderer truncates; rounding both edges keeps neighbours seamless.
            const float x0 = std::round(r.x), y0 = std::round(r.y);
            r = SDL_FRect{x0, y0, std::round(r.x + r.w) - x0, std::round(r.y + r.h) - y0};
        }
        SDL_SetRenderDrawColor(renderer_, quad.color.r, quad.color.g, quad.color.b, quad.color.a);
        if (quad.opaque) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_RenderFillRectF(renderer_, &r);
        if (quad.opaque) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        if (trace_)
            trace_->push_back(TracedCopy{nullptr,
                                         {0, 0, 0, 0},
                                         {r.x, r.y, r.w, r.h},
                                         0,
                                         false,
                                         {quad.color.r, quad.color.g, quad.color.b, quad.color.a},
                                         quad.opaque});
        ++copies_;
        return;
    }
    // The axes of the stored texels in the target: a frame stored turned clockwise has its
    // stored x axis along the picture's -y and its stored y axis along the picture's x.
    engine::Vec2 ax = ex, ay = ey;
    float w = lx, h = ly;
    if (quad.rotated) {
        ax = -ey;
        ay = ex;
        std::swap(w, h);
    }
    const bool mirrored = cross(ax, ay) < 0;
    double angle = std::atan2(ax.y, ax.x) * kDegreesPerRadian;
    if (std::fabs(angle) < 1e-3) angle = 0;
    SDL_FRect dst{centre.x - w / 2, centre.y - h / 2, w, h};
    if (offscreen_ && angle == 0) {
        const float x0 = std::round(dst.x), y0 = std::round(dst.y);
        dst = SDL_FRect{x0, y0, std::round(dst.x + dst.w) - x0, std::round(dst.y + dst.h) - y0};
    } else if (offscreen_) {
        // The software renderer truncates to whole pixels: rounding error of the transform
        // must not push a picture a whole pixel to the left or up.
        auto snap = [](float v) { return std::round(v * 256) / 256; };
        dst = SDL_FRect{snap(dst.x), snap(dst.y), snap(dst.w), snap(dst.h)};
    }
    const SDL_Rect src{int(std::lround(quad.src.origin.x)), int(std::lround(quad.src.origin.y)),
                       int(std::lround(quad.src.size.width)),
                       int(std::lround(quad.src.size.height))};
    SDL_SetTextureColorMod(entry->texture, quad.color.r, quad.color.g, quad.color.b);
    SDL_SetTextureAlphaMod(entry->texture, quad.color.a);
    // Blending an opaque picture gives the picture itself; copying it is several times faster.
    // Not when it is turned by other than a right angle: SDL then smooths its edges, and a
    // copy would put those half-covered pixels in place of the background instead of over it.
    const SDL_BlendMode blended =
        quadBlend_ == engine::BlendMode::ADDITIVE ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
    const bool square = std::fabs(std::remainder(angle, 90.0)) < 1e-3;
    const bool copy = quad.opaque && square;
    SDL_SetTextureBlendMode(entry->texture, copy ? SDL_BLENDMODE_NONE : blended);
    if (angle == 0 && !mirrored) {
        SDL_RenderCopyF(renderer_, entry->texture, &src, &dst);
    } else {
        SDL_RenderCopyExF(renderer_, entry->texture, &src, &dst, angle, nullptr,
                          mirrored ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE);
    }
    if (trace_)
        trace_->push_back(TracedCopy{entry->texture,
                                     {src.x, src.y, src.w, src.h},
                                     {dst.x, dst.y, dst.w, dst.h},
                                     angle,
                                     mirrored,
                                     {quad.color.r, quad.color.g, quad.color.b, quad.color.a},
                                     quad.opaque});
    ++copies_;
}

void SdlGraphics::setClipRect(const engine::Rect* pixels) {
    if (!target()) return;
    if (onSurface_) {
        SurfaceCall call;
        call.clip = true;
        call.hasRect = pixels != nullptr;
        if (pixels) call.rect = *pixels;
        surfaceCalls_.push_back(call);
    }
    if (!pixels) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    // Whole pixels that the rectangle covers at least half of, as the quads themselves round.
    const int x0 = int(std::lround(pixels->getMinX())), y0 = int(std::lround(pixels->getMinY()));
    const int x1 = int(std::lround(pixels->getMaxX())), y1 = int(std::lround(pixels->getMaxY()));
    const SDL_Rect r{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    SDL_RenderSetClipRect(renderer_, &r);
}

// Draws four free corners as two triangles, which copes with skewed shapes that a copy cannot
// show. Without an entry the texture coordinates stay 0 and the vertices' colour alone fills the
// shape.
void SdlGraphics::drawQuadGeometry(const engine::QuadCommand& quad, const TextureEntry* entry) {
    const SDL_Color color = toSdl(quad.color);
    SDL_Vertex v[4];
    const engine::Vec2 corners[4] = {quad.topLeft, quad.topRight, quad.bottomLeft,
                                     quad.bottomRight};
    // Texel corners of the picture's top-left, top-right, bottom-left and bottom-right.
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    if (entry) {
        // Source rectangles are in texels, but geometry wants fractions of the texture: texel 64
        // of a 256-wide texture is 0.25.
        u0 = quad.src.origin.x / entry->width;
        v0 = quad.src.origin.y / entry->height;
        u1 = (quad.src.origin.x + quad.src.size.width) / entry->width;
        v1 = (quad.src.origin.y + quad.src.size.height) / entry->height;
    }
    const SDL_FPoint plain[4] = {{u0, v0}, {u1, v0}, {u0, v1}, {u1, v1}};
    // A frame stored turned clockwise keeps the picture's top-left corner at its stored top-right
    // and the picture's top-right at its stored bottom-right, so each corner looks up the next one
    // round.
    const SDL_FPoint turned[4] = {{u1, v0}, {u1, v1}, {u0, v0}, {u0, v1}};
    for (int i = 0; i < 4; ++i) {
        v[i].position = SDL_FPoint{corners[i].x, corners[i].y};
        v[i].color = color;
        v[i].tex_coord = quad.rotated ? turned[i] : plain[i];
    }
    // Corners are ordered top-left, top-right, bottom-left, bottom-right; both triangles share the
    // diagonal between corners 1 and 2.
    const int indices[6] = {0, 1, 2, 1, 3, 2};
    SDL_Texture* texture = entry ? entry->texture : nullptr;
    if (texture) {
        // The colour travels in the vertices here, so the texture's own modulation, which drawQuad
        // leaves at its last quad's colour, goes back to neutral.
        SDL_SetTextureColorMod(texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(texture, 255);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    }
    SDL_RenderGeometry(renderer_, texture, v, 4, indices, 6);
    ++geometries_;
}

void SdlGraphics::drawTriangles(uint32_t texture, const std::vector<engine::Vertex>& vertices) {
    if (!target()) return;
    leaveSurface();
    SDL_Texture* sdl = nullptr;
    if (texture != 0) {
        const TextureEntry* entry = find(texture);
        if (!entry || !entry->texture) return;
        sdl = entry->texture;
        SDL_SetTextureColorMod(sdl, 255, 255, 255);
        SDL_SetTextureAlphaMod(sdl, 255);
        SDL_SetTextureBlendMode(sdl, SDL_BLENDMODE_BLEND);
    }
    const size_t count = vertices.size() / 3 * 3;
    if (count == 0) return;
    std::vector<SDL_Vertex> v(count);
    for (size_t i = 0; i < count; ++i) {
        const engine::Vertex& in = vertices[i];
        v[i].position = SDL_FPoint{in.position.x, in.position.y};
        v[i].color = toSdl(in.color);
        v[i].tex_coord = SDL_FPoint{in.texCoord.x, in.texCoord.y};
    }
    SDL_RenderGeometry(renderer_, sdl, v.data(), int(count), nullptr, 0);
    ++geometries_;
}

// An explicit setting wins. AUTO picks copies on a software renderer and a single geometry call
// elsewhere.
SdlGraphics::BatchPath SdlGraphics::batchPath() const {
    if (batchPath_ != BatchPath::AUTO) return batchPath_;
    return software_ ? BatchPath::COPIES : BatchPath::GEOMETRY;
}

void SdlGraphics::drawQuadBatch(uint32_t texture, const std::vector<engine::QuadCommand>& quads,
                                engine::BlendMode blend) {
    if (quads.empty() || !target()) return;
    leaveSurface();
    const TextureEntry* entry = nullptr;
    if (texture != 0) {
        entry = find(texture);
        if (!entry || !entry->texture) return;
    }
    const SDL_BlendMode mode =
        blend == engine::BlendMode::ADDITIVE ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
    if (entry) {
        SDL_SetTextureBlendMode(entry->texture, mode);
    } else {
        SDL_SetRenderDrawBlendMode(renderer_, mode);
    }
    if (batchPath() == BatchPath::COPIES || !entry) {
        quadBlend_ = blend;
        for (engine::QuadCommand q : quads) {
            q.texture = texture;
            q.opaque = false;
            drawQuad(q);
        }
        quadBlend_ = engine::BlendMode::NORMAL;
    } else {
        // Four corners a quad, two triangles through them.
        const size_t n = quads.size();
        batchXy_.resize(n * 8);
        batchUv_.resize(n * 8);
        batchColors_.resize(n * 16);
        batchIndices_.resize(n * 6);
        const float iw = 1.0f / float(entry->width), ih = 1.0f / float(entry->height);
        for (size_t i = 0; i < n; ++i) {
            const engine::QuadCommand& q = quads[i];
            const engine::Vec2 corners[4] = {q.topLeft, q.topRight, q.bottomLeft, q.bottomRight};
            const float u0 = q.src.origin.x * iw, v0 = q.src.origin.y * ih;
            const float u1 = (q.src.origin.x + q.src.size.width) * iw;
            const float v1 = (q.src.origin.y + q.src.size.height) * ih;
            const float uv[8] = {u0, v0, u1, v0, u0, v1, u1, v1};
            for (int k = 0; k < 4; ++k) {
                batchXy_[i * 8 + k * 2] = corners[k].x;
                batchXy_[i * 8 + k * 2 + 1] = corners[k].y;
                batchUv_[i * 8 + k * 2] = uv[k * 2];
                batchUv_[i * 8 + k * 2 + 1] = uv[k * 2 + 1];
                uint8_t* c = &batchColors_[i * 16 + k * 4];
                c[0] = q.color.r, c[1] = q.color.g, c[2] = q.color.b, c[3] = q.color.a;
            }
            const int base = int(i * 4);
            const int tri[6] = {base, base + 1, base + 2, base + 1, base + 3, base + 2};
            std::copy(tri, tri + 6, batchIndices_.begin() + long(i * 6));
        }
        SDL_SetTextureColorMod(entry->texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(entry->texture, 255);
        SDL_RenderGeometryRaw(renderer_, entry->texture, batchXy_.data(), 8,
                              reinterpret_cast<const SDL_Color*>(batchColors_.data()), 4,
                              batchUv_.data(), 8, int(n * 4), batchIndices_.data(), int(n * 6), 4);
        ++geometries_;
    }
    // Every other picture blends normally.
    if (entry) {
        SDL_SetTextureBlendMode(entry->texture, SDL_BLENDMODE_BLEND);
    } else {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    }
}

void SdlGraphics::endFrame() {
    if (offscreen_) {
        if (renderer_) SDL_RenderFlush(renderer_);
        return;
    }
    inFrame_ = false;
    surfaceCalls_.clear();
    if (captureNext_) {
        captureNext_ = false;
        hasCapture_ = readTarget(capture_);
        if (!hasCapture_)
            captureError_ = "the frame could not be read";
        else if (!capturePath_.empty())
            captureWritten_ = writePng(capture_, capturePath_, &captureError_);
        capturePath_.clear();
    }
    if (presentsSurface_) {
        // The surface's renderer has no window to present to: it draws what was queued, and
        // the window shows its surface.
        SDL_RenderFlush(renderer_);
        if (SDL_UpdateWindowSurface(window_) != 0)
            engine::log("graphics: cannot show the window's surface: %s", SDL_GetError());
    } else {
        SDL_RenderPresent(renderer_);
    }
    if (!presented_) {
        presented_ = true;
        firstFromSurface_ = onSurface_;
        // Start-up measurements wait for this line.
        engine::log("graphics: first frame presented");
        leaveSurface();
        if (afterFirstPresent_) {
            auto callback = std::move(afterFirstPresent_);
            afterFirstPresent_ = nullptr;
            callback();
        }
    }
}

bool SdlGraphics::readTarget(engine::Image& out) {
    if (!target()) return false;
    const int w = targetWidth(), h = targetHeight();
    if (w <= 0 || h <= 0) return false;
    out.width = w;
    out.height = h;
    out.rgba.resize(size_t(w) * h * 4);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, out.rgba.data(), w * 4) !=
        0) {
        engine::log("graphics: cannot read the frame: %s", SDL_GetError());
        return false;
    }
    return true;
}

bool SdlGraphics::readPixels(engine::Image& out) {
    if (offscreen_) return readTarget(out);
    if (!hasCapture_) return false;
    out = capture_;
    return true;
}

namespace {

// An SDL stream that appends what is written to a byte string (hidden.unknown.data1).
size_t appendToBytes(SDL_RWops* rw, const void* data, size_t size, size_t count) {
    auto* bytes = static_cast<std::string*>(rw->hidden.unknown.data1);
    bytes->append(static_cast<const char*>(data), size * count);
    return count;
}

Sint64 noSize(SDL_RWops*) {
    return -1;
}

Sint64 noSeek(SDL_RWops*, Sint64, int) {
    return -1;
}

size_t noRead(SDL_RWops*, void*, size_t, size_t) {
    return 0;
}

int closeBytes(SDL_RWops* rw) {
    SDL_FreeRW(rw);
    return 0;
}

// Writes `bytes` to `path` (created or emptied), every write and the close checked.
bool writeWhole(const std::string& path, const std::string& bytes, std::string& why) {
    // Without O_NONBLOCK a pipe with no reader would hold the open for ever.
    const int fd = ::open(path.c_str(),
                          O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    size_t done = 0;
    bool ok = true;
    while (ok && done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            why = n < 0 ? std::strerror(errno) : "nothing was written";
            ok = false;
        } else {
            done += size_t(n);
        }
    }
    if (::close(fd) != 0 && ok) {
        why = std::strerror(errno);
        ok = false;
    }
    return ok;
}

}  // namespace

bool SdlGraphics::writePng(const engine::Image& image, const std::string& path, std::string* why) {
    std::string reason;
    auto fail = [&](const std::string& r) {
        engine::log("graphics: cannot write %s: %s", path.c_str(), r.c_str());
        if (why) *why = r;
        return false;
    };
    if (image.width <= 0 || image.height <= 0) return fail("no picture to write");
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint8_t*>(image.rgba.data()), image.width, image.height, 32, image.width * 4,
        SDL_PIXELFORMAT_RGBA32);
    if (!surface) return fail(std::string("cannot wrap the frame: ") + SDL_GetError());
    std::string png;
    SDL_RWops* into = SDL_AllocRW();
    if (!into) {
        SDL_FreeSurface(surface);
        return fail(SDL_GetError());
    }
    into->type = SDL_RWOPS_UNKNOWN;
    into->size = noSize;
    into->seek = noSeek;
    into->read = noRead;
    into->write = appendToBytes;
    into->close = closeBytes;
    into->hidden.unknown.data1 = &png;
    const bool encoded = IMG_SavePNG_RW(surface, into, 1) == 0;
    SDL_FreeSurface(surface);
    if (!encoded) return fail(std::string("cannot encode the frame: ") + IMG_GetError());
    if (!writeWhole(path, png, reason)) return fail(reason);
    return true;
}

}  // namespace platform
