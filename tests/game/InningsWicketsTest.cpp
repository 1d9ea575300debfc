// Wickets and the innings in a headless game: which balls take the wicket, the stump tilts,
// the duck, the continue offer, the tick stopping at once, the end-of-play report with its
// nine "Play_End" events, the out popup 0.7 s later with or without an interstitial first,
// and the reset for the next play.
#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include <memory>
#include <string>
#include <vector>

#include "FrameLoopPlay.h"
#include "engine/Audio.h"

namespace {

using nlohmann::json;
using playtest::Play;

// A play under way with no deliveries of its own; the tests bring the balls.
class WicketPlay {
  public:
    // Starts a play through the harness, keeps a pointer to its layer, and turns off the game's
    // own deliveries so that only the balls a test adds can reach the stumps.
    WicketPlay() {
        play.startPlay();
        layer = play.layer;
        layer->framesToNextBall = playtest::kNoDelivery;
        // Throws away the host calls made while starting, so that the counts and lists the tests
        // compare begin with the wicket frame.
        play.hostCalls();
    }

    // A ball of the type sitting on the middle stump's box.
    MyBall* onStumps(int type = 0) {
        // The box is read at each call and the ball is centred in it, so the overlap does not
        // depend on the stump's coordinates.
        const engine::Rect box = layer->stumpMiddle->getBoundingBox();
        return play.ballAt(type, box.getMidX(), box.getMidY());
    }

    // The host calls named `method` since the last look.
    static std::vector<json> named(const json& calls, const std::string& method) {
        // Each recorded call is an array whose first element is the method name. Order is kept.
        // The caller passes in calls it has already taken, so one taken list can be filtered more
        // than once, while a fresh hostCalls() would hold only newer ones.
        std::vector<json> out;
        for (const json& c : calls)
            if (c[0] == method) out.push_back(c);
        return out;
    }

    // Owns the game. The layer pointer below is only borrowed from it and must not be used once
    // this object is gone.
    Play play;
    GameLayer* layer = nullptr;
};

TEST(Innings, AnyBallOnTheMiddleStumpTakesTheWicketStruckOrNot) {
    struct Case {
        const char* name;
        int type;
        bool struck, touchedBall;
    };
    // Each row varies the ball's type or one of its history flags, which must make no difference
    // to the outcome.
    const Case cases[] = {{"plain", BALL_PLAIN, false, false},
                          {"struck, fallen back", BALL_PLAIN, true, false},
                          {"touched another ball", BALL_PLAIN, false, true},
                          {"lob", BALL_LOB, false, false},
                          {"fast", BALL_FAST, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WicketPlay w;
        MyBall* ball = w.onStumps(c.type);
        ball->struck = c.struck;
        ball->touchedBall = c.touchedBall;
        ball->state = MyBall::STATE_HIT_HANDLED;  // its bat hit, if any, is old news
        ASSERT_EQ(w.layer->playState(), PlayState::Playing);
        w.play.frames(1);
        EXPECT_EQ(w.layer->playState(), PlayState::Wicket);
        EXPECT_EQ(w.layer->outBall, ball);
        EXPECT_EQ(ball->runs, 0);
        // The nine report events must already be there after this single frame; they do not wait
        // for the popup.
        EXPECT_EQ(WicketPlay::named(w.play.hostCalls(), "LogFlurryEventParam").size(), 9u);
    }
}

TEST(Innings, NoWicketWhileTheStumpsAreAwayOrTheBallMissesTheMiddleStump) {
    WicketPlay w;
    // The ball below still overlaps the middle stump's box, so only the hidden stumps can be what
    // keeps the wicket from falling.
    w.play.hideStumps();
    w.onStumps();
    w.play.frames(1);
    EXPECT_EQ(w.layer->playState(), PlayState::Playing);
    EXPECT_EQ(w.layer->outBall, nullptr);

    for (engine::Sprite* s : {w.layer->stumpFront, w.layer->stumpMiddle, w.layer->stumpBack})
        s->setVisible(true);
    // The first ball still sits on the stumps and would take the wicket now that they are visible
    // again, so it has to go before the second half.
    w.layer->removeAllBalls();
    const engine::Rect box = w.layer->stumpMiddle->getBoundingBox();
    // The centre is 40 above the top of the box. With gravity off, the one frame cannot drop it
    // onto the stump.
    MyBall* above = w.play.ballAt(0, box.getMidX(), box.getMaxY() + 40);
    above->body->SetGravityScale(0);
    w.play.frames(1);
    EXPECT_EQ(w.layer->playState(), PlayState::Playing);
    // Nothing has taken the calls since the fixture was built, so this covers both halves of the
    // test.
    EXPECT_TRUE(w.play.hostCalls().empty());
}

// The frame of a wicket ends at the wicket ball: balls after it get no rules, and no finished
// ball is taken away. Closing the game then (the out popup still on its way) takes the
// finished ball's pictures after the layer has let go of its play container.
TEST(Innings, WicketFrameStopsThePerBallRulesAndRemovesNothing) {
    // Held by pointer so that the game can be destroyed in mid-test while the ball references
    // below live on.
    auto w = std::make_unique<WicketPlay>();
    GameLayer* layer = w->layer;
    const float width = layer->visibleSize.width;
    // Held, so that the test may look at them whatever the list does.
    const engine::RefPtr<MyBall> gone = w->play.ballAt(0, width + 30, 300);
    const engine::RefPtr<MyBall> out = w->onStumps();
    const engine::RefPtr<MyBall> after = w->play.ballAt(0, width - 200, 300);
    w->play.frames(1);
    ASSERT_EQ(layer->playState(), PlayState::Wicket);
    EXPECT_EQ(layer->outBall, out.get());
    ASSERT_EQ(layer->balls.size(), 3u);
    EXPECT_EQ(gone->state, MyBall::STATE_FINISHED)
        << "finished, but left for the out popup to clear";
    // A removed ball would have lost its body, so a body still in place shows that the finished
    // ball was not taken away.
    EXPECT_NE(gone->body, nullptr);
    EXPECT_FALSE(after->sprite->isVisible()) << "no rules for a ball after the wicket ball";
    EXPECT_FALSE(after->maskOpened);

    // Destroys the whole game, and `layer` dangles from here on. The balls survive through their
    // references, so their picture pointers can still be read and must have been cleared.
    w.reset();
    EXPECT_EQ(gone->sprite, nullptr);
    EXPECT_EQ(gone->shadow, nullptr);
}

TEST(Innings, StumpsTiltByThreeDrawsInTheirRanges) {
    for (uint64_t seed : {3u, 8u, 21u, 55u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        WicketPlay w;
        w.onStumps();
        // Seeded after the ball is made, so that draws made in creating it do not count. The test
        // takes three numbers, then seeds again so that the wicket frame meets the same three. A
        // new random draw in that frame ahead of the tilts would break the match.
        engine::Random::seed(seed);
        const int a = int(engine::Random::next() % 5);
        const int b = int(engine::Random::next() % 10);
        const int c = int(engine::Random::next() % 10);
        engine::Random::seed(seed);
        // The wicket frame, then the 0.1 s the tilts take (the actions run without the tick).
        w.play.frames(8);
        // With a in 0..4 and b and c in 0..9, the front stump ends at -4..0, the middle at -4..5
        // and the back at 5..14. Draws of 4, 9 and 9, for example, give -4, -4 and 14.
        EXPECT_FLOAT_EQ(w.layer->stumpFront->getRotation(), float(-a));
        EXPECT_FLOAT_EQ(w.layer->stumpMiddle->getRotation(), float(5 - b));
        EXPECT_FLOAT_EQ(w.layer->stumpBack->getRotation(), float(c + 5));
        EXPECT_LE(w.layer->stumpFront->getRotation(), 0);
        EXPECT_GE(w.layer->stumpFront->getRotation(), -4);
        EXPECT_GE(w.layer->stumpBack->getRotation(), 5);
        EXPECT_LE(w.layer->stumpBack->getRotation(), 14);
    }
}

TEST(Innings, DuckEndsThePlayWithoutAnOfferAndAsksForTheDuckAchievement) {
    WicketPlay w;
    ASSERT_EQ(w.layer->innings.runs, 0);
    w.onStumps();
    w.play.frames(1);
    EXPECT_EQ(w.layer->innings.continues, 0);
    // A scheduled CallPopup means the wicket has really fallen; an offer would have held it back.
    EXPECT_TRUE(w.layer->isScheduled(&GameLayer::CallPopup));
    // The achievements list is filled once the achievements exist; until then nothing unlocks.
    if (!w.layer->achievementNames.empty()) {
        EXPECT_TRUE(GameManager::GetGM()->GetAchiementStatus(2));
    }
}

TEST(Innings, ContinueOfferedOnlyAboveTenRunsAndBelowTheAllowance) {
    struct Case {
        int runs, continues, allowance;
        bool offered;
    };
    // The rows sit on both limits: 10 runs is not enough and 11 is; one continue used of two still
    // leaves an offer, two of two does not. With no allowance even 300 runs earn nothing.
    const Case cases[] = {{10, 0, 2, false}, {11, 0, 2, true},   {11, 1, 2, true},
                          {11, 2, 2, false}, {300, 0, 0, false}, {0, 0, 2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("runs " + std::to_string(c.runs) + ", continues " +
                     std::to_string(c.continues) + " of " + std::to_string(c.allowance));
        WicketPlay w;
        GameManager::GetGM()->saveMeCount = c.allowance;
        // Runs and continues must be set before the frame runs, because that same frame decides
        // between the offer and the wicket.
        w.layer->innings.runs = c.runs;
        w.layer->innings.continues = c.continues;
        MyBall* ball = w.onStumps();
        w.play.frames(1);
        EXPECT_FALSE(w.layer->isPlayRunning()) << "the tick stops either way";
        EXPECT_EQ(w.layer->playState(), c.offered ? PlayState::Offered : PlayState::Wicket);
        EXPECT_EQ(w.layer->outBall, ball);
        // A continue is counted when it is offered, not when it is accepted: 0 becomes 1 and 1
        // becomes 2 within this frame.
        EXPECT_EQ(w.layer->innings.continues, c.continues + (c.offered ? 1 : 0));
        // An offer holds the wicket back behind the continue prompt; otherwise it falls.
        EXPECT_EQ(w.layer->thirdUmpireLayer != nullptr, c.offered);
        EXPECT_EQ(w.layer->isScheduled(&GameLayer::CallPopup), !c.offered);
        EXPECT_EQ(WicketPlay::named(w.play.hostCalls(), "LogFlurryEventParam").size(),
                  c.offered ? 0u : 9u);
    }
}

TEST(Innings, TickStopsAtOnceAndTheOutPopupComesWithoutBallsSevenTenthsLater) {
    WicketPlay w;
    GameLayer* layer = w.layer;
    // This ball has speed of its own, so a single extra physics step would change its position and
    // show up below.
    MyBall* flying = w.play.ballAt(0, 700, 400, b2Vec2(-5, 0));
    w.onStumps();
    w.play.frames(1);
    ASSERT_EQ(layer->playState(), PlayState::Wicket);
    const unsigned long steps = layer->physicsSteps;
    const int counter = layer->frameCounter;
    // Taken by value: GetPosition returns a reference into the body, which would follow any later
    // movement and make the comparison below pass regardless.
    const b2Vec2 at = flying->body->GetPosition();

    // The popup is due after about 42 frames. Stopping at 36 looks just before it, and the 12 more
    // below bring the count to 48, just after.
    w.play.frames(36);  // 0.6 s
    EXPECT_EQ(layer->physicsSteps, steps) << "nothing moves after the wicket";
    EXPECT_EQ(layer->frameCounter, counter);
    EXPECT_EQ(flying->body->GetPosition(), at);
    EXPECT_EQ(layer->balls.size(), 2u);
    EXPECT_TRUE(layer->playStarted);
    EXPECT_EQ(layer->currentPopup, POPUP_NONE);

    w.play.frames(12);  // 0.8 s
    EXPECT_TRUE(layer->balls.empty());
    EXPECT_EQ(layer->currentPopup, POPUP_OUT);
    EXPECT_FALSE(layer->playStarted);
    EXPECT_FALSE(layer->isScheduled(&GameLayer::CallPopup)) << "it runs once";
    EXPECT_TRUE(WicketPlay::named(w.play.hostCalls(), "showAd").empty());
    // The ball list is empty by now, so the layer must keep the out ball alive by some means other
    // than that list.
    ASSERT_NE(layer->outBall, nullptr);
    EXPECT_EQ(layer->outBall->type, BALL_PLAIN) << "the out ball is still a readable record";
}

TEST(Innings, EndOfPlayReportsNinePlayEndEventsInOrderThenTheWicket) {
    WicketPlay w;
    GameLayer* layer = w.layer;
    GameManager::GetGM()->soundOn = true;
    layer->innings.runs = 37;
    // Using up the whole allowance rules out the continue offer that 37 runs would otherwise earn,
    // so the report comes in this frame.
    layer->innings.continues = GameManager::GetGM()->saveMeCount;
    layer->innings.powerUps = 3;
    layer->innings.achievements = 4;
    layer->innings.ones = 5;
    layer->innings.twos = 6;
    layer->innings.fours = 7;
    layer->innings.sixes = 8;
    w.onStumps(BALL_LOB);
    // Read from the innings after the ball is added rather than written as a number, so the
    // expectation holds whether or not adding a ball counts as one played.
    const int balls = layer->innings.balls;
    // Empties the record of played effects, so that only sounds from the wicket frame are
    // compared.
    engine::AudioEngine::getInstance().takePlayedEffects();
    w.play.frames(1);

    auto param = [](const char* name, long value) {
        return json::array({"LogFlurryEventParam", "Play_End", name, value});
    };
    const json expected = json::array({
        param("Runs scored in play", 37),
        param("Balls played in play", balls),
        param("Powerups taken", 3),
        param("Ball type out", 3),
        param("Achievements unlocked", 4),
        param("1s", 5),
        param("2s", 6),
        param("4s", 7),
        param("6s", 8),
        json::array({"LogFlurryEvent", "Event_Wicket"}),
    });
    // The complete list is compared, so an extra call, a missing one or a change of order fails as
    // well as a wrong value.
    EXPECT_EQ(w.play.hostCalls(), expected);

    std::vector<std::string> sounds;
    for (const auto& e : engine::AudioEngine::getInstance().takePlayedEffects())
        sounds.push_back(e.file);
    EXPECT_EQ(sounds, (std::vector<std::string>{"wickethit.mp3", "out.mp3"}));

    const json dump = w.play.dump();
    EXPECT_EQ(dump["outBall"]["type"], 3);
    EXPECT_EQ(dump["tick"], false);
    // The score is still readable after the report; ending the play does not reset the innings.
    EXPECT_EQ(dump["innings"]["runs"], 37);
}

TEST(Innings, InterstitialComesFirstOnlyWhenDueAndReady) {
    struct Case {
        bool due, ready, ad;
    };
    // All four combinations of the two conditions; only the one with both true expects an
    // advertisement.
    for (const Case& c : {Case{false, false, false}, Case{false, true, false},
                          Case{true, false, false}, Case{true, true, true}}) {
        SCOPED_TRACE(std::string(c.due ? "due" : "not due") + (c.ready ? ", ready" : ", none"));
        WicketPlay w;
        gametest::run(w.play.session(), std::string("hostset isInterstitialAdAvailable ") +
                                            (c.ready ? "true" : "false"));
        w.layer->interstitialDue = c.due;
        w.onStumps();
        // Fifty frames are about 0.83 s, past the 0.7 s delay, so either the popup or the
        // advertisement must have come.
        w.play.frames(50);
        const std::vector<json> ads = WicketPlay::named(w.play.hostCalls(), "showAd");
        if (c.ad) {
            ASSERT_EQ(ads.size(), 1u);
            EXPECT_EQ(ads[0], json::array({"showAd", "showAd", 1}));
            // Showing the advertisement uses up the due flag, so the same one is not asked for
            // again at the next wicket.
            EXPECT_FALSE(w.layer->interstitialDue);
            EXPECT_EQ(w.layer->currentPopup, POPUP_NONE) << "the popup waits for the ad";
            EXPECT_FALSE(w.layer->balls.empty());
        } else {
            EXPECT_TRUE(ads.empty());
            EXPECT_EQ(w.layer->currentPopup, POPUP_OUT);
            EXPECT_TRUE(w.layer->balls.empty());
        }
        EXPECT_FALSE(w.layer->playStarted);
    }
}

TEST(Innings, ResetClearsThePlayForTheNextOne) {
    WicketPlay w;
    GameLayer* layer = w.layer;
    // The touch creates a drag joint, which gives the reset something to release.
    w.play.touchDown();
    ASSERT_NE(layer->mouseJoint, nullptr);
    // The values set here differ from the ones expected after the reset, so each of those checks
    // proves that the field was really written.
    layer->innings.runs = 12;
    layer->innings.balls = 9;
    layer->innings.fours = 2;
    layer->innings.continues = 1;
    layer->innings.powerUps = 1;
    layer->rapidFire = true;
    layer->rapidFireCount = 3;
    layer->framesToNextBall = 13;
    layer->lastPanelIndex = 21;
    layer->activePower = layer->pendingPower = 2;
    w.play.ballAt(0, 500, 300);
    w.play.ballAt(BALL_RAPID, 600, 300);

    layer->resetCurrentInningsData();
    const json i = w.play.dump()["innings"];
    for (const char* key : {"powerUps", "achievements", "runs", "balls", "fours", "sixes", "ones",
                            "twos", "continues"})
        EXPECT_EQ(i[key], 0) << key;
    EXPECT_TRUE(layer->balls.empty());
    EXPECT_EQ(layer->mouseJoint, nullptr);
    EXPECT_FALSE(layer->rapidFire);
    EXPECT_EQ(layer->rapidFireCount, 0);
    // The countdown goes to 60, not to zero, so the next play starts with a wait of 60 frames
    // before its first ball.
    EXPECT_EQ(layer->framesToNextBall, 60);
    EXPECT_EQ(layer->lastPanelIndex, 1);
    EXPECT_EQ(layer->activePower, 0);
    EXPECT_EQ(layer->pendingPower, 0);
    // The finger comes up after the reset has already dropped the joint, so the release has to
    // cope with having nothing to let go of.
    w.play.lift();

    // The new innings' own reset (the frame after the out popup) finds a running play here:
    // the face goes back, the play goes on as it was.
    layer->doreset();
    EXPECT_EQ(layer->playState(), PlayState::Playing);
    EXPECT_FALSE(layer->gamePaused);
    EXPECT_EQ(layer->faceExpression, 0);
}

}  // namespace
