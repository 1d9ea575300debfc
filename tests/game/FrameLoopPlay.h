// A headless game with a play under way, for the frame loop, ball, scoring and innings tests:
// a returning player who has done the tutorial, the session up to the game scene, the play
// button and the slide of the menus, and the play's first touch through the real touch path.
#pragma once

#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include <memory>
#include <string>
#include <vector>

#include "GameLayer.h"
#include "GameManager.h"
#include "MyBall.h"
#include "desktop/Session.h"
#include "engine/Random.h"
#include "support/GameLadder.h"
#include "support/GameTestSupport.h"
#include "support/HeadlessGame.h"

namespace playtest {

// Where the tests touch: open field, clear of the side-step buttons and the batsman.
constexpr float kTouchX = 700;
constexpr float kTouchY = 520;
// Far enough that no delivery comes while a test places its own balls.
constexpr int kNoDelivery = 1 << 20;
// The menus slide out; the tick is scheduled as they arrive.
constexpr int kSlideFrames = support::kSlideFrames;

class Play {
  public:
    explicit Play(uint64_t seed = 7) : ladder_(support::Rung::MENU, seeded(seed)) {
        EXPECT_TRUE(ladder_.ok()) << ladder_.error();
        layer = ladder_.layer;
    }

    desktop::Session& session() { return ladder_.session(); }

    // The play button, then the half second of the menus sliding away: the game waits
    // behind "Tap to Continue" with the tick running.
    void startGame() {
        layer->NewGameClicked(nullptr);
        session_->runFrames(kSlideFrames);
        ASSERT_EQ(layer->playState(), PlayState::Waiting);
        ASSERT_EQ(layer->currentPopup, POPUP_NONE);
        ASSERT_FALSE(layer->gamePaused);
    }

    // The first touch of the play (the finger stays down until lift()).
    void touchDown() { gametest::run(*session_, "down " + at()); }
    void lift() { gametest::run(*session_, "up " + at()); }
    // A whole first touch: down and up between two frames.
    void firstTouch() {
        touchDown();
        lift();
    }
    // startGame and the first touch.
    void startPlay() {
        startGame();
        firstTouch();
    }

    // A play under way that the test fills itself: the stumps away and no delivery of its own.
    void startQuietPlay() {
        startPlay();
        layer->framesToNextBall = kNoDelivery;
        hideStumps();
    }

    void frames(int n) { session_->runFrames(n); }
    nlohmann::json dump() { return session_->dump(); }

    // Keeps the wicket from falling: the stumps away, as the no-stumps power-up has them.
    void hideStumps() {
        for (engine::Sprite* s : {layer->stumpFront, layer->stumpMiddle, layer->stumpBack})
            if (s) s->setVisible(false);
    }

    // A ball of the type, thrown by the game, then put at (x, y) points with a velocity in m/s
    // instead of its delivery push (the picture follows at once, as after a physics step).
    MyBall* ballAt(int type, float x, float y, b2Vec2 velocity = b2Vec2(0, 0)) {
        layer->throwBall(type);
        MyBall* ball = layer->currentBall;
        ball->body->ApplyForceToCenter(-ball->deliveryForce, false);
        place(ball, x, y, velocity);
        return ball;
    }
    static void place(MyBall* ball, float x, float y, b2Vec2 velocity = b2Vec2(0, 0)) {
        ball->body->SetTransform(b2Vec2(x / PTM_RATIO, y / PTM_RATIO), 0);
        ball->body->SetLinearVelocity(velocity);
        ball->body->SetAngularVelocity(0);
        ball->sprite->setPosition(x, y);
    }

    // The host calls since the last dump (or take).
    nlohmann::json hostCalls() { return session_->takeHostCalls(); }

    GameLayer* layer = nullptr;

  private:
    static std::string at() { return std::to_string(kTouchX) + " " + std::to_string(kTouchY); }
    static support::LadderOptions seeded(uint64_t seed) {
        support::LadderOptions o;
        o.seed = seed;
        return o;
    }

    gametest::Utc utc_;  // first: the game starts on UTC dates
    support::GameLadder ladder_;
    desktop::Session* session_ = &ladder_.session();
};

// A seed whose first random value taken modulo n is r (the game's draws are that value).
inline uint64_t seedGiving(unsigned n, unsigned r) {
    for (uint64_t seed = 1; seed < 100000; ++seed) {
        engine::Random::seed(seed);
        if (engine::Random::next() % n == r) {
            engine::Random::seed(seed);
            return seed;
        }
    }
    ADD_FAILURE() << "no seed gives " << r << " mod " << n;
    return 1;
}

// One delivery as the game made it.
struct Delivery {
    int frame;  // frames since the first touch
    MyBall* ball;
    int type;
    int ballIndex;
    b2Vec2 startPos;
    b2Vec2 deliveryForce;
};

// Runs up to maxFrames frames, one at a time, recording each new ball the game throws (not
// the split-off ones); stops early once `until` says so.
template <class Until>
std::vector<Delivery> watchDeliveries(Play& play, int maxFrames, Until until) {
    std::vector<Delivery> out;
    MyBall* last = play.layer->currentBall;
    for (int f = 1; f <= maxFrames; ++f) {
        play.frames(1);
        MyBall* now = play.layer->currentBall;
        if (now != last) {
            out.push_back({f, now, now->type, now->ballIndex, now->startPos, now->deliveryForce});
            last = now;
        }
        if (until(out)) break;
    }
    return out;
}

}  // namespace playtest
