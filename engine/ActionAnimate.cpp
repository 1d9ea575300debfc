// Frame animation: frame i shows from i * delay seconds on (within the action tolerance), the
// last one until the end.
#include <cmath>

#include "engine/Action.h"
#include "engine/Sprite.h"

namespace engine {

bool Animate::init(const std::vector<SpriteFrame*>& frames, float delayPerFrame, bool restore) {
    for (SpriteFrame* f : frames) {
        if (!f) continue;
        f->retain();
        frames_.push_back(f);
    }
    delay_ = delayPerFrame;
    restore_ = restore;
    return initWithDuration(float(frames_.size()) * delayPerFrame);
}

Animate::~Animate() {
    for (SpriteFrame* f : frames_) f->release();
    if (original_) original_->release();
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (original_) original_->release();
    original_ = nullptr;
    if (auto* sprite = dynamic_cast<Sprite*>(target)) {
        original_ = sprite->getSpriteFrame();
        if (original_) original_->retain();
    }
    shown_ = -1;
}

void Animate::update(float t) {
    // dynamic_cast also keeps a sprite that is being torn down (now only a Node) untouched.
    auto* sprite = dynamic_cast<Sprite*>(target_);
    if (!sprite || frames_.empty()) return;
    const int last = int(frames_.size()) - 1;
    int index = last;
    if (t < 1 && delay_ > 0) {
        index = int(std::floor((double(t) * duration_ + kTimeTolerance) / delay_));
        if (index > last) index = last;
        if (index < 0) index = 0;
    }
    if (index != shown_) {
        shown_ = index;
        sprite->setSpriteFrame(frames_[size_t(index)]);
    }
}

void Animate::stop() {
    if (restore_ && original_) {
        if (auto* sprite = dynamic_cast<Sprite*>(target_)) sprite->setSpriteFrame(original_);
    }
    if (original_) original_->release();
    original_ = nullptr;
    ActionInterval::stop();
}

Action* Animate::clone() const {
    return Animate::create(frames_, delay_, restore_);
}

}  // namespace engine
