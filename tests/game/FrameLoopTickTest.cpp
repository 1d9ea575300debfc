// The play tick in a headless game: what runs before the first touch and while paused, the
// delivery clock and its interval table, the first ball's timing, and when a ball is shown
// and begins to meet things.
#include <gtest/gtest.h>

#include <algorithm>

#include "CollisionBits.h"
#include "FrameLoopPlay.h"
#include "NodeTags.h"
#include "PowerKinds.h"
#include "engine/Random.h"

namespace {

using playtest::Delivery;
using playtest::Play;

TEST(FrameLoop, BeforeTheFirstTouchOnlyPhysicsRunsAndWhilePausedNothingSteps) {
    Play play;
    play.startGame();
    GameLayer* layer = play.layer;
    ASSERT_EQ(layer->playState(), PlayState::Waiting);

    const unsigned long steps = layer->physicsSteps;
    play.frames(120);
    EXPECT_EQ(layer->physicsSteps, steps + 120) << "the tick keeps the physics going";
    EXPECT_EQ(layer->frameCounter, 0) << "no delivery clock before the play's first touch";
    EXPECT_TRUE(layer->balls.empty());

    play.firstTouch();
    ASSERT_TRUE(layer->playStarted);
    play.frames(10);
    EXPECT_EQ(layer->frameCounter, 10);

    // The pause popup, and its slide-out after resume: nothing steps.
    layer->goPauseButton(nullptr);
    ASSERT_EQ(layer->playState(), PlayState::Paused);
    const unsigned long pausedAt = layer->physicsSteps;
    play.frames(30);
    layer->resumeGame(nullptr);
    play.frames(playtest::kSlideFrames);
    EXPECT_EQ(layer->physicsSteps, pausedAt);
    EXPECT_EQ(layer->frameCounter, 10);

    // The resumed play waits for its touch again: the physics goes, the delivery clock stands.
    ASSERT_EQ(layer->playState(), PlayState::Waiting);
    const unsigned long resumedAt = layer->physicsSteps;
    play.frames(30);
    EXPECT_EQ(layer->physicsSteps, resumedAt + 30);
    EXPECT_EQ(layer->frameCounter, 10);
}

TEST(FrameLoop, FirstBallComesSixtyFramesAfterTheFirstTouchThenByTheIntervalTable) {
    Play play;
    play.startPlay();
    play.hideStumps();
    const std::vector<Delivery> d = playtest::watchDeliveries(
        play, 2000, [](const std::vector<Delivery>& out) { return out.size() >= 11; });
    ASSERT_EQ(d.size(), 11u);
    EXPECT_EQ(d[0].frame, 60);

    // The gap after the delivery that made the play's ball count b. Only plain balls come in
    // the first eleven, so no streak or blast moves the clock.
    struct Gap {
        int b, lo, hi;
    };
    const Gap table[] = {{1, 70, 70}, {2, 70, 70}, {3, 70, 70}, {4, 70, 70}, {5, 60, 69},
                         {6, 60, 69}, {7, 60, 69}, {8, 60, 69}, {9, 60, 69}, {10, 50, 69}};
    for (const Gap& g : table) {
        SCOPED_TRACE("after ball " + std::to_string(g.b));
        const int gap = d[g.b].frame - d[g.b - 1].frame;
        EXPECT_GE(gap, g.lo);
        EXPECT_LE(gap, g.hi);
        EXPECT_EQ(d[g.b - 1].type, 0);
    }
}

TEST(FrameLoop, DeliveryIntervalTableCoversItsRangesExactly) {
    struct Row {
        int b, lo, hi;
    };
    const Row table[] = {{0, 70, 70},  {4, 70, 70},  {5, 60, 69},  {9, 60, 69},  {10, 50, 69},
                         {14, 50, 69}, {15, 40, 69}, {19, 40, 69}, {20, 30, 69}, {500, 30, 69}};
    engine::Random::seed(11);
    for (const Row& r : table) {
        SCOPED_TRACE("ball count " + std::to_string(r.b));
        int lo = 1000, hi = -1;
        for (int i = 0; i < 3000; ++i) {
            const int v = GameLayer::nextDeliveryInterval(r.b);
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
        EXPECT_EQ(lo, r.lo);
        EXPECT_EQ(hi, r.hi);
    }
}

TEST(FrameLoop, FrameCounterCarriesOverIntoTheNextPlay) {
    Play play;
    play.startPlay();
    GameLayer* layer = play.layer;
    play.frames(25);
    ASSERT_EQ(layer->frameCounter, 25);

    // The play ends (restarted from the pause popup); the next one starts with a fresh innings.
    layer->goPauseButton(nullptr);
    layer->RestartGame(nullptr);
    play.frames(playtest::kSlideFrames);
    ASSERT_EQ(layer->playState(), PlayState::Waiting);
    play.firstTouch();
    const std::vector<Delivery> d = playtest::watchDeliveries(
        play, 200, [](const std::vector<Delivery>& out) { return !out.empty(); });
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].frame, 60 - 25) << "a later play's first ball comes sooner";
}

TEST(FrameLoop, BallIsShownFortyPointsInAndMeetsThingsFromOneHundredSixty) {
    Play play;
    play.startPlay();
    play.hideStumps();
    GameLayer* layer = play.layer;
    const float width = layer->visibleSize.width;
    const std::vector<Delivery> d = playtest::watchDeliveries(
        play, 200, [](const std::vector<Delivery>& out) { return !out.empty(); });
    ASSERT_EQ(d.size(), 1u);
    MyBall* ball = d[0].ball;
    EXPECT_FALSE(ball->sprite->isVisible()) << "a new ball starts hidden at the right edge";
    EXPECT_EQ(ball->body->GetFixtureList()->GetFilterData().maskBits, BALL_MASK_HIDDEN);

    bool sawHidden = false, sawShownClosed = false, sawOpen = false;
    for (int f = 0; f < 120 && ball->body; ++f) {
        play.frames(1);
        if (!ball->body) break;
        const float x = ball->sprite->getPositionX();
        const uint16_t mask = ball->body->GetFixtureList()->GetFilterData().maskBits;
        SCOPED_TRACE("x = " + std::to_string(x));
        EXPECT_EQ(ball->sprite->isVisible(), x < width - 40);
        EXPECT_EQ(ball->maskOpened, x < width - 160);
        EXPECT_EQ(mask, x < width - 160 ? BALL_MASK_OPEN : BALL_MASK_HIDDEN);
        sawHidden |= !ball->sprite->isVisible();
        sawShownClosed |= ball->sprite->isVisible() && mask == BALL_MASK_HIDDEN;
        sawOpen |= mask == 30;
        if (sawOpen) break;
    }
    EXPECT_TRUE(sawHidden);
    EXPECT_TRUE(sawShownClosed) << "between 40 and 160 points in, seen but meeting nothing";
    EXPECT_TRUE(sawOpen);
}

TEST(FrameLoop, BallsPastEitherEdgeLeaveAtTheEndOfTheFrame) {
    Play play;
    play.startPlay();
    GameLayer* layer = play.layer;
    layer->framesToNextBall = playtest::kNoDelivery;
    const float width = layer->visibleSize.width;

    // Held here so that the test may look at them after the list has let them go.
    const engine::RefPtr<MyBall> right = play.ballAt(0, width + 30, 300);
    const engine::RefPtr<MyBall> left = play.ballAt(0, -30, 300);
    const engine::RefPtr<MyBall> onField = play.ballAt(0, width / 2, 300);
    const int bodies = layer->world->GetBodyCount();
    const size_t children = layer->playLayer->getChildrenCount();
    play.frames(1);

    ASSERT_EQ(layer->balls.size(), 1u);
    EXPECT_EQ(layer->balls[0], onField.get());
    EXPECT_EQ(layer->world->GetBodyCount(), bodies - 2);
    EXPECT_EQ(layer->playLayer->getChildrenCount(), children - 4) << "pictures and shadows";
    for (const MyBall* gone : {right.get(), left.get()}) {
        EXPECT_EQ(gone->body, nullptr);
        EXPECT_EQ(gone->sprite, nullptr);
        EXPECT_EQ(gone->shadow, nullptr);
    }
    EXPECT_EQ(right->getReferenceCount(), 1u) << "the list has released it";
}

// A taken power-up counts the deliveries after it and ends as the ninth is thrown; only a
// kind that took the stumps away brings them back then.
TEST(FrameLoop, TakenPowerUpHoldsForEightDeliveriesAndEndsAsTheNinthIsThrown) {
    struct Case {
        int kind;
        bool stumpsBack;
    };
    std::vector<Case> cases;
    for (const PowerKind& row : POWER_KINDS) cases.push_back({row.kind, row.removesStumps});
    for (const Case& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind));
        Play play;
        play.startPlay();
        play.hideStumps();  // no wicket on the way, whatever the kind
        GameLayer* layer = play.layer;
        layer->pendingPower = layer->activePower = c.kind;
        layer->powerBallCounter = 0;

        size_t seen = 0;
        const std::vector<Delivery> d =
            playtest::watchDeliveries(play, 2000, [&](const std::vector<Delivery>& out) {
                // Checked in each delivery's frame, after its ball has been thrown.
                if (out.size() == seen) return false;
                seen = out.size();
                const int n = static_cast<int>(out.size());
                if (n < 9) {
                    EXPECT_EQ(layer->powerBallCounter, n) << "delivery " << n;
                    EXPECT_EQ(layer->activePower, c.kind) << "delivery " << n;
                    EXPECT_FALSE(layer->stumpMiddle->isVisible()) << "delivery " << n;
                }
                return n >= 9;
            });
        ASSERT_EQ(d.size(), 9u);
        EXPECT_EQ(layer->powerBallCounter, 0);
        EXPECT_EQ(layer->activePower, 0);
        EXPECT_EQ(layer->pendingPower, 0);
        for (engine::Sprite* s : {layer->stumpFront, layer->stumpMiddle, layer->stumpBack})
            EXPECT_EQ(s->isVisible(), c.stumpsBack);
    }
}

// A pickup nobody takes goes at the delivery that brings its count past fifteen; the offering
// delivery counts as the first.
TEST(FrameLoop, UntakenPickupGoesAfterFifteenMoreDeliveries) {
    Play play;
    play.startPlay();
    play.hideStumps();
    GameLayer* layer = play.layer;
    // As the offering delivery leaves it: on screen, counted once, not taken.
    layer->pendingPower = 2;
    layer->activePower = 0;
    layer->powerVisible = true;
    layer->powerShownBalls = 1;

    size_t seen = 0;
    const std::vector<Delivery> d =
        playtest::watchDeliveries(play, 60 * 60, [&](const std::vector<Delivery>& out) {
            if (out.size() == seen) return false;
            seen = out.size();
            const int n = static_cast<int>(out.size());
            if (n < 15) {
                EXPECT_EQ(layer->powerShownBalls, n + 1) << "delivery " << n;
                EXPECT_EQ(layer->pendingPower, 2) << "delivery " << n;
            }
            return n >= 15;
        });
    ASSERT_EQ(d.size(), 15u);
    EXPECT_EQ(layer->pendingPower, 0);
    EXPECT_EQ(layer->activePower, 0);
    EXPECT_EQ(layer->powerBallCounter, 0) << "an untaken pickup counts no deliveries in force";
}

TEST(FrameLoop, TutorialShotCountsOnceTheBatMeetsTheDemoBall) {
    struct Case {
        int helpStep;
        int runs;
        const char* action;
    };
    for (const Case& c : {Case{0, 4, "Swipe side"}, Case{1, 6, "swipe up"}}) {
        SCOPED_TRACE(c.action);
        Play play;
        GameLayer* layer = play.layer;
        // A tutorial step: the tick runs, the play has not started. Its own hand, arrow and
        // demo ball make way for the test's.
        GameManager::GetGM()->helpShownToday = false;
        layer->NewGameClicked(nullptr);
        play.frames(playtest::kSlideFrames);
        ASSERT_EQ(layer->playState(), PlayState::Tutorial);
        layer->removeHelpBall();
        layer->playLayer->removeChildByTag(98763, true);
        layer->playLayer->removeChildByTag(98764, true);
        auto* bat = reinterpret_cast<engine::Node*>(layer->batBody->GetUserData().pointer);
        ASSERT_NE(bat, nullptr);

        // The tutorial's arrow, hand and demo ball, the ball over the bat.
        engine::Sprite* arrow = engine::Sprite::createWithSpriteFrameName("ball1.png");
        engine::Sprite* hand = engine::Sprite::createWithSpriteFrameName("ball1.png");
        engine::Sprite* demo = engine::Sprite::createWithSpriteFrameName("ball1.png");
        layer->playLayer->addChild(arrow, 30, HELP_ARROW_TAG);
        layer->playLayer->addChild(hand, 30, HELP_HAND_TAG);
        layer->playLayer->addChild(demo, 30, HELP_BALL_TAG);
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.gravityScale = 0;
        def.enabled = false;
        def.position = b2Vec2(bat->getPositionX() / PTM_RATIO, bat->getPositionY() / PTM_RATIO);
        def.userData.pointer = reinterpret_cast<uintptr_t>(demo);
        layer->helpBallBody = layer->world->CreateBody(&def);
        b2CircleShape circle;
        circle.m_radius = 0.3f;
        layer->helpBallBody->CreateFixture(&circle, 1.0f);
        demo->setPosition(bat->getPosition());
        layer->helpStep = c.helpStep;
        play.hostCalls();

        play.frames(1);
        EXPECT_EQ(layer->innings.runs, c.runs);
        ASSERT_NE(layer->helpBallBody, nullptr);
        EXPECT_TRUE(layer->helpBallBody->IsEnabled());
        EXPECT_GT(layer->helpBallBody->GetLinearVelocity().x, 0) << "sent off by the push";
        EXPECT_GT(layer->helpBallBody->GetLinearVelocity().y, 0);
        EXPECT_EQ(layer->playLayer->getChildByTag(HELP_HAND_TAG), nullptr);
        EXPECT_EQ(layer->playLayer->getChildByTag(HELP_ARROW_TAG), nullptr);
        EXPECT_NE(layer->playLayer->getChildByTag(HELP_BALL_TAG), nullptr);
        EXPECT_EQ(layer->helpStep, c.helpStep + 1);
        EXPECT_TRUE(layer->isScheduled(&GameLayer::tickOne));
        EXPECT_EQ(
            play.hostCalls(),
            nlohmann::json::array({nlohmann::json::array(
                {"LogFlurryEventParamString", "Tutorial invoke", "Action performed", c.action})}));

        // 1.2 s later the struck demo ball goes, once, and the next step takes its place: the
        // upward shot's ball, hanging still, or (after it) the help picture and no ball.
        play.frames(75);
        EXPECT_FALSE(layer->isScheduled(&GameLayer::tickOne));
        EXPECT_EQ(layer->innings.runs, c.runs);
        EXPECT_FALSE(layer->playStarted);
        if (c.helpStep == 0) {
            engine::Node* next = layer->playLayer->getChildByTag(HELP_BALL_TAG);
            ASSERT_NE(next, nullptr);
            EXPECT_FLOAT_EQ(next->getPositionX(), 0.25f * layer->visibleSize.width);
            EXPECT_FLOAT_EQ(next->getPositionY(), 0.22f * layer->visibleSize.height);
            ASSERT_NE(layer->helpBallBody, nullptr);
            EXPECT_FALSE(layer->helpBallBody->IsEnabled());
        } else {
            EXPECT_EQ(layer->playLayer->getChildByTag(HELP_BALL_TAG), nullptr);
            EXPECT_EQ(layer->helpBallBody, nullptr);
            EXPECT_NE(layer->helpNode, nullptr);
        }
    }
}

TEST(FrameLoop, DumpShowsTheDeliveryStateAndTheBallsInPoints) {
    Play play;
    play.startPlay();
    play.hideStumps();
    play.frames(61);
    const nlohmann::json d = play.dump();
    GameLayer* layer = play.layer;
    ASSERT_EQ(d["balls"].size(), 1u);
    const nlohmann::json& b = d["balls"][0];
    const MyBall* ball = layer->balls[0];
    EXPECT_EQ(b["type"], 0);
    EXPECT_EQ(b["state"], 0);
    EXPECT_EQ(b["struck"], false);
    EXPECT_EQ(b["touchedBall"], false);
    EXPECT_EQ(b["maskOpened"], false);
    EXPECT_EQ(b["runs"], 0);
    EXPECT_FLOAT_EQ(b["x"].get<float>(), ball->body->GetPosition().x * 32);
    EXPECT_FLOAT_EQ(b["y"].get<float>(), ball->body->GetPosition().y * 32);
    EXPECT_EQ(d["frameCounter"], 1);
    EXPECT_EQ(d["framesToNextBall"], 70);
    EXPECT_EQ(d["rapidFire"], false);
    EXPECT_EQ(d["rapidFireCount"], 0);
    EXPECT_EQ(d["tick"], true);
    EXPECT_EQ(d["outBall"], nullptr);
    EXPECT_EQ(d["sixesInRow"], 0);
    EXPECT_EQ(d["foursInRow"], 0);
    EXPECT_EQ(d["innings"]["balls"], 1);
}

}  // namespace
