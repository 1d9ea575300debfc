// Actions change a node over time. Interval actions run for a duration in seconds and finish
// exactly on the frame where their elapsed time reaches it (within 1e-5 s), with the final
// value set exactly. Actions are reference counted; runAction retains them. Every action's
// create() takes its seconds first, then its end value, and returns it autoreleased (init() is
// its second phase); the overrides below keep the contracts of Action and ActionInterval.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/Ref.h"
#include "engine/Types.h"

namespace engine {

class Node;
class SpriteFrame;

class Action : public Ref {
  public:
    // Binds the action to its node and resets its progress.
    virtual void startWithTarget(Node* target) { target_ = target; }
    // Advances by dt seconds.
    virtual void step(float dt) = 0;
    // Sets the state at progress t in [0, 1].
    virtual void update(float t) {}
    virtual bool isDone() const = 0;
    // Detaches the action from its node.
    virtual void stop() { target_ = nullptr; }
    // A fresh copy (not started).
    virtual Action* clone() const = 0;
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }

  protected:
    Node* target_ = nullptr;
    int tag_ = -1;
};

class ActionInterval : public Action {
  public:
    bool initWithDuration(float seconds);
    float getDuration() const { return duration_; }
    double getElapsed() const { return elapsed_; }
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;

  protected:
    // An action is done when its elapsed time is this close to its duration, so that float
    // frame times summing to the duration end it on that frame.
    static constexpr double kTimeTolerance = 1e-5;
    // Progress for the elapsed time: 1 once done, else elapsed / duration.
    float progress() const;
    // Time beyond the duration after the last step (0 when not over).
    static double leftover(const Action* action);

    float duration_ = 0;
    double elapsed_ = 0;
    bool firstTick_ = true;  // not stepped since it started
};

class MoveTo : public ActionInterval {
  public:
    static MoveTo* create(float seconds, Vec2 to) { return engine::create<MoveTo>(seconds, to); }
    bool init(float seconds, Vec2 to);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    Action* clone() const override;

  protected:
    Vec2 start_, end_, delta_;
};

class MoveBy : public ActionInterval {
  public:
    static MoveBy* create(float seconds, Vec2 by) { return engine::create<MoveBy>(seconds, by); }
    bool init(float seconds, Vec2 by);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    Action* clone() const override;

  protected:
    Vec2 start_, delta_;
};

class RotateTo : public ActionInterval {
  public:
    // Turns the shorter way to `degrees`.
    static RotateTo* create(float seconds, float degrees) {
        return engine::create<RotateTo>(seconds, degrees);
    }
    bool init(float seconds, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    Action* clone() const override;

  private:
    float to_ = 0, start_ = 0, delta_ = 0;
};

class RotateBy : public ActionInterval {
  public:
    static RotateBy* create(float seconds, float degrees) {
        return engine::create<RotateBy>(seconds, degrees);
    }
    bool init(float seconds, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    Action* clone() const override;

  private:
    float start_ = 0, delta_ = 0;
};

class ScaleTo : public ActionInterval {
  public:
    static ScaleTo* create(float seconds, float s) {
        return engine::create<ScaleTo>(seconds, s, s);
    }
    static ScaleTo* create(float seconds, float sx, float sy) {
        return engine::create<ScaleTo>(seconds, sx, sy);
    }
    bool init(float seconds, float sx, float sy);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    Action* clone() const override;

  private:
    float endX_ = 1, endY_ = 1, startX_ = 1, startY_ = 1;
};

class FadeTo : public ActionInterval {
  public:
    static FadeTo* create(float seconds, uint8_t opacity) {
        return engine::create<FadeTo>(seconds, opacity);
    }
    bool init(float seconds, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    Action* clone() const override;

  protected:
    uint8_t to_ = 255, from_ = 255;
};

// Fades from the current opacity to 255.
class FadeIn : public FadeTo {
  public:
    static FadeIn* create(float seconds) { return engine::create<FadeIn>(seconds); }
    bool init(float seconds) { return FadeTo::init(seconds, 255); }
    Action* clone() const override;
};

// Fades from the current opacity to 0.
class FadeOut : public FadeTo {
  public:
    static FadeOut* create(float seconds) { return engine::create<FadeOut>(seconds); }
    bool init(float seconds) { return FadeTo::init(seconds, 0); }
    Action* clone() const override;
};

class DelayTime : public ActionInterval {
  public:
    static DelayTime* create(float seconds) { return engine::create<DelayTime>(seconds); }
    bool init(float seconds) { return initWithDuration(seconds); }
    Action* clone() const override;
};

// Shows the frames one after another, `delayPerFrame` seconds each; optionally restores the
// original frame at the end.
class Animate : public ActionInterval {
  public:
    static Animate* create(const std::vector<SpriteFrame*>& frames, float delayPerFrame,
                           bool restoreOriginalFrame = false) {
        return engine::create<Animate>(frames, delayPerFrame, restoreOriginalFrame);
    }
    bool init(const std::vector<SpriteFrame*>& frames, float delayPerFrame, bool restore);
    ~Animate() override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    Action* clone() const override;

  private:
    std::vector<SpriteFrame*> frames_;
    float delay_ = 0;
    bool restore_ = false;
    SpriteFrame* original_ = nullptr;
    int shown_ = -1;
};

// Wraps an interval action and reshapes its progress.
class ActionEase : public ActionInterval {
  public:
    bool init(ActionInterval* inner);
    ~ActionEase() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override { inner_->update(ease(t)); }
    // The curve, t in [0, 1].
    virtual float ease(float t) const = 0;

  protected:
    ActionInterval* inner_ = nullptr;
};

// Back easing with overshoot 1.70158.
class EaseBackIn : public ActionEase {
  public:
    static EaseBackIn* create(ActionInterval* inner) { return engine::create<EaseBackIn>(inner); }
    float ease(float t) const override;
    Action* clone() const override;
};
class EaseBackOut : public ActionEase {
  public:
    static EaseBackOut* create(ActionInterval* inner) { return engine::create<EaseBackOut>(inner); }
    float ease(float t) const override;
    Action* clone() const override;
};
class EaseBackInOut : public ActionEase {
  public:
    static EaseBackInOut* create(ActionInterval* inner) {
        return engine::create<EaseBackInOut>(inner);
    }
    float ease(float t) const override;
    Action* clone() const override;
};

// Runs actions one after the other; a zero-length action (a call-back, a delay of 0) runs in
// the same frame as the end of the one before it.
class Sequence : public ActionInterval {
  public:
    static Sequence* create(std::initializer_list<Action*> actions) {
        return engine::create<Sequence>(std::vector<Action*>(actions));
    }
    static Sequence* createWithArray(const std::vector<Action*>& actions) {
        return engine::create<Sequence>(actions);
    }
    bool init(const std::vector<Action*>& actions);
    ~Sequence() override;
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    void update(float t) override;
    bool isDone() const override;
    void stop() override;
    Action* clone() const override;

  private:
    std::vector<Action*> actions_;
    size_t current_ = 0;
    bool currentStarted_ = false;
};

// Runs actions at the same time; done when the longest is.
class Spawn : public ActionInterval {
  public:
    static Spawn* create(std::initializer_list<Action*> actions) {
        return engine::create<Spawn>(std::vector<Action*>(actions));
    }
    bool init(const std::vector<Action*>& actions);
    ~Spawn() override;
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    void update(float t) override;
    bool isDone() const override;
    void stop() override;
    Action* clone() const override;

  private:
    std::vector<Action*> actions_;
};

class RepeatForever : public Action {
  public:
    static RepeatForever* create(ActionInterval* inner) {
        return engine::create<RepeatForever>(inner);
    }
    bool init(ActionInterval* inner);
    ~RepeatForever() override;
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    void stop() override;
    Action* clone() const override;

  private:
    static constexpr double kLoopTooShort = 1e-5;  // seconds
    ActionInterval* inner_ = nullptr;
};

// Calls a function once, at its turn.
class CallFunc : public ActionInterval {
  public:
    static CallFunc* create(std::function<void()> fn) {
        return engine::create<CallFunc>(std::move(fn));
    }
    bool init(std::function<void()> fn);
    void update(float t) override;
    void startWithTarget(Node* target) override;
    Action* clone() const override;

  private:
    std::function<void()> fn_;
    bool called_ = false;
};

// Removes the node from its parent (with clean-up).
class RemoveSelf : public CallFunc {
  public:
    static RemoveSelf* create() { return engine::create<RemoveSelf>(); }
    bool init();
    Action* clone() const override;
};

// Shows or hides the node.
class Show : public CallFunc {
  public:
    static Show* create() { return engine::create<Show>(); }
    bool init();
    Action* clone() const override;
};
class Hide : public CallFunc {
  public:
    static Hide* create() { return engine::create<Hide>(); }
    bool init();
    Action* clone() const override;
};

}  // namespace engine
