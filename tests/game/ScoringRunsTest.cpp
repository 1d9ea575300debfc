// Run scoring in a headless game: the bat-hit reaction, the boundary zones at their limits,
// the multipliers, the streak counters, the run indicator, the push of a crawling struck
// ball, and a struck ball that scores after the latest ball has gone.
#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include <algorithm>
#include <string>
#include <vector>

#include "FrameLoopPlay.h"
#include "PowerKinds.h"
#include "engine/Audio.h"

namespace {

using playtest::Play;

// Each test gets a game already in play with no delivery due, so the balls on the field are those
// the test places with ballAt. Some tests call one method of the layer directly, others step whole
// frames through play.frames.
class Scoring : public ::testing::Test {
  protected:
    void SetUp() override {
        play.startPlay();
        layer = play.layer;
        layer->framesToNextBall = playtest::kNoDelivery;
        width = layer->visibleSize.width;
    }

    Play play;
    GameLayer* layer = nullptr;
    float width = 0;
};

TEST_F(Scoring, ZoneTableAtItsLimits) {
    // Left unscoped so that std::to_string can take an Edge for the trace message.
    enum Edge { RIGHT, LEFT, INSIDE_RIGHT, INSIDE_LEFT };
    struct Case {
        Edge edge;
        float y;
        int runs;  // 0: no zone
        bool scores;
        int ones, twos;
        // Separate from scores: a ball leaving on the left at 440 or lower earns nothing, yet it
        // is finished too.
        bool finished;
    };
    // Each height limit is paired with a value half a unit above it, because the limit itself
    // belongs to the lower zone: on the right 200 gives 1 run and 200.5 gives 2, 440 gives 2 and
    // 440.5 gives 4, 580 gives 4 and 580.5 gives 6. The left side has no zones for ones and twos.
    const Case cases[] = {
        {RIGHT, 0, 1, true, 1, 0, true},           {RIGHT, 200, 1, true, 1, 0, true},
        {RIGHT, 200.5f, 2, true, 0, 1, true},      {RIGHT, 440, 2, true, 0, 1, true},
        {RIGHT, 440.5f, 4, true, 0, 0, true},      {RIGHT, 580, 4, true, 0, 0, true},
        {RIGHT, 580.5f, 6, true, 0, 0, true},      {RIGHT, 900, 6, true, 0, 0, true},
        {LEFT, 100, 0, false, 0, 0, true},         {LEFT, 440, 0, false, 0, 0, true},
        {LEFT, 440.5f, 4, true, 0, 0, true},       {LEFT, 580, 4, true, 0, 0, true},
        {LEFT, 580.5f, 6, true, 0, 0, true},       {INSIDE_RIGHT, 300, 0, false, 0, 0, false},
        {INSIDE_LEFT, 300, 0, false, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("edge " + std::to_string(c.edge) + " height " + std::to_string(c.y));
        // A ball exactly on the edge, at x = width or x = 0, still counts as inside; one unit
        // further is out.
        const float x = c.edge == RIGHT          ? width + 1
                        : c.edge == LEFT         ? -1
                        : c.edge == INSIDE_RIGHT ? width
                                                 : 0;
        // A copy, not a reference: the innings keep adding up over the rows, so each row checks
        // the difference it made.
        const InningsData before = layer->innings;
        MyBall* ball = play.ballAt(0, x, c.y);
        ball->struck = true;
        EXPECT_EQ(layer->check_left_right_boundries(ball), c.scores);
        EXPECT_EQ(ball->runs, c.runs);
        EXPECT_EQ(layer->innings.runs - before.runs, c.runs);
        EXPECT_EQ(layer->innings.ones - before.ones, c.ones);
        EXPECT_EQ(layer->innings.twos - before.twos, c.twos);
        EXPECT_EQ(layer->innings.fours - before.fours, c.runs == 4 ? 1 : 0);
        EXPECT_EQ(layer->innings.sixes - before.sixes, c.runs == 6 ? 1 : 0);
        EXPECT_EQ(ball->state == MyBall::STATE_FINISHED, c.finished);
        layer->removeAllBalls();
    }
}

TEST_F(Scoring, OnlyABallThatWasTouchedScores) {
    struct Case {
        bool struck, touchedBall, scores;
    };
    // Either flag alone is enough to score. Height 300 lies in the zone for two runs, so a ball
    // that scores carries 2 and the untouched one stays at 0.
    for (const Case& c :
         {Case{false, false, false}, Case{true, false, true}, Case{false, true, true}}) {
        SCOPED_TRACE(std::to_string(c.struck) + std::to_string(c.touchedBall));
        MyBall* ball = play.ballAt(0, width + 1, 300);
        ball->struck = c.struck;
        ball->touchedBall = c.touchedBall;
        EXPECT_EQ(layer->check_left_right_boundries(ball), c.scores);
        EXPECT_EQ(ball->runs, c.scores ? 2 : 0);
        layer->removeAllBalls();
    }
}

TEST_F(Scoring, MultiplierChangesTheRunsCreditedNotTheBallsRuns) {
    struct Case {
        int activePower;
        int credited;  // for a four
    };
    // None in force, then each kind of the table.
    std::vector<Case> cases = {{0, 4}};
    // The expected credit is taken from the table itself: a kind with runsMultiplier 2 expects 8
    // for a four, while the ball's own runs stay 4. A kind added to the table is covered without a
    // change here.
    for (const PowerKind& row : POWER_KINDS) cases.push_back({row.kind, 4 * row.runsMultiplier});
    for (const Case& c : cases) {
        SCOPED_TRACE("power " + std::to_string(c.activePower));
        layer->activePower = layer->pendingPower = c.activePower;
        const int runs = layer->innings.runs;
        // Short of three in a row, which the achievements count and start again.
        layer->foursInRow = 0;
        const int fours = layer->foursInRow;
        // Height 500 lies between the limits 440 and 580, so this is a four in each row, whatever
        // the power.
        MyBall* ball = play.ballAt(0, width + 1, 500);
        ball->struck = true;
        ASSERT_TRUE(layer->check_left_right_boundries(ball));
        EXPECT_EQ(layer->innings.runs - runs, c.credited);
        EXPECT_EQ(ball->runs, 4);
        EXPECT_EQ(layer->foursInRow, fours + 1) << "the streak sees the plain boundary";
        layer->removeAllBalls();
    }
}

TEST_F(Scoring, StreakCountersCountEveryBallOverAnEdgeScoringOrNot) {
    struct Step {
        float x, y;
        int sixesInRow, foursInRow;
    };
    const float right = width + 1;
    // The counters carry over from step to step, so the order matters. Two sixes count 1 and 2;
    // the four then sets the sixes to 0 and starts its own count at 1, and a four over the left
    // edge carries that on to 2.
    const Step steps[] = {
        {right, 600, 1, 0},
        {right, 600, 2, 0},
        {right, 500, 0, 1},
        {-1, 500, 0, 2},
        // Lost behind the batsman: nothing credited, both streaks broken.
        {-1, 300, 0, 0},
        {right, 600, 1, 0},
        {right, 100, 0, 0},
    };
    int fours = 0, sixes = 0;
    for (const Step& s : steps) {
        MyBall* ball = play.ballAt(0, s.x, s.y);
        ball->struck = true;
        // The result is left unchecked because the fifth step returns false by design; the
        // counters and the ball's runs tell the outcome.
        layer->check_left_right_boundries(ball);
        fours += ball->runs == 4;
        sixes += ball->runs == 6;
        EXPECT_EQ(layer->sixesInRow, s.sixesInRow);
        EXPECT_EQ(layer->foursInRow, s.foursInRow);
        layer->removeAllBalls();
    }
    EXPECT_EQ(layer->innings.fours, fours);
    EXPECT_EQ(layer->innings.sixes, sixes);
    // One term for each scoring step in order; the ball lost on the left at height 300 adds none.
    EXPECT_EQ(layer->innings.runs, 6 + 6 + 4 + 4 + 6 + 1);
}

TEST_F(Scoring, StruckBallFlyingOutScoresInTheFrameItCrossesWithItsIndicator) {
    // Empties the record of effects, so that the pickup sound looked for below must come from the
    // one frame run here.
    engine::AudioEngine::getInstance().takePlayedEffects();
    GameManager::GetGM()->soundOn = true;
    // Five units inside the edge, and fast enough to cross it within a single frame.
    MyBall* ball = play.ballAt(0, width - 5, 300, b2Vec2(30, 0));
    ball->struck = true;
    // The state check_ball_bat_collision leaves a struck ball in, so the frame starts with the hit
    // reaction already behind it.
    ball->state = MyBall::STATE_HIT_HANDLED;
    play.frames(1);
    EXPECT_TRUE(layer->balls.empty()) << "a scoring ball is finished and removed in its frame";
    EXPECT_EQ(layer->innings.runs, 2);
    EXPECT_EQ(layer->innings.twos, 1);

    // The indicators are indexed by kind of score: 0 for one run, 1 for two, 2 for four and 3 for
    // six.
    engine::Sprite* indicator = layer->runIndicators[1];
    ASSERT_NE(indicator, nullptr);
    EXPECT_TRUE(indicator->isVisible());
    EXPECT_FLOAT_EQ(indicator->getPositionX(), width - indicator->getContentSize().width / 2 - 1);
    // The tolerance leaves room for the small change of height during the physics step.
    EXPECT_NEAR(indicator->getPositionY(), 300, 0.5);
    for (int i : {0, 2, 3}) EXPECT_FALSE(layer->runIndicators[i]->isVisible());
    bool pickup = false;
    for (const auto& e : engine::AudioEngine::getInstance().takePlayedEffects())
        pickup |= e.file == "pickup.mp3";
    EXPECT_TRUE(pickup);
}

TEST_F(Scoring, IndicatorSitsAgainstTheEdgeInsideTheScreen) {
    struct Case {
        float x, y;
        int runs;
        bool leftSide;
    };
    // Behind the batsman, far above the screen, at the bottom, in front.
    const Case cases[] = {{-1, 600, 6, true},
                          {-1, 2000, 6, true},
                          {width + 1, 0, 1, false},
                          {width + 1, 450, 4, false},
                          {width + 1, 300, 2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("at (" + std::to_string(c.x) + ", " + std::to_string(c.y) + ")");
        MyBall* ball = play.ballAt(0, c.x, c.y);
        ball->struck = true;
        ASSERT_TRUE(layer->check_left_right_boundries(ball));
        ASSERT_EQ(ball->runs, c.runs);
        const int index = c.runs == 1 ? 0 : c.runs == 2 ? 1 : c.runs == 4 ? 2 : 3;
        engine::Sprite* ind = layer->runIndicators[index];
        EXPECT_TRUE(ind->isVisible());
        const engine::Size size = ind->getContentSize();
        EXPECT_FLOAT_EQ(ind->getPositionX(),
                        c.leftSide ? size.width / 2 + 1 : width - size.width / 2 - 1);
        // The indicator follows the ball's height but is held on the screen. With a sprite 40 high
        // on a screen 640 high, a ball at 2000 gives 640 - 20 - 1 = 619, so the sprite's top is at
        // 639; a ball at 0 gives 20, so its bottom touches 0.
        float y = std::min(c.y, layer->visibleSize.height - size.height / 2 - 1);
        if (y <= size.height / 2) y = size.height / 2;
        EXPECT_FLOAT_EQ(ind->getPositionY(), y);
        EXPECT_GE(ind->getPositionY(), size.height / 2);
        EXPECT_LT(ind->getPositionY() + size.height / 2, layer->visibleSize.height);
        layer->removeAllBalls();
    }
}

TEST_F(Scoring, BatHitSoundsBySpeedOnceAndFastBallRestartsTheClock) {
    GameManager::GetGM()->soundOn = true;
    auto& audio = engine::AudioEngine::getInstance();
    struct Case {
        int type;
        float speed;  // m/s
        // One number serves for both pitch and gain, which are expected to be equal.
        float pitch;  // 0: no sound
    };
    for (const Case& c :
         {Case{0, 0, 1}, Case{0, 30, 2}, Case{1, 90, 3}, Case{3, 60, 3}, Case{4, 30, 0}}) {
        SCOPED_TRACE("type " + std::to_string(c.type) + " speed " + std::to_string(c.speed));
        // Any value but 0 would do: it shows whether the counter was left alone or restarted. The
        // delivery delay is set again in each row because the fast ball changes it to 60.
        layer->frameCounter = 17;
        layer->framesToNextBall = playtest::kNoDelivery;
        MyBall* ball = play.ballAt(c.type, 500, 300, b2Vec2(c.speed, 0));
        audio.takePlayedEffects();
        // Called before the ball is marked as struck, to show that the flag is what sets off the
        // reaction. The effects were emptied before this call, so the count of one below also
        // proves that it made no sound.
        layer->check_ball_bat_collision(ball);
        EXPECT_EQ(ball->state, MyBall::STATE_IN_PLAY) << "not struck: nothing";
        ball->struck = true;
        layer->check_ball_bat_collision(ball);
        const auto played = audio.takePlayedEffects();
        if (c.pitch > 0) {
            EXPECT_EQ(ball->state, MyBall::STATE_HIT_HANDLED);
            // Must be an ASSERT: the next lines read played[0], which does not exist if nothing
            // was played.
            ASSERT_EQ(played.size(), 1u);
            EXPECT_EQ(played[0].file, "hitand4.mp3");
            EXPECT_FLOAT_EQ(played[0].pitch, c.pitch);
            EXPECT_FLOAT_EQ(played[0].gain, c.pitch);
            EXPECT_EQ(layer->frameCounter, 17);
        } else {
            // No hit sound: the fast ball blows up, and is gone from the field at once.
            ASSERT_EQ(played.size(), 1u);
            EXPECT_EQ(played[0].file, "bombblast.mp3");
            EXPECT_EQ(ball->state, MyBall::STATE_FINISHED);
            EXPECT_EQ(ball->body, nullptr);
            EXPECT_EQ(layer->frameCounter, 0);
            EXPECT_EQ(layer->framesToNextBall, 60);
        }
        layer->removeAllBalls();
    }
}

TEST_F(Scoring, StruckBallCrawlingOnTheGroundIsPushedToTheRight) {
    struct Case {
        const char* name;
        bool struck;
        float x, y;
        float vx;  // m/s
        bool pushed;
    };
    // The first row meets every condition for the push, and each other row breaks just one: too
    // far left at 190, too fast at 2.2, too high at 90, or not struck.
    const Case cases[] = {
        {"crawling", true, 400, 64, 1, true},        {"near the batsman", true, 190, 64, 1, false},
        {"fast enough", true, 400, 64, 2.2f, false}, {"above the line", true, 400, 90, 1, false},
        {"never struck", false, 400, 64, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MyBall* ball = play.ballAt(0, c.x, c.y, b2Vec2(c.vx, 0));
        ball->struck = c.struck;
        // Set in the unstruck row as well, so that the struck flag is the only thing that differs
        // there.
        ball->state = MyBall::STATE_HIT_HANDLED;
        play.frames(1);
        const b2Vec2 v = ball->body->GetLinearVelocity();
        if (c.pushed) {
            // The push replaces the velocity instead of adding to it: the starting speed of 1
            // leaves no trace and the vertical part is 0. The comparison can be exact because a
            // float holds 4.375 without rounding.
            EXPECT_EQ(v, b2Vec2(4.375f, 0));
        } else {
            // Only rules out the push; the physics step may still have changed the starting
            // velocity.
            EXPECT_NE(v, b2Vec2(4.375f, 0));
        }
        layer->removeAllBalls();
    }
}

// The latest ball has been removed (it went off the field and the list let it go) while an
// earlier struck ball is still flying: that ball's boundary is credited in full, and the
// current ball is still a readable record.
TEST_F(Scoring, StruckBallScoresAfterTheLatestBallHasGone) {
    // Far enough from the edge to be inside after the first frame, and fast enough to be out
    // within the two frames run later.
    MyBall* struck = play.ballAt(0, width - 20, 300, b2Vec2(30, 0));
    struck->struck = true;
    struck->state = MyBall::STATE_HIT_HANDLED;
    // Placed second, so it becomes the current ball, and already beyond the left edge, so the
    // first frame removes it.
    MyBall* latest = play.ballAt(0, -30, 300);
    latest->sprite->setVisible(true);
    ASSERT_EQ(layer->currentBall, latest);
    play.frames(1);
    ASSERT_EQ(layer->balls.size(), 1u) << "the latest ball left by the left edge";
    EXPECT_EQ(layer->currentBall->GetBody(), nullptr);
    EXPECT_EQ(layer->currentBall->type, BALL_PLAIN);

    play.frames(2);
    EXPECT_TRUE(layer->balls.empty());
    EXPECT_EQ(layer->innings.runs, 2);
    EXPECT_EQ(layer->innings.twos, 1);
}

}  // namespace
