// Interval actions that move a node property from its value at the start to an end value.
// At progress exactly 1 the end value is set, not computed, so chains start from it; an
// overshooting ease may pass values beyond 1, which extrapolate.
#include <cmath>

#include "engine/Action.h"
#include "engine/Node.h"

namespace engine {

namespace {

// Angle in (-180, 180].
float normalizedDegrees(float degrees) {
    // fmod keeps the sign and leaves a value strictly between -360 and 360, so a single turn added
    // or taken away is enough: 270 becomes -90, and -180 becomes 180.
    float a = std::fmod(degrees, 360.f);
    if (a > 180) a -= 360;
    if (a <= -180) a += 360;
    return a;
}

}  // namespace

// --- MoveTo, MoveBy -------------------------------------------------------------------------

bool MoveTo::init(float seconds, Vec2 to) {
    end_ = to;
    return initWithDuration(seconds);
}

void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The start is read here and not in init, so the move begins wherever the node stands when the
    // action starts, and a restart measures the way anew.
    start_ = target->getPosition();
    delta_ = end_ - start_;
}

void MoveTo::update(float t) {
    if (!target_) return;
    // From x 10 to 30, a progress of 1.1 gives 10 + 20 * 1.1 = 32.
    target_->setPosition(t == 1 ? end_ : start_ + delta_ * t);
}

// The copy carries the duration and the end but no start or target; it takes those when it is
// started itself.
Action* MoveTo::clone() const {
    return MoveTo::create(duration_, end_);
}

bool MoveBy::init(float seconds, Vec2 by) {
    delta_ = by;
    return initWithDuration(seconds);
}

// delta_ stays as init set it, so each start moves the node by the same step again from its
// current place.
void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}

void MoveBy::update(float t) {
    if (!target_) return;
    // The position is computed from start_, not added to the current one, so whatever else moves
    // the node between two updates is overwritten.
    target_->setPosition(t == 1 ? start_ + delta_ : start_ + delta_ * t);
}

Action* MoveBy::clone() const {
    return MoveBy::create(duration_, delta_);
}

// --- RotateTo, RotateBy ---------------------------------------------------------------------

bool RotateTo::init(float seconds, float degrees) {
    // Kept as given; startWithTarget folds it, and clone hands on the unfolded angle.
    to_ = degrees;
    return initWithDuration(seconds);
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The shorter way round: both ends in (-180, 180], the difference folded likewise.
    start_ = normalizedDegrees(target->getRotation());
    // From 170 to -170 the difference is -340, folded to 20, so the node turns 20 degrees forward.
    // Exactly half a turn goes the positive way, since -180 folds to 180.
    delta_ = normalizedDegrees(normalizedDegrees(to_) - start_);
}

void RotateTo::update(float t) {
    if (!target_) return;
    // The end may lie outside (-180, 180]: 170 to -170 finishes at 190, the same direction.
    target_->setRotation(t == 1 ? start_ + delta_ : start_ + delta_ * t);
}

Action* RotateTo::clone() const {
    return RotateTo::create(duration_, to_);
}

bool RotateBy::init(float seconds, float degrees) {
    delta_ = degrees;
    return initWithDuration(seconds);
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Neither the start nor the step is folded here, so a step of 720 makes two full turns.
    start_ = target->getRotation();
}

void RotateBy::update(float t) {
    if (!target_) return;
    target_->setRotation(t == 1 ? start_ + delta_ : start_ + delta_ * t);
}

Action* RotateBy::clone() const {
    return RotateBy::create(duration_, delta_);
}

// --- ScaleTo --------------------------------------------------------------------------------

bool ScaleTo::init(float seconds, float sx, float sy) {
    endX_ = sx;
    endY_ = sy;
    return initWithDuration(seconds);
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}

void ScaleTo::update(float t) {
    if (!target_) return;
    if (t == 1) {
        target_->setScale(endX_, endY_);
        return;
    }
    // Each axis runs from its own start to its own end, so an uneven scale can become even.
    target_->setScale(startX_ + (endX_ - startX_) * t, startY_ + (endY_ - startY_) * t);
}

Action* ScaleTo::clone() const {
    return ScaleTo::create(duration_, endX_, endY_);
}

// --- FadeTo, FadeIn, FadeOut ----------------------------------------------------------------

bool FadeTo::init(float seconds, uint8_t opacity) {
    to_ = opacity;
    return initWithDuration(seconds);
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getOpacity();
}

void FadeTo::update(float t) {
    if (!target_) return;
    if (t == 1) {
        target_->setOpacity(to_);
        return;
    }
    // An overshooting ease may push the value past either end.
    const float value = std::round(float(from_) + (float(to_) - float(from_)) * t);
    // The clamp must come before the cast, because converting a float outside the range of uint8_t
    // is undefined. From 200 to 255 at progress 1.2 the value is 266, set as 255.
    target_->setOpacity(uint8_t(std::fmin(255.f, std::fmax(0.f, value))));
}

Action* FadeTo::clone() const {
    return FadeTo::create(duration_, to_);
}

Action* FadeIn::clone() const {
    return FadeIn::create(duration_);
}

Action* FadeOut::clone() const {
    return FadeOut::create(duration_);
}

// --- DelayTime ------------------------------------------------------------------------------

Action* DelayTime::clone() const {
    return DelayTime::create(duration_);
}

}  // namespace engine
