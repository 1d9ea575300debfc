// The least work bare SDL can do for a picture the engine drew: worked out here, never taken
// from the engine's own choices. Every quad of the frame is captured once, drawn with everything
// blended, as the SDL call it becomes; a capture counts as opaque when drawing it alone over
// black and over white gives the same pixels; the floor then draws each quad once, from the
// last opaque one that covers the whole target on (nothing under it can be seen, not even the
// clear), leaving out those wholly off the target or wholly transparent, blending only where
// the picture has transparency: each such quad, or each texture with such a quad, whichever
// draws faster.
#pragma once

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <map>
#include <vector>

#include "engine/Director.h"
#include "engine/Renderer.h"
#include "platform/sdl/SdlGraphics.h"

namespace bench {

class BareFloor {
  public:
    using Copy = platform::SdlGraphics::TracedCopy;
    struct Kept {
        Copy copy;
        SDL_BlendMode blend;
    };

    // Captures a frame of the running scene through `graphics` (an offscreen one) and works
    // out its floor.
    explicit BareFloor(platform::SdlGraphics* graphics) : graphics_(graphics) {
        renderer_ = graphics->renderer();
        width_ = graphics->targetWidth();
        height_ = graphics->targetHeight();
        std::vector<Copy> all;
        engine::Renderer::setDrawEverything(true);
        graphics->setTrace(&all);
        engine::Director::getInstance()->drawScene();
        graphics->setTrace(nullptr);
        engine::Renderer::setDrawEverything(false);
        captured_ = all.size();
        std::vector<bool> isOpaque(all.size());
        size_t first = 0;
        for (size_t i = 0; i < all.size(); ++i) {
            isOpaque[i] = opaque(all[i]);
            if (isOpaque[i] && coversTarget(all[i])) first = i;
        }
        // Blending only each quad that has transparency is the least pixel work, but on SDL's
        // software renderer every change of a texture's blend mode costs a new blitter, so a
        // sheet with opaque and transparent frames may be cheaper blended throughout. The
        // floor is the faster of the two.
        // Under an opaque quad that covers the whole target, the clear cannot be seen either.
        clears_ = !(isOpaque[first] && coversTarget(all[first]));
        // A quad wholly off the target, or blended with no alpha at all, draws nothing.
        std::vector<bool> seen(all.size());
        for (size_t i = first; i < all.size(); ++i)
            seen[i] = onTarget(all[i]) && (isOpaque[i] || all[i].color[3] != 0);
        std::vector<Kept> byQuad, byTexture;
        std::map<SDL_Texture*, bool> textureOpaque;
        for (size_t i = first; i < all.size(); ++i)
            textureOpaque[all[i].texture] = textureOpaque.count(all[i].texture)
                                                ? textureOpaque[all[i].texture] && isOpaque[i]
                                                : bool(isOpaque[i]);
        for (size_t i = first; i < all.size(); ++i) {
            if (!seen[i]) continue;
            const bool quadOpaque = isOpaque[i];
            const bool opaqueThroughout =
                all[i].texture ? textureOpaque[all[i].texture] : quadOpaque;
            byQuad.push_back(Kept{all[i], quadOpaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND});
            byTexture.push_back(
                Kept{all[i], opaqueThroughout ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND});
        }
        double quadSeconds = 1e9, textureSeconds = 1e9;
        for (int round = 0; round < 5; ++round) {
            kept_ = byQuad;
            quadSeconds = std::min(quadSeconds, timeFrames(20));
            kept_ = byTexture;
            textureSeconds = std::min(textureSeconds, timeFrames(20));
        }
        blendsByTexture_ = textureSeconds < quadSeconds;
        kept_ = blendsByTexture_ ? byTexture : byQuad;
    }

    // Every quad of the frame, and those the floor draws.
    size_t capturedQuads() const { return captured_; }
    // Whether the floor blends a texture's every quad when any of them has transparency
    // (rather than only the quads that have).
    bool blendsByTexture() const { return blendsByTexture_; }
    const std::vector<Kept>& kept() const { return kept_; }

    // The clear before the quads, unless the first of them hides it.
    void clear() const {
        if (!clears_) return;
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
    }
    bool clears() const { return clears_; }
    void draw(const Kept& k) const { draw(k.copy, k.blend); }
    // The whole floor frame.
    void drawFrame() const {
        clear();
        for (const Kept& k : kept_) draw(k);
        SDL_RenderFlush(renderer_);
    }

    // Pixels where two frames drawn into the target differ (the engine's and a floor's must
    // not).
    long differingPixels(const std::function<void()>& one, const std::function<void()>& other) {
        engine::Image a, b;
        one();
        graphics_->readPixels(a);
        other();
        graphics_->readPixels(b);
        long differing = 0;
        for (size_t i = 0; i < a.rgba.size() && i < b.rgba.size(); i += 4)
            differing += a.rgba[i] != b.rgba[i] || a.rgba[i + 1] != b.rgba[i + 1] ||
                         a.rgba[i + 2] != b.rgba[i + 2];
        return differing + long(a.rgba.size() != b.rgba.size());
    }

  private:
    // The fastest of `frames` floor frames, in seconds.
    double timeFrames(int frames) const {
        double best = 1e9;
        for (int i = 0; i < frames; ++i) {
            const auto start = std::chrono::steady_clock::now();
            drawFrame();
            best = std::min(
                best,
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
        return best;
    }

    void draw(const Copy& c, SDL_BlendMode blend) const {
        const SDL_FRect dst{c.dst[0], c.dst[1], c.dst[2], c.dst[3]};
        if (!c.texture) {
            SDL_SetRenderDrawBlendMode(renderer_, blend);
            SDL_SetRenderDrawColor(renderer_, c.color[0], c.color[1], c.color[2], c.color[3]);
            SDL_RenderFillRectF(renderer_, &dst);
            return;
        }
        const SDL_Rect src{c.src[0], c.src[1], c.src[2], c.src[3]};
        SDL_SetTextureBlendMode(c.texture, blend);
        SDL_SetTextureColorMod(c.texture, c.color[0], c.color[1], c.color[2]);
        SDL_SetTextureAlphaMod(c.texture, c.color[3]);
        if (c.angle == 0 && !c.flipVertical)
            SDL_RenderCopyF(renderer_, c.texture, &src, &dst);
        else
            SDL_RenderCopyExF(renderer_, c.texture, &src, &dst, c.angle, nullptr,
                              c.flipVertical ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE);
    }

    // Whether the quad, drawn alone with blending, hides what is under it completely.
    bool opaque(const Copy& c) {
        if (c.angle != 0) return false;  // its corners show the background
        engine::Image overBlack, overWhite;
        for (int shade : {0, 255}) {
            SDL_SetRenderDrawColor(renderer_, Uint8(shade), Uint8(shade), Uint8(shade), 255);
            SDL_RenderClear(renderer_);
            draw(c, SDL_BLENDMODE_BLEND);
            SDL_RenderFlush(renderer_);
            graphics_->readPixels(shade == 0 ? overBlack : overWhite);
        }
        const int x0 = std::max(0, int(c.dst[0])), y0 = std::max(0, int(c.dst[1]));
        const int x1 = std::min(width_, int(c.dst[0] + c.dst[2]) + 1);
        const int y1 = std::min(height_, int(c.dst[1] + c.dst[3]) + 1);
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                const uint8_t* a = overBlack.pixel(x, y);
                const uint8_t* b = overWhite.pixel(x, y);
                const bool inside = x >= c.dst[0] && x + 1 <= c.dst[0] + c.dst[2] &&
                                    y >= c.dst[1] && y + 1 <= c.dst[1] + c.dst[3];
                if (inside && (a[0] != b[0] || a[1] != b[1] || a[2] != b[2])) return false;
            }
        }
        return true;
    }

    // Whether any of the quad can land on the target (a turned quad: its bounding circle).
    bool onTarget(const Copy& c) const {
        float x0 = c.dst[0], y0 = c.dst[1], x1 = c.dst[0] + c.dst[2], y1 = c.dst[1] + c.dst[3];
        if (c.angle != 0) {
            const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
            const float r = std::sqrt(c.dst[2] * c.dst[2] + c.dst[3] * c.dst[3]) / 2;
            x0 = cx - r, x1 = cx + r, y0 = cy - r, y1 = cy + r;
        }
        return c.dst[2] != 0 && c.dst[3] != 0 && x1 > 0 && y1 > 0 && x0 < float(width_) &&
               y0 < float(height_);
    }

    bool coversTarget(const Copy& c) const {
        return c.angle == 0 && c.dst[0] <= 0 && c.dst[1] <= 0 && c.dst[0] + c.dst[2] >= width_ &&
               c.dst[1] + c.dst[3] >= height_;
    }

    platform::SdlGraphics* graphics_;
    SDL_Renderer* renderer_ = nullptr;
    int width_ = 0, height_ = 0;
    size_t captured_ = 0;
    bool blendsByTexture_ = false;
    bool clears_ = true;
    std::vector<Kept> kept_;
};

}  // namespace bench
