// One bowled ball: its picture, its shadow on the ground line and its dynamic circle body.
// A data record only, never added to the scene; GameLayer::balls keeps each live ball
// retained, and taking a ball out of that list releases it. The contact listener sets
// `struck` and `touchedBall`; the frame loop, the scoring and the wicket rules read and set
// the rest.
#pragma once

#include <box2d/box2d.h>

#include <algorithm>
#include <vector>

#include "BallTypes.h"
#include "engine/Node.h"
#include "engine/Sprite.h"

class MyBall : public engine::Node {
  public:
    // State codes.
    static constexpr int STATE_IN_PLAY = 0;
    // The bat hit has been handled (sound, fast-ball blast); the bat test skips it.
    static constexpr int STATE_HIT_HANDLED = 2;
    // Finished: removed from the list at the end of the frame.
    static constexpr int STATE_FINISHED = 7;

    static MyBall* create() { return engine::create<MyBall>(); }
    ~MyBall() override = default;

    b2Body* GetBody() const { return body; }

    // The ball keeps a reference to each picture it names, so that it can still take them off
    // the screen once their container has let them go (the layer leaving the stage removes
    // its children before its destructor clears the finished balls). Write them only so.
    void setSprite(engine::Sprite* picture) {
        sprite = picture;
        spriteHold_ = picture;
    }
    void setShadow(engine::Sprite* picture) {
        shadow = picture;
        shadowHold_ = picture;
    }

    // Owned by the physics world; null once destroyed.
    b2Body* body = nullptr;
    // The innings ball count when this ball was made (0 for a play's first ball).
    int ballIndex = 0;
    // The picture: the body's user data; its own user data points back to this ball.
    // Written through setSprite.
    engine::Sprite* sprite = nullptr;
    // "ball_shadow.png", kept on the ground line under the ball. Written through setShadow.
    engine::Sprite* shadow = nullptr;
    // The ball has left the bat.
    bool struck = false;
    // The ball has touched another ball.
    bool touchedBall = false;
    // Run value of the boundary zone the ball left by; 0 until it scores.
    int runs = 0;
    int state = STATE_IN_PLAY;
    // Where the body is made, in metres.
    b2Vec2 startPos{0.0f, 0.0f};
    // Pushed once on the body's centre when it is made, in newtons.
    b2Vec2 deliveryForce{0.0f, 0.0f};
    // The fixture's collision mask has been widened: the ball now meets bat, balls, ground,
    // roof.
    bool maskOpened = false;
    // The kind of ball: a BallType, its row in BallTypes.h.
    int type = 0;
    // Picks the picture "ball%d.png" with %d = frameIndex % 6 + 1.
    int frameIndex = 0;

  private:
    engine::RefPtr<engine::Sprite> spriteHold_;
    engine::RefPtr<engine::Sprite> shadowHold_;
};

// The live balls, in the order thrown. The list holds one reference to each ball: adding
// retains it, erasing releases it, and so does clearing or destroying the list. Indexing and
// iteration see plain MyBall pointers.
class BallList {
  public:
    using const_iterator = std::vector<MyBall*>::const_iterator;

    BallList() = default;
    BallList(const BallList&) = delete;
    BallList& operator=(const BallList&) = delete;
    ~BallList() { clear(); }

    void push_back(MyBall* ball) {
        ball->retain();
        balls_.push_back(ball);
    }
    // Takes the ball out of the list (if present) and releases it.
    void erase(MyBall* ball) {
        auto it = std::find(balls_.begin(), balls_.end(), ball);
        if (it == balls_.end()) return;
        balls_.erase(it);
        ball->release();
    }
    void clear() {
        std::vector<MyBall*> gone;
        gone.swap(balls_);
        for (MyBall* ball : gone) ball->release();
    }
    size_t size() const { return balls_.size(); }
    bool empty() const { return balls_.empty(); }
    MyBall* operator[](size_t i) const { return balls_[i]; }
    const_iterator begin() const { return balls_.begin(); }
    const_iterator end() const { return balls_.end(); }

  private:
    std::vector<MyBall*> balls_;
};
