#include "engine/Sprite.h"

#include "engine/Renderer.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"

namespace engine {

namespace {
// A missing picture shows as this, so that it is noticed on screen.
constexpr Size kPlaceholderSize(32, 32);
constexpr Color3B kPlaceholderColor(255, 0, 255);
}  // namespace

bool Sprite::init(const std::string& name, bool isFrameName) {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    SpriteFrame* frame = nullptr;
    if (isFrameName) {
        // The cache logs a missing name itself.
        frame = SpriteFrameCache::getInstance().getSpriteFrameByName(name);
    } else if (Texture* texture = TextureCache::getInstance().addImage(name)) {
        frame = SpriteFrame::create(texture, Rect(Vec2(), texture->getContentSize()), false, Vec2(),
                                    texture->getContentSize());
    }
    // A missing picture is an asset fault, not a reason to stop the game: the sprite stays
    // usable as a placeholder.
    setSpriteFrame(frame);
    return true;
}

bool Sprite::init(SpriteFrame* frame) {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setSpriteFrame(frame);
    return true;
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    frame_ = frame;
    setContentSize(frame ? frame->getOriginalSize() : kPlaceholderSize);
}

void Sprite::setSpriteFrame(const std::string& frameName) {
    setSpriteFrame(SpriteFrameCache::getInstance().getSpriteFrameByName(frameName));
}

void Sprite::setTextureRect(Rect rect) {
    setTextureRect(rect, false, rect.size);
}

void Sprite::setTextureRect(Rect rect, bool rotated, Size untrimmed) {
    if (!frame_) {
        setContentSize(untrimmed);
        return;
    }
    frame_ = SpriteFrame::create(frame_->getTexture(), rect, rotated, Vec2(), untrimmed);
    setContentSize(untrimmed);
}

Rect Sprite::getTextureRect() const {
    return frame_ ? frame_->getRect() : Rect(Vec2(), kPlaceholderSize);
}

void Sprite::draw(Renderer& renderer, const Affine& toWorld, uint8_t opacity) {
    const Rect local(Vec2(), contentSize_);
    if (!frame_ || !frame_->getTexture()) {
        renderer.drawRect(local, toWorld, Color4B(kPlaceholderColor, opacity));
        return;
    }
    renderer.drawFrame(frame_.get(), local, toWorld, Color4B(color_, opacity), flipX_);
}

}  // namespace engine
