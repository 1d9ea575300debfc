#include "engine/ProgressBar.h"

#include <algorithm>

namespace engine {

namespace {

Sprite* picture(const std::string& name, bool isFrame) {
    return isFrame ? Sprite::createWithSpriteFrameName(name) : Sprite::create(name);
}

}  // namespace

bool ProgressBar::init(const std::string& background, const std::string& fill, bool isFrame) {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    background_ = picture(background, isFrame);
    addChild(background_, 0);
    fill_ = picture(fill, isFrame);
    fullFill_ = fill_->getSpriteFrame();
    addChild(fill_, 1);
    layout();
    clip();
    return true;
}

void ProgressBar::setPercent(float percent) {
    percent_ = std::clamp(percent, 0.0f, 100.0f);
    clip();
}

void ProgressBar::setFill(const std::string& fill, bool isFrame) {
    Sprite* next = picture(fill, isFrame);
    removeChild(fill_, true);
    fill_ = next;
    fullFill_ = fill_->getSpriteFrame();
    addChild(fill_, 1);
    layout();
    clip();
}

void ProgressBar::layout() {
    const Size size = background_->getContentSize();
    setContentSize(size);
    const Vec2 centre(size.width / 2, size.height / 2);
    background_->setPosition(centre);
    fill_->setPosition(centre);
}

// Cuts the fill picture at the percentage of its untrimmed width. The cut frame keeps the
// untrimmed size, so the fill does not move or shrink: only its right part goes. A frame
// stored turned clockwise keeps its left columns in the top rows of its texels, so for both
// kinds the kept part starts at the frame's own origin.
void ProgressBar::clip() {
    SpriteFrame* full = fullFill_.get();
    if (!full) {
        // A placeholder for a missing picture: show its share by width.
        fill_->setScaleX(percent_ / 100.0f);
        fillRect_ = Rect();
        return;
    }
    const Rect r = full->getRect();
    Size original = full->getOriginalSize();
    if (original.width <= 0 || original.height <= 0) original = r.size;
    const Vec2 offset = full->getOffset();
    // The trimmed picture's left edge within the untrimmed box.
    const float left = (original.width - r.size.width) / 2 + offset.x;
    const float cut = original.width * percent_ / 100.0f;
    const float kept = std::clamp(cut - left, 0.0f, r.size.width);
    fillRect_ = Rect(r.origin, Size(kept, r.size.height));
    // The kept part's centre, relative to the untrimmed centre, places it where it was.
    const Vec2 keptOffset(left + kept / 2 - original.width / 2, offset.y);
    fill_->setSpriteFrame(SpriteFrame::create(full->getTexture(), fillRect_, full->isRotated(),
                                              keptOffset, original));
    fill_->setVisible(kept > 0);
}

}  // namespace engine
