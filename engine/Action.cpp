// The timing core of actions: interval progress, sequences, spawns and endless repeats.
// Time is summed in double precision and an action ends on the frame where its elapsed time
// comes within kTimeTolerance of its duration; time left over after the end is handed to the
// action that follows, so chains keep their total length.
#include "engine/Action.h"

#include <algorithm>

#include "engine/Node.h"

namespace engine {

// --- ActionInterval -------------------------------------------------------------------------

bool ActionInterval::initWithDuration(float seconds) {
    duration_ = std::max(0.f, seconds);
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0;
    firstTick_ = true;
}

float ActionInterval::progress() const {
    if (duration_ <= 0 || elapsed_ + kTimeTolerance >= duration_) return 1;
    return float(std::max(0.0, elapsed_ / duration_));
}

double ActionInterval::leftover(const Action* action) {
    const auto* interval = dynamic_cast<const ActionInterval*>(action);
    if (!interval) return 0;
    return std::max(0.0, interval->elapsed_ - interval->duration_);
}

void ActionInterval::step(float dt) {
    // The first step counts too: a 0.5 s action driven by 1/60 s frames ends on frame 30.
    if (firstTick_) {
        firstTick_ = false;
        elapsed_ = dt;
    } else {
        elapsed_ += dt;
    }
    update(progress());
}

bool ActionInterval::isDone() const {
    return !firstTick_ && (duration_ <= 0 || elapsed_ + kTimeTolerance >= duration_);
}

// --- Sequence -------------------------------------------------------------------------------

bool Sequence::init(const std::vector<Action*>& actions) {
    double total = 0;
    for (Action* a : actions) {
        if (!a) continue;
        a->retain();
        actions_.push_back(a);
        if (const auto* interval = dynamic_cast<const ActionInterval*>(a))
            total += interval->getDuration();
    }
    return initWithDuration(float(total));
}

Sequence::~Sequence() {
    for (Action* a : actions_) a->release();
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    current_ = 0;
    currentStarted_ = false;
}

void Sequence::step(float dt) {
    if (firstTick_) {
        firstTick_ = false;
        elapsed_ = dt;
    } else {
        elapsed_ += dt;
    }
    double time = dt;
    while (current_ < actions_.size()) {
        Action* a = actions_[current_];
        if (!currentStarted_) {
            currentStarted_ = true;
            a->startWithTarget(target_);
        }
        a->step(float(time));
        // A call-back may have stopped this sequence (removed the node, stopped its actions).
        if (!target_) return;
        if (!a->isDone()) return;
        time = leftover(a);
        a->stop();
        ++current_;
        currentStarted_ = false;
    }
}

void Sequence::update(float t) {
    // Driven by progress (inside an ease): move forward to that point; a sequence cannot
    // run backwards.
    const double wanted = double(t) * duration_;
    const double delta = wanted - (firstTick_ ? 0.0 : elapsed_);
    if (delta > 0 || firstTick_) step(float(std::max(0.0, delta)));
}

bool Sequence::isDone() const {
    return !firstTick_ && current_ >= actions_.size();
}

void Sequence::stop() {
    if (currentStarted_ && current_ < actions_.size()) actions_[current_]->stop();
    currentStarted_ = false;
    ActionInterval::stop();
}

Action* Sequence::clone() const {
    std::vector<Action*> copies;
    for (const Action* a : actions_) copies.push_back(a->clone());
    return Sequence::createWithArray(copies);
}

// --- Spawn ----------------------------------------------------------------------------------

bool Spawn::init(const std::vector<Action*>& actions) {
    float longest = 0;
    for (Action* a : actions) {
        if (!a) continue;
        a->retain();
        actions_.push_back(a);
        if (const auto* interval = dynamic_cast<const ActionInterval*>(a))
            longest = std::max(longest, interval->getDuration());
    }
    return initWithDuration(longest);
}

Spawn::~Spawn() {
    for (Action* a : actions_) a->release();
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    for (Action* a : actions_) a->startWithTarget(target);
}

void Spawn::step(float dt) {
    if (firstTick_) {
        firstTick_ = false;
        elapsed_ = dt;
    } else {
        elapsed_ += dt;
    }
    for (Action* a : actions_) {
        if (a->isDone()) continue;
        a->step(dt);
        if (!target_) return;
    }
}

void Spawn::update(float t) {
    for (Action* a : actions_) {
        const auto* interval = dynamic_cast<const ActionInterval*>(a);
        const float d = interval ? interval->getDuration() : 0;
        // The longest parts follow the progress as given (an ease may overshoot); shorter
        // ones are over once their own time is.
        if (d >= duration_) {
            a->update(t);
        } else {
            a->update(d <= 0 ? 1.f : std::min(1.f, t * duration_ / d));
        }
        if (!target_) return;
    }
}

bool Spawn::isDone() const {
    if (firstTick_) return false;
    return std::all_of(actions_.begin(), actions_.end(),
                       [](const Action* a) { return a->isDone(); });
}

void Spawn::stop() {
    for (Action* a : actions_) a->stop();
    ActionInterval::stop();
}

Action* Spawn::clone() const {
    std::vector<Action*> copies;
    for (const Action* a : actions_) copies.push_back(a->clone());
    return engine::create<Spawn>(copies);
}

// --- RepeatForever --------------------------------------------------------------------------

bool RepeatForever::init(ActionInterval* inner) {
    if (!inner) return false;
    inner_ = inner;
    inner_->retain();
    return true;
}

RepeatForever::~RepeatForever() {
    if (inner_) inner_->release();
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

void RepeatForever::step(float dt) {
    inner_->step(dt);
    // Each finished loop restarts at once and gets the time that ran past its end, so the
    // loops keep their period. A loop too short to measure restarts once per frame.
    while (target_ && inner_->isDone()) {
        const double left = inner_->getElapsed() - inner_->getDuration();
        Node* target = target_;
        inner_->stop();
        inner_->startWithTarget(target);
        if (inner_->getDuration() < kLoopTooShort || left <= 0) break;
        inner_->step(float(left));
    }
}

void RepeatForever::stop() {
    inner_->stop();
    Action::stop();
}

Action* RepeatForever::clone() const {
    return RepeatForever::create(static_cast<ActionInterval*>(inner_->clone()));
}

}  // namespace engine
