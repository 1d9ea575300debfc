// Back easing: the curve first pulls away from the motion (in), overshoots the end (out), or
// both (in-out), by the usual overshoot of 1.70158. The ends map exactly onto 0 and 1.
#include "engine/Action.h"

namespace engine {

namespace {
constexpr float kOvershoot = 1.70158f;
// In-out spreads the pull over half the time each way, so the overshoot grows to match.
constexpr float kOvershootInOut = kOvershoot * 1.525f;
}  // namespace

bool ActionEase::init(ActionInterval* inner) {
    if (!inner) return false;
    inner_ = inner;
    inner_->retain();
    return initWithDuration(inner->getDuration());
}

ActionEase::~ActionEase() {
    if (inner_) inner_->release();
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void ActionEase::stop() {
    inner_->stop();
    ActionInterval::stop();
}

float EaseBackIn::ease(float t) const {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    return t * t * ((kOvershoot + 1) * t - kOvershoot);
}

float EaseBackOut::ease(float t) const {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    t -= 1;
    return t * t * ((kOvershoot + 1) * t + kOvershoot) + 1;
}

float EaseBackInOut::ease(float t) const {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    t *= 2;
    if (t < 1) return t * t * ((kOvershootInOut + 1) * t - kOvershootInOut) / 2;
    t -= 2;
    return t * t * ((kOvershootInOut + 1) * t + kOvershootInOut) / 2 + 1;
}

Action* EaseBackIn::clone() const {
    return EaseBackIn::create(static_cast<ActionInterval*>(inner_->clone()));
}

Action* EaseBackOut::clone() const {
    return EaseBackOut::create(static_cast<ActionInterval*>(inner_->clone()));
}

Action* EaseBackInOut::clone() const {
    return EaseBackInOut::create(static_cast<ActionInterval*>(inner_->clone()));
}

}  // namespace engine
