// A headless game for the menu, play-flow and score-board tests, driven as a player drives
// it: taps at the buttons' places on screen (the menus' own touch path), the back key, and
// script lines. Starts as a returning player (tutorial done, sound and music on, full energy
// at a known time) unless a test primes the store otherwise.
#pragma once

#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include <memory>
#include <string>
#include <vector>

#include "GameLayer.h"
#include "GameManager.h"
#include "MyBall.h"
#include "NodeTags.h"
#include "desktop/Session.h"
#include "support/GameLadder.h"
#include "support/GameTestSupport.h"
#include "support/HeadlessGame.h"

namespace menutest {

using nlohmann::json;

// The slide of the menus, in frames of 1/60 s.
constexpr int kSlideFrames = support::kSlideFrames;
// Where a test touches the open field (clear of every button).
constexpr float kFieldX = 700;
constexpr float kFieldY = 420;
constexpr int kTapPromptTag = TAP_PROMPT_TAG;

// The store lines of a returning player who has finished the tutorial and has already played
// today (no daily reset), with `fuel` energy stamped at the start of the session.
inline std::vector<std::string> returningPlayer(double fuel = 100) {
    std::vector<std::string> lines = support::returningPlayer();
    for (const std::string& line : support::playedToday(fuel, gametest::kEpoch))
        lines.push_back(line);
    return lines;
}

inline support::LadderOptions playedToday(const std::vector<std::string>& prime, double fuel) {
    support::LadderOptions o;
    o.store = support::playedToday(fuel, gametest::kEpoch);
    o.store.insert(o.store.end(), prime.begin(), prime.end());
    return o;
}

class Game {
  public:
    // `prime` lines run before the first frame (after the returning player's lines, so they
    // can override them).
    explicit Game(const std::vector<std::string>& prime = {}, double fuel = 100)
        : ladder_(support::Rung::MENU, playedToday(prime, fuel)) {
        EXPECT_TRUE(ladder_.ok()) << ladder_.error();
        layer = ladder_.layer;
        settle();
        session().dump();  // forget the start-up's sounds and host calls
    }

    desktop::Session& session() { return ladder_.session(); }
    GameManager* gm() { return GameManager::GetGM(); }
    void run(const std::string& line) { gametest::run(session(), line); }
    void frames(int n) { session().runFrames(n); }
    // Lets a slide of the menus finish.
    void settle() { frames(kSlideFrames + 1); }
    json dump() { return session().dump(); }

    // The centre of a button on screen, in design points.
    static engine::Vec2 centreOf(const engine::Node* button) {
        const engine::Size size = button->getContentSize();
        return button->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
    }
    // A tap (down, one frame, up) at the button's place.
    void tap(const engine::Node* button) {
        const engine::Vec2 at = centreOf(button);
        run("tap " + std::to_string(at.x) + " " + std::to_string(at.y));
    }
    void tapField() { run("tap " + std::to_string(kFieldX) + " " + std::to_string(kFieldY)); }
    void back() { run(gametest::keyLine(engine::KeyCode::BACK)); }

    // The play button, and the menus' way out to the "Tap to Continue" prompt.
    void pressPlay() { tap(layer->playButton); }
    void playToPrompt() {
        pressPlay();
        frames(kSlideFrames);
    }
    // Into a running play: the prompt, then the play's first touch (a frame later: after an
    // out popup the new innings is set up on the frame after the slide).
    void startPlay() {
        playToPrompt();
        frames(1);
        tapField();
    }

    // A ball thrown by the game, moved onto the middle stump: the wicket falls next frame.
    MyBall* ballOnStumps() {
        layer->throwBall(BALL_PLAIN);
        MyBall* ball = layer->currentBall;
        ball->body->ApplyForceToCenter(-ball->deliveryForce, false);
        const engine::Rect box = layer->stumpMiddle->getBoundingBox();
        ball->body->SetTransform(b2Vec2(box.getMidX() / PTM_RATIO, box.getMidY() / PTM_RATIO), 0);
        ball->body->SetLinearVelocity(b2Vec2(0, 0));
        ball->sprite->setPosition(box.getMidX(), box.getMidY());
        return ball;
    }
    // A wicket and its out popup (0.7 s later, no interstitial on the way).
    void wicketToOutPopup() {
        ballOnStumps();
        frames(1);
        frames(45);
    }

    // The host calls of `calls` made to `method`.
    static std::vector<json> calls(const json& all, const std::string& method) {
        std::vector<json> out;
        for (const json& c : all)
            if (c[0] == method) out.push_back(c);
        return out;
    }

    bool promptShown() {
        engine::Node* prompt = layer->playLayer->getChildByTag(kTapPromptTag);
        return prompt && prompt->isVisible();
    }

    GameLayer* layer = nullptr;

  private:
    gametest::Utc utc_;  // first: the game starts on UTC dates
    support::GameLadder ladder_;
};

}  // namespace menutest
