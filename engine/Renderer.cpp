/*
 * Records a frame's drawing as a list of commands in target pixels and replays it to the backend
 * at the end. The draw calls map their corners or vertices through designToPixels_ and append to
 * frame_; clip changes go into the same list, so they keep their place among the drawing. While
 * recording, clips_ holds the limits in force, and firstSeen_ moves to the latest opaque quad that
 * hides everything before it. finish() sends the commands from firstSeen_ on, then empties the
 * list for the next frame.
 */
#include "engine/Renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/SpriteFrame.h"
#include "engine/Texture.h"

namespace engine {

namespace {

// Shared by all renderers and read as each quad is recorded, so a change in mid-frame affects only
// the quads added after it.
bool drawEverything = false;

// How far (in pixels) a quad's edge may fall inside the target's and still count as covering
// it: far less than the half pixel at which a pixel's centre would be left out.
constexpr float kCoverTolerance = 0.01f;

// A quad whose picture corners are given in a node's space.
QuadCommand quadIn(const Affine& toPixels, Vec2 topLeft, Vec2 topRight, Vec2 bottomLeft,
                   Vec2 bottomRight) {
    QuadCommand q;
    q.topLeft = toPixels.apply(topLeft);
    q.topRight = toPixels.apply(topRight);
    q.bottomLeft = toPixels.apply(bottomLeft);
    q.bottomRight = toPixels.apply(bottomRight);
    return q;
}

}  // namespace

void Renderer::drawFrame(const SpriteFrame* frame, const Rect& local, const Affine& toWorld,
                         Color4B color, bool flipX) {
    // Without a frame the whole local rectangle is filled, and flipX makes no difference.
    if (!frame) {
        drawRect(local, toWorld, color);
        return;
    }
    const Rect r = frame->getRect();
    Size original = frame->getOriginalSize();
    if (original.width <= 0 || original.height <= 0) original = r.size;
    // Both sizes are divisors below, so a frame with no area is dropped here.
    if (original.width <= 0 || original.height <= 0) return;
    // The trimmed picture sits inside the untrimmed box, its centre moved by the offset.
    const Vec2 offset = frame->getOffset();
    // For an untrimmed width of 100, a trimmed width of 60 and an offset of 10, x0 is 20 + 10 = 30
    // and x1 is 90. Mirrored, left becomes 70 and right 10.
    const float x0 = (original.width - r.size.width) / 2 + offset.x;
    const float y0 = (original.height - r.size.height) / 2 + offset.y;
    const float x1 = x0 + r.size.width, y1 = y0 + r.size.height;
    // Mirroring happens inside the untrimmed box, so a trim offset is mirrored too.
    const float left = flipX ? original.width - x0 : x0;
    // When mirrored, left is greater than right: the corners are named after the picture, not the
    // screen, and this swap is what turns the picture round.
    const float right = flipX ? original.width - x1 : x1;
    const float top = y1;
    const float bottom = y0;
    // The untrimmed box fills the local rectangle.
    Affine boxToLocal;
    boxToLocal.a = local.size.width / original.width;
    boxToLocal.d = local.size.height / original.height;
    boxToLocal.tx = local.origin.x;
    boxToLocal.ty = local.origin.y;
    // Applied from right to left: untrimmed box to local rectangle, to world, to pixels.
    const Affine toPixels = designToPixels_ * toWorld * boxToLocal;
    QuadCommand q = quadIn(toPixels, Vec2(left, top), Vec2(right, top), Vec2(left, bottom),
                           Vec2(right, bottom));
    const Texture* texture = frame->getTexture();
    q.texture = texture ? texture->getId() : 0;
    q.rotated = frame->isRotated();
    // The frame's rectangle gives the unturned size, but a turned picture lies on its side in the
    // texture: 60 by 20 is read as 20 by 60 texels.
    q.src = q.rotated ? Rect(r.origin, Size(r.size.height, r.size.width)) : r;
    q.color = color;
    add(q, texture);
}

void Renderer::drawTexture(const Texture* texture, const Rect& texels, const Rect& local,
                           const Affine& toWorld, Color4B color) {
    const Affine toPixels = designToPixels_ * toWorld;
    QuadCommand q = quadIn(
        toPixels, Vec2(local.getMinX(), local.getMaxY()), Vec2(local.getMaxX(), local.getMaxY()),
        Vec2(local.getMinX(), local.getMinY()), Vec2(local.getMaxX(), local.getMinY()));
    q.texture = texture ? texture->getId() : 0;
    q.src = texels;
    q.color = color;
    add(q, texture);
}

void Renderer::drawRect(const Rect& local, const Affine& toWorld, Color4B color) {
    drawTexture(nullptr, Rect(), local, toWorld, color);
}

void Renderer::pushClip(const Rect& world) {
    Rect pixels = designToPixels_.applyToRect(world);
    // Each entry is already cut by those beneath it, so intersecting with the last one is enough.
    if (!clips_.empty()) pixels = pixels.intersection(clips_.back());
    clips_.push_back(pixels);
    addClip(&clips_.back());
}

void Renderer::popClip() {
    // A pop without a push is ignored and records nothing.
    if (clips_.empty()) return;
    clips_.pop_back();
    // The outer limit comes back into force, or none when the last one is gone.
    addClip(clips_.empty() ? nullptr : &clips_.back());
}

void Renderer::addClip(const Rect* pixels) {
    Command c;
    c.kind = Command::Kind::CLIP;
    c.clipped = pixels != nullptr;
    // Copied, because the rectangle in clips_ may be popped or moved before finish() replays the
    // command.
    if (pixels) c.clip = *pixels;
    frame_.push_back(std::move(c));
}

// The vertices are the function's own copy, so mapping them leaves the caller's untouched.
// Triangles never move firstSeen_, even if they fill the target.
void Renderer::drawTriangles(const Texture* texture, std::vector<Vertex> worldVertices) {
    for (Vertex& v : worldVertices) v.position = designToPixels_.apply(v.position);
    Command c;
    c.kind = Command::Kind::TRIANGLES;
    c.texture = texture ? texture->getId() : 0;
    c.vertices = std::move(worldVertices);
    frame_.push_back(std::move(c));
}

void Renderer::add(QuadCommand quad, const Texture* texture) {
    if (quad.color.a == 0) return;  // draws nothing
    if (!drawEverything) {
        // The quad is appended after this test, so frame_.size() is the index it will get.
        // Skipping the commands before it also skips their clip changes, which is harmless because
        // no clip is in force at that point.
        quad.opaque = quad.color.a == 255 && (!texture || texture->isOpaque());
        // Under a clip a quad covers only the clip's part of the target.
        if (quad.opaque && clips_.empty() && coversTarget(quad)) firstSeen_ = frame_.size();
    }
    Command c;
    c.quad = quad;
    frame_.push_back(std::move(c));
}

bool Renderer::coversTarget(const QuadCommand& q) const {
    if (!graphics_) return false;
    // An axis-aligned rectangle (corners in either order, mirrored or not).
    const bool straight = std::fabs(q.topLeft.y - q.topRight.y) <= kCoverTolerance &&
                          std::fabs(q.bottomLeft.y - q.bottomRight.y) <= kCoverTolerance &&
                          std::fabs(q.topLeft.x - q.bottomLeft.x) <= kCoverTolerance &&
                          std::fabs(q.topRight.x - q.bottomRight.x) <= kCoverTolerance;
    // A quad turned by a quarter fails this too; the only cost is that the commands beneath it are
    // still sent.
    if (!straight) return false;
    // Mirroring can put the picture's left corner on the right, hence the minimum and maximum.
    const float left = std::min(q.topLeft.x, q.topRight.x);
    const float right = std::max(q.topLeft.x, q.topRight.x);
    const float top = std::min(q.topLeft.y, q.bottomLeft.y);
    const float bottom = std::max(q.topLeft.y, q.bottomLeft.y);
    // On a target 800 pixels wide, a right edge at 799.995 still covers it and one at 799.98 does
    // not.
    return left <= kCoverTolerance && top <= kCoverTolerance &&
           right >= float(graphics_->targetWidth()) - kCoverTolerance &&
           bottom >= float(graphics_->targetHeight()) - kCoverTolerance;
}

void Renderer::finish() {
    if (graphics_) {
        for (size_t i = firstSeen_; i < frame_.size(); ++i) {
            const Command& c = frame_[i];
            switch (c.kind) {
                case Command::Kind::CLIP:
                    graphics_->setClipRect(c.clipped ? &c.clip : nullptr);
                    continue;
                case Command::Kind::TRIANGLES:
                    graphics_->drawTriangles(c.texture, c.vertices);
                    break;
                case Command::Kind::QUAD:
                    graphics_->drawQuad(c.quad);
                    break;
                case Command::Kind::BATCH:
                    graphics_->drawQuadBatch(c.texture, c.batch, c.blend);
                    break;
            }
        }
    }
    frame_.clear();
    // Must go back to 0 along with the list, or the next frame would lose its first commands.
    // clips_ is not reset, so pushes and pops have to balance.
    firstSeen_ = 0;
}

void Renderer::setDrawEverything(bool everything) {
    drawEverything = everything;
}

void Renderer::drawQuadBatch(const Texture* texture, std::vector<QuadCommand>& worldQuads,
                             BlendMode blend) {
    if (worldQuads.empty()) return;
    const uint32_t id = texture ? texture->getId() : 0;
    // The caller's quads are overwritten with pixel positions, so they must be filled with world
    // points again before another call, or they would be mapped twice.
    for (QuadCommand& q : worldQuads) {
        q.texture = id;
        q.topLeft = designToPixels_.apply(q.topLeft);
        q.topRight = designToPixels_.apply(q.topRight);
        q.bottomLeft = designToPixels_.apply(q.bottomLeft);
        q.bottomRight = designToPixels_.apply(q.bottomRight);
    }
    Command c;
    c.kind = Command::Kind::BATCH;
    c.texture = id;
    c.batch = worldQuads;  // the caller keeps its buffer for the next frame
    c.blend = blend;
    frame_.push_back(std::move(c));
}

}  // namespace engine
