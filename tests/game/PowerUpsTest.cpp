// Power-ups in a headless play: the kind and place of an offer by the draws, the ring's turn,
// a struck ball taking the pickup through the frame loop, the banner's four seconds, the
// multipliers on runs credited while in force, no wicket without stumps, and the innings reset.
// Every kind is driven through the game as its row of the kinds table says (PowerKinds.h).
#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include <deque>
#include <string>
#include <vector>

#include "FrameLoopPlay.h"
#include "NodeTags.h"
#include "PowerKinds.h"
#include "engine/Audio.h"
#include "engine/Label.h"
#include "engine/SpriteFrameCache.h"

namespace {

using playtest::Play;

// The first row that does (or does not) take the stumps away, or null.
const PowerKind* firstKind(bool removing) {
    for (const PowerKind& row : POWER_KINDS)
        if (row.removesStumps == removing) return &row;
    return nullptr;
}

std::string nameOf(const PowerKind& row) {
    return std::string("kind ") + std::to_string(row.kind) + " (" + row.frame + ")";
}

// The game's draws come from `values` first, then from a plain generator of the test's own.
void drawsStartWith(std::vector<uint32_t> values) {
    auto queue = std::make_shared<std::deque<uint32_t>>(values.begin(), values.end());
    auto state = std::make_shared<uint32_t>(12345);
    engine::Random::setSource([queue, state] {
        if (!queue->empty()) {
            const uint32_t v = queue->front();
            queue->pop_front();
            return v;
        }
        return *state = *state * 1664525u + 1013904223u;
    });
}

class PowerUps : public ::testing::Test {
  protected:
    void SetUp() override {
        play.startQuietPlay();
        layer = play.layer;
    }
    void TearDown() override { engine::Random::seed(1); }

    // Offers the pickup of the draw r (0 to 99) at 850 - offset or 300 - offset.
    void offer(int r, int offset = 0, bool right = true) {
        drawsStartWith({uint32_t(r), uint32_t(offset), right ? 0u : 1u});
        layer->ShowPower();
        engine::Random::seed(3);
    }
    // Offers the pickup of `row` by the highest draw that picks it.
    void offer(const PowerKind& row, int offset = 0, bool right = true) {
        offer(row.chosenUpTo, offset, right);
    }
    // A kind that multiplies the runs and leaves the stumps, and one that takes them away.
    const PowerKind& multiplying() {
        const PowerKind* row = firstKind(false);
        EXPECT_NE(row, nullptr) << "no kind leaves the stumps";
        return row ? *row : POWER_KINDS[0];
    }
    const PowerKind& noStumps() {
        const PowerKind* row = firstKind(true);
        EXPECT_NE(row, nullptr) << "no kind takes the stumps away";
        return row ? *row : POWER_KINDS[0];
    }
    engine::Node* pickup() { return layer->playLayer->getChildByTag(POWER_PICKUP_TAG); }
    engine::Node* ring() { return layer->playLayer->getChildByTag(POWER_RING_TAG); }
    engine::Label* banner() {
        return dynamic_cast<engine::Label*>(layer->getChildByTag(POWER_BANNER_TAG));
    }
    // A struck ball put at rest with its centre at `at`, from where the next frame tests it.
    MyBall* struckBallAt(engine::Vec2 at, bool struck = true) {
        MyBall* ball = play.ballAt(0, at.x, at.y);
        ball->struck = struck;
        return ball;
    }
    // Takes the offered pickup with a struck ball through its box, and waits out the shrink.
    void take() {
        const engine::Vec2 at = pickup()->getPosition();
        MyBall* ball = struckBallAt(at + engine::Vec2(30, 30));
        play.frames(1);
        ASSERT_EQ(layer->activePower, layer->pendingPower);
        play.frames(13);
        ball->state = MyBall::STATE_FINISHED;
        layer->removeOtherBalls();
    }

    Play play;
    GameLayer* layer = nullptr;
};

TEST_F(PowerUps, EveryKindIsOfferedOverItsRangeOfDrawsWithItsPicture) {
    // The table shares the draws 0 to 99 out in order (PowerKinds.h checks that as it builds);
    // each row's first and last draw offer its kind, with its picture.
    int first = 0;
    for (const PowerKind& row : POWER_KINDS) {
        SCOPED_TRACE(nameOf(row));
        ASSERT_TRUE(engine::SpriteFrameCache::getInstance().hasFrame(row.frame))
            << "its pickup picture is not in the sheets";
        for (int r : {first, row.chosenUpTo}) {
            SCOPED_TRACE("r " + std::to_string(r));
            layer->pendingPower = 0;
            offer(r);
            EXPECT_EQ(layer->pendingPower, row.kind);
            EXPECT_EQ(layer->activePower, 0);
            EXPECT_TRUE(layer->powerVisible);
            EXPECT_EQ(layer->powerShownBalls, 0);
            auto* sprite = dynamic_cast<engine::Sprite*>(pickup());
            ASSERT_NE(sprite, nullptr);
            EXPECT_EQ(sprite->getSpriteFrame(),
                      engine::SpriteFrameCache::getInstance().getSpriteFrameByName(row.frame));
        }
        first = row.chosenUpTo + 1;
    }
    // One pickup and one ring at a time, however often it is offered.
    int pickups = 0, rings = 0;
    for (engine::Node* child : layer->playLayer->getChildren()) {
        pickups += child->getTag() == POWER_PICKUP_TAG;
        rings += child->getTag() == POWER_RING_TAG;
    }
    EXPECT_EQ(pickups, 1);
    EXPECT_EQ(rings, 1);
}

TEST_F(PowerUps, PickupStandsAt440WithinItsTwoRanges) {
    struct Case {
        int offset;
        bool right;
        float x;
    };
    for (const Case& c : {Case{0, true, 850}, Case{199, true, 651}, Case{0, false, 300},
                          Case{199, false, 101}, Case{57, true, 793}}) {
        SCOPED_TRACE("offset " + std::to_string(c.offset) + (c.right ? " right" : " left"));
        offer(multiplying(), c.offset, c.right);
        ASSERT_NE(pickup(), nullptr);
        ASSERT_NE(ring(), nullptr);
        EXPECT_EQ(pickup()->getPosition(), engine::Vec2(c.x, 440));
        EXPECT_EQ(ring()->getPosition(), engine::Vec2(c.x, 440));
        EXPECT_EQ(pickup()->getLocalZOrder(), 30);
    }
}

TEST_F(PowerUps, RingTurnsThroughItsThreeFramesEveryPointTwoSeconds) {
    offer(multiplying());
    auto& cache = engine::SpriteFrameCache::getInstance();
    auto* sprite = dynamic_cast<engine::Sprite*>(ring());
    ASSERT_NE(sprite, nullptr);
    // Sampled in the middle of each 0.2 s, over two turns.
    const char* expected[] = {"anim_ring_1.png", "anim_ring_2.png", "anim_ring_3.png",
                              "anim_ring_1.png", "anim_ring_2.png", "anim_ring_3.png"};
    play.frames(6);
    for (const char* name : expected) {
        SCOPED_TRACE(name);
        EXPECT_EQ(sprite->getSpriteFrame(), cache.getSpriteFrameByName(name));
        play.frames(12);
    }
}

TEST_F(PowerUps, OnlyAStruckBallThroughTheBoxFromTheCentreTakesThePickup) {
    struct Case {
        const char* name;
        bool struck;
        // Where the ball's picture stands against the pickup's centre: its own centre, or
        // (for the near misses) its right or top edge.
        float dx, dy;
        bool edges;
        bool takes;
    };
    const Case cases[] = {
        {"struck, inside the box", true, 40, 40, false, true},
        {"struck, at the box's far corner", true, 90, 90, false, true},
        {"never touched, inside the box", false, 40, 40, false, false},
        {"struck, just left of the centre", true, -0.75f, 40, true, false},
        {"struck, just below the centre", true, 40, -0.75f, true, false},
        {"struck, over the picture's left half", true, -5, 0, true, false},
    };
    GameManager::GetGM()->soundOn = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        layer->pendingPower = 0;
        offer(multiplying());
        const engine::Vec2 centre = pickup()->getPosition();
        MyBall* ball = play.ballAt(0, 0, 0);
        const engine::Size size = ball->sprite->getContentSize();
        engine::Vec2 at = centre + engine::Vec2(c.dx, c.dy);
        if (c.edges) {
            // A negative offset names the edge that stops short of the centre.
            if (c.dx < 0) at.x -= size.width / 2;
            if (c.dy < 0) at.y -= size.height / 2;
        }
        playtest::Play::place(ball, at.x, at.y);
        ball->struck = c.struck;
        auto& audio = engine::AudioEngine::getInstance();
        audio.takePlayedEffects();
        const int taken = layer->innings.powerUps;
        play.frames(1);
        EXPECT_EQ(layer->activePower == layer->pendingPower, c.takes);
        EXPECT_EQ(layer->innings.powerUps - taken, c.takes ? 1 : 0);
        if (c.takes) {
            EXPECT_EQ(ring(), nullptr) << "the ring goes at once";
            ASSERT_NE(pickup(), nullptr) << "the pickup shrinks first";
            EXPECT_LT(pickup()->getScale(), 1.0f);
            std::vector<std::string> files;
            for (const auto& e : audio.takePlayedEffects()) files.push_back(e.file);
            EXPECT_NE(std::find(files.begin(), files.end(), "surprisebreak.mp3"), files.end());
        } else {
            EXPECT_NE(ring(), nullptr);
            EXPECT_TRUE(layer->powerVisible);
        }
        layer->removeAllBalls();
        layer->RemovePowerText(0);
        layer->RemovePowerEffect();
    }
}

TEST_F(PowerUps, TakenPickupShrinksAwayAndItsBannerIsUpForFourSeconds) {
    for (const PowerKind& row : POWER_KINDS) {
        SCOPED_TRACE(nameOf(row));
        offer(row);
        const engine::Vec2 at = pickup()->getPosition();
        struckBallAt(at + engine::Vec2(30, 30));
        play.frames(1);
        EXPECT_EQ(banner(), nullptr) << "not before the shrink ends";
        play.frames(13);  // 0.2 s of shrinking
        EXPECT_EQ(pickup(), nullptr);
        EXPECT_FALSE(layer->powerVisible);
        ASSERT_NE(banner(), nullptr);
        EXPECT_EQ(banner()->getString(), row.banner);
        EXPECT_EQ(banner()->getPosition(),
                  engine::Vec2(layer->visibleSize.width / 2, layer->visibleSize.height - 140));
        EXPECT_EQ(banner()->getDimensions(), engine::Size(layer->visibleSize.width, 46));
        EXPECT_EQ(banner()->getLocalZOrder(), 50);
        EXPECT_EQ(play.dump()["power"]["banner"], row.banner);
        play.frames(60 * 4 - 3);
        EXPECT_NE(banner(), nullptr) << "still up just before 4 s";
        play.frames(6);
        EXPECT_EQ(banner(), nullptr) << "gone just after 4 s";
        EXPECT_TRUE(play.dump()["power"]["banner"].is_null());
        EXPECT_EQ(layer->activePower, layer->pendingPower) << "the effect holds on";
        layer->removeAllBalls();
        layer->RemovePowerEffect();
    }
}

// Each kind taken in play: its multiplier on the runs credited while in force (whenever the
// ball was bowled), and the stumps away or standing as its row says, from the take until the
// ninth delivery's throw ends it.
TEST_F(PowerUps, EachKindTakenInPlayMultipliesTheRunsAndKeepsTheStumpsAsItsRowSays) {
    for (const PowerKind& row : POWER_KINDS) {
        SCOPED_TRACE(nameOf(row));
        const int factor = row.runsMultiplier;
        for (engine::Sprite* s : {layer->stumpFront, layer->stumpMiddle, layer->stumpBack})
            s->setVisible(true);
        // Bowled before the offer, struck, credited after the pickup was taken.
        MyBall* early = struckBallAt(engine::Vec2(600, 150));
        early->body->SetGravityScale(0);
        offer(row);
        take();
        ASSERT_EQ(layer->activePower, row.kind);
        for (engine::Sprite* s : {layer->stumpFront, layer->stumpMiddle, layer->stumpBack})
            EXPECT_EQ(s->isVisible(), !row.removesStumps);
        layer->ShowHidePlayer(true);
        EXPECT_EQ(layer->stumpMiddle->isVisible(), !row.removesStumps) << "shown with him";
        // No wicket on the way through the deliveries below, whatever the kind.
        play.hideStumps();
        auto creditFour = [&](MyBall* ball) {
            // The scoring ball leaves the list at the end of its frame; it is read after.
            engine::RefPtr<MyBall> hold(ball);
            playtest::Play::place(ball, layer->visibleSize.width + 5, 500);
            ball->body->SetGravityScale(0);
            const int before = layer->innings.runs;
            play.frames(1);
            EXPECT_EQ(ball->runs, 4) << "the ball keeps its plain value";
            return layer->innings.runs - before;
        };
        EXPECT_EQ(creditFour(early), 4 * factor);

        // Through the eighth delivery the effect holds; the ninth's throw ends it.
        layer->framesToNextBall = 30;
        layer->frameCounter = 0;
        const auto deliveries = playtest::watchDeliveries(
            play, 60 * 60, [](const std::vector<playtest::Delivery>& d) { return d.size() >= 8; });
        ASSERT_EQ(deliveries.size(), 8u);
        layer->framesToNextBall = playtest::kNoDelivery;
        EXPECT_EQ(creditFour(struckBallAt(engine::Vec2(600, 300))), 4 * factor);
        layer->framesToNextBall = layer->frameCounter + 1;
        play.frames(1);
        EXPECT_EQ(layer->activePower, 0) << "ended as the ninth was thrown";
        EXPECT_EQ(layer->stumpMiddle->isVisible(), row.removesStumps)
            << "only a kind that took them away brings them back";
        layer->framesToNextBall = playtest::kNoDelivery;
        EXPECT_EQ(creditFour(struckBallAt(engine::Vec2(600, 300))), 4);
        layer->removeAllBalls();
        play.hideStumps();
    }
}

TEST_F(PowerUps, NoWicketFallsWhileTheStumpsAreAway) {
    for (engine::Sprite* s : {layer->stumpFront, layer->stumpMiddle, layer->stumpBack})
        s->setVisible(true);
    offer(noStumps());
    take();
    for (engine::Sprite* s : {layer->stumpFront, layer->stumpMiddle, layer->stumpBack})
        EXPECT_FALSE(s->isVisible());
    const engine::Vec2 stump = layer->stumpMiddle->getPosition();
    MyBall* ball = play.ballAt(0, stump.x, stump.y);
    ball->body->SetGravityScale(0);
    play.frames(30);
    EXPECT_EQ(layer->playState(), PlayState::Playing) << "the play goes on";
    EXPECT_EQ(layer->outBall, nullptr);
    // The banner's end does not bring them back; only the effect's expiry does.
    play.frames(60 * 5);
    EXPECT_FALSE(layer->stumpMiddle->isVisible());
}

TEST_F(PowerUps, InningsResetClearsAnOfferAndAnEffect) {
    struct Case {
        const char* name;
        bool taken;
    };
    for (const Case& c : {Case{"offer on screen", false}, Case{"effect with its banner", true}}) {
        SCOPED_TRACE(c.name);
        offer(multiplying());
        if (c.taken) {
            take();
            ASSERT_NE(banner(), nullptr);
            layer->powerBallCounter = 3;
        }
        layer->resetCurrentInningsData();
        EXPECT_EQ(layer->pendingPower, 0);
        EXPECT_EQ(layer->activePower, 0);
        EXPECT_EQ(layer->powerBallCounter, 0);
        EXPECT_FALSE(layer->powerVisible);
        EXPECT_EQ(pickup(), nullptr);
        EXPECT_EQ(ring(), nullptr);
        EXPECT_EQ(banner(), nullptr);
        const nlohmann::json power = play.dump()["power"];
        EXPECT_EQ(power["pendingPower"], 0);
        EXPECT_TRUE(power["pickup"].is_null());
        EXPECT_TRUE(power["banner"].is_null());
    }
}

TEST_F(PowerUps, DumpShowsTheOfferAndItsPickup) {
    offer(multiplying(), 50, false);
    layer->powerShownBalls = 4;
    const nlohmann::json power = play.dump()["power"];
    EXPECT_EQ(power["pendingPower"], multiplying().kind);
    EXPECT_EQ(power["activePower"], 0);
    EXPECT_EQ(power["powerVisible"], true);
    EXPECT_EQ(power["powerShownBalls"], 4);
    EXPECT_EQ(power["powerBallCounter"], 0);
    EXPECT_EQ(power["pickup"]["x"], 250);
    EXPECT_EQ(power["pickup"]["y"], 440);
    EXPECT_TRUE(power["banner"].is_null());
}

}  // namespace

namespace {

// A ball that came to rest on the ground where the stumps stand, while they were away, does not
// take the wicket as they come back at the end of the no-stumps power-up: it leaves the field.
// Balls elsewhere stay, and a ball that reaches the stumps afterwards takes the wicket.
TEST_F(PowerUps, BallRestingOnTheStumpsWhenTheyComeBackLeavesTheField) {
    offer(noStumps());
    take();
    ASSERT_EQ(layer->activePower, noStumps().kind);
    const engine::Vec2 stump = layer->stumpMiddle->getPosition();
    MyBall* resting = play.ballAt(0, stump.x, stump.y);
    resting->body->SetGravityScale(0);
    engine::RefPtr<MyBall> restingHold(resting);
    MyBall* elsewhere = play.ballAt(0, 600, 400);
    elsewhere->body->SetGravityScale(0);
    play.frames(30);
    ASSERT_EQ(layer->balls.size(), 2u);

    // The ninth delivery's throw ends the effect.
    layer->powerBallCounter = 8;
    layer->framesToNextBall = layer->frameCounter + 1;
    play.frames(1);
    layer->framesToNextBall = playtest::kNoDelivery;
    EXPECT_EQ(layer->activePower, 0);
    EXPECT_TRUE(layer->stumpMiddle->isVisible());
    EXPECT_EQ(layer->playState(), PlayState::Playing) << "no wicket";
    EXPECT_EQ(layer->outBall, nullptr);
    EXPECT_EQ(resting->body, nullptr) << "it has left the field";
    EXPECT_EQ(std::count(layer->balls.begin(), layer->balls.end(), resting), 0);
    EXPECT_EQ(std::count(layer->balls.begin(), layer->balls.end(), elsewhere), 1);

    // With the stumps back, a ball on them is out as ever.
    play.ballAt(0, stump.x, stump.y)->body->SetGravityScale(0);
    play.frames(1);
    EXPECT_EQ(layer->playState(), PlayState::Wicket);
    EXPECT_FALSE(layer->isPlayRunning());
    EXPECT_NE(layer->outBall, nullptr);
}

}  // namespace

namespace {

// A second banner within the first one's four seconds replaces it and is up for its own four.
TEST_F(PowerUps, SecondBannerReplacesTheFirstAndHasItsOwnFourSeconds) {
    offer(multiplying());
    layer->StartPowerEffect();
    play.frames(14);
    ASSERT_NE(banner(), nullptr);
    play.frames(60 * 3);
    layer->ShowPowerText();
    int banners = 0;
    for (engine::Node* child : layer->getChildren()) banners += child->getTag() == POWER_BANNER_TAG;
    EXPECT_EQ(banners, 1);
    play.frames(60 * 4 - 6);
    EXPECT_NE(banner(), nullptr) << "still up just before its own 4 s";
    play.frames(12);
    EXPECT_EQ(banner(), nullptr);
}

}  // namespace

namespace {

// Pausing clears an untaken pickup away; its offer ends with it, so that the play offers
// pickups again after the resume. A power-up in force holds through the pause.
TEST_F(PowerUps, PauseEndsAnUntakenOfferAndKeepsAnEffectInForce) {
    struct Case {
        const char* name;
        bool taken;
    };
    for (const Case& c : {Case{"untaken offer", false}, Case{"effect in force", true}}) {
        SCOPED_TRACE(c.name);
        offer(multiplying());
        if (c.taken) take();
        layer->goPauseButton(nullptr);
        EXPECT_EQ(layer->currentPopup, POPUP_PAUSE);
        EXPECT_EQ(pickup(), nullptr);
        EXPECT_FALSE(layer->powerVisible);
        EXPECT_EQ(layer->pendingPower, c.taken ? multiplying().kind : 0);
        EXPECT_EQ(layer->activePower, c.taken ? multiplying().kind : 0);

        layer->resumeGame(nullptr);
        play.frames(playtest::kSlideFrames);
        play.firstTouch();
        ASSERT_EQ(layer->currentPopup, POPUP_NONE);
        if (c.taken) {
            layer->RemovePowerEffect();
            continue;
        }
        // Deliveries offer a pickup again, one time in five.
        layer->framesToNextBall = 20;
        layer->frameCounter = 0;
        const auto d = playtest::watchDeliveries(
            play, 60 * 60,
            [&](const std::vector<playtest::Delivery>&) { return pickup() != nullptr; });
        EXPECT_NE(pickup(), nullptr) << "a new offer after " << d.size() << " deliveries";
        layer->framesToNextBall = playtest::kNoDelivery;
        layer->RemovePowerEffect();
        layer->removeAllBalls();
    }
}

}  // namespace

namespace {

// A pickup taken in the last frames of its life: the delivery thrown while it shrinks would
// bring its untaken count past fifteen. The take has ended that count, so the effect holds,
// its banner comes, and it lasts its eight deliveries.
TEST_F(PowerUps, TakeInThePickupsLastFramesKeepsTheEffectItsBannerAndItsEightDeliveries) {
    for (const PowerKind* row : {&multiplying(), &noStumps()}) {
        const PowerKind& c = *row;
        SCOPED_TRACE(nameOf(c));
        for (engine::Sprite* s : {layer->stumpFront, layer->stumpMiddle, layer->stumpBack})
            s->setVisible(c.removesStumps);
        offer(c);
        layer->powerShownBalls = 15;  // the next delivery is its last
        MyBall* taker = struckBallAt(pickup()->getPosition() + engine::Vec2(30, 30));
        play.frames(1);
        ASSERT_EQ(layer->activePower, c.kind);
        ASSERT_NE(pickup(), nullptr) << "still shrinking";
        taker->state = MyBall::STATE_FINISHED;

        layer->framesToNextBall = layer->frameCounter + 1;
        play.frames(1);
        layer->framesToNextBall = playtest::kNoDelivery;
        EXPECT_EQ(layer->pendingPower, c.kind);
        EXPECT_EQ(layer->activePower, c.kind);
        EXPECT_EQ(layer->powerBallCounter, 1) << "the first delivery of the effect";
        EXPECT_FALSE(layer->powerVisible);
        play.frames(13);
        ASSERT_NE(banner(), nullptr);
        EXPECT_EQ(banner()->getString(), c.banner);
        EXPECT_FALSE(layer->stumpMiddle->isVisible());

        MyBall* four = struckBallAt(engine::Vec2(layer->visibleSize.width + 5, 500));
        four->body->SetGravityScale(0);
        const int before = layer->innings.runs;
        play.frames(1);
        EXPECT_EQ(layer->innings.runs - before, 4 * c.runsMultiplier);

        // Seven more deliveries in force; the ninth's throw ends it.
        layer->removeAllBalls();
        layer->framesToNextBall = 30;
        layer->frameCounter = 0;
        const auto d = playtest::watchDeliveries(
            play, 60 * 60,
            [](const std::vector<playtest::Delivery>& out) { return out.size() >= 7; });
        ASSERT_EQ(d.size(), 7u);
        EXPECT_EQ(layer->activePower, c.kind);
        EXPECT_EQ(layer->powerBallCounter, 8);
        EXPECT_FALSE(layer->stumpMiddle->isVisible());
        layer->framesToNextBall = layer->frameCounter + 1;
        play.frames(1);
        layer->framesToNextBall = playtest::kNoDelivery;
        EXPECT_EQ(layer->activePower, 0);
        EXPECT_EQ(layer->powerBallCounter, 0);
        EXPECT_EQ(layer->stumpMiddle->isVisible(), c.removesStumps) << "back after no stumps";
        layer->removeAllBalls();
        layer->RemovePowerText(0);
    }
}

// An effect cut short, whatever the reason, leaves nothing of itself behind: the stumps come
// back after no stumps (at once on the field, with the batsman after a popup) and the next
// effect counts its deliveries from 0.
TEST_F(PowerUps, EffectCutShortBringsTheStumpsBackAndStartsTheCountAgain) {
    struct Case {
        const char* name;
        bool throughRestart;
    };
    for (const Case& c : {Case{"on the field", false}, Case{"by a restart from the pause", true}}) {
        SCOPED_TRACE(c.name);
        for (engine::Sprite* s : {layer->stumpFront, layer->stumpMiddle, layer->stumpBack})
            s->setVisible(true);
        offer(noStumps());
        take();
        ASSERT_EQ(layer->activePower, noStumps().kind);
        ASSERT_FALSE(layer->stumpMiddle->isVisible());
        layer->powerBallCounter = 3;
        if (c.throughRestart) {
            layer->goPauseButton(nullptr);
            ASSERT_EQ(layer->currentPopup, POPUP_PAUSE);
            layer->RestartGame(nullptr);
            EXPECT_EQ(layer->activePower, 0);
            EXPECT_FALSE(layer->stumpMiddle->isVisible()) << "not over the pause menu";
            play.frames(playtest::kSlideFrames);
            ASSERT_EQ(layer->currentPopup, POPUP_NONE);
        } else {
            layer->RemovePowerEffect();
        }
        EXPECT_EQ(layer->pendingPower, 0);
        EXPECT_EQ(layer->activePower, 0);
        EXPECT_EQ(layer->powerBallCounter, 0);
        for (engine::Sprite* s : {layer->stumpFront, layer->stumpMiddle, layer->stumpBack})
            EXPECT_TRUE(s->isVisible());
        if (c.throughRestart) {
            play.firstTouch();
            layer->framesToNextBall = playtest::kNoDelivery;
        }
    }
}

}  // namespace
