// Actions of no duration: they act on their first step, in the frame they are reached.
#include "engine/Action.h"
#include "engine/Node.h"

namespace engine {

bool CallFunc::init(std::function<void()> fn) {
    fn_ = std::move(fn);
    return initWithDuration(0);
}

void CallFunc::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    called_ = false;
}

void CallFunc::update(float t) {
    if (called_ || !target_) return;
    called_ = true;
    // A copy: the call may stop this action or drop the last owner of what holds it.
    std::function<void()> fn = fn_;
    if (fn) fn();
}

Action* CallFunc::clone() const {
    return CallFunc::create(fn_);
}

bool RemoveSelf::init() {
    return CallFunc::init([this] {
        if (Node* node = target_) node->removeFromParentAndCleanup(true);
    });
}

Action* RemoveSelf::clone() const {
    return RemoveSelf::create();
}

bool Show::init() {
    return CallFunc::init([this] {
        if (target_) target_->setVisible(true);
    });
}

Action* Show::clone() const {
    return Show::create();
}

bool Hide::init() {
    return CallFunc::init([this] {
        if (target_) target_->setVisible(false);
    });
}

Action* Hide::clone() const {
    return Hide::create();
}

}  // namespace engine
