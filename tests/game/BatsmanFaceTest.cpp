// The batsman's expressions, his shadow and showing him with the play, on the live layer with
// the engine's scheduler running the 4-second return to the normal face.
#include <string>
#include <vector>

#include "LiveGame.h"
#include "MyBall.h"
#include "NodeTags.h"
#include "PowerKinds.h"
#include "engine/Audio.h"
#include "engine/SpriteFrameCache.h"

using namespace gametest;

namespace {

// Each number serves twice: as the code passed to changeFaceExp and as the tag of the face sprite
// under the torso. Code 0 is the normal face and has no sprite.
constexpr int kSmile = 1, kBlink = 2, kMiss = 3;

// Reads the face from what is visible on the torso instead of trusting the layer's fields, and
// lets time pass by running whole frames so that the scheduler does its work.
class BatsmanFace : public LiveGame {
  protected:
    void SetUp() override {
        LiveGame::SetUp();
        // A fatal assertion in the base only leaves that function. Without this check the next
        // line could use a layer that was never set up.
        if (HasFatalFailure()) return;
        torso = reinterpret_cast<engine::Node*>(layer->playerBody->GetUserData().pointer);
    }

    // The face sprite showing, 0 for the torso's own picture; -1 when more than one shows.
    int shownFace() const {
        int shown = 0;
        for (int tag : {kSmile, kBlink, kMiss}) {
            if (!torso->getChildByTag(tag)->isVisible()) continue;
            // Two faces at once must not pass for either of them, so the result is a value that no
            // code uses.
            if (shown) return -1;
            shown = tag;
        }
        return shown;
    }
    // Asks the scheduler itself, because faceExpActive could be lowered while the timed return is
    // still waiting.
    bool returnPending() const { return layer->isScheduled(&GameLayer::setNormalFaceExp); }
    // Adding a half rounds to the nearest frame. A product just under a whole number, as 3.9 * 60
    // may come out in float, would otherwise lose a frame.
    void seconds(float s) { session->runFrames(int(s * 60 + 0.5f)); }

    engine::Node* torso = nullptr;
};

TEST_F(BatsmanFace, StartsNormalWithTheThreeFacesHidden) {
    EXPECT_EQ(shownFace(), 0);
    nlohmann::json d = session->dump();
    EXPECT_EQ(d["faceExpression"], 0);
    EXPECT_EQ(d["faceExpActive"], false);
    const engine::Size size = torso->getContentSize();
    const char* frames[] = {"body_smile_0_M.png", "body_blink_0_M.png", "body_miss_0_M.png"};
    for (int tag : {kSmile, kBlink, kMiss}) {
        SCOPED_TRACE(frames[tag - 1]);
        // The cast gives null both for a missing child and for one that is not a sprite, so one
        // assertion covers both.
        auto* face = dynamic_cast<engine::Sprite*>(torso->getChildByTag(tag));
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(face->getSpriteFrame(),
                  engine::SpriteFrameCache::getInstance().getSpriteFrameByName(frames[tag - 1]));
        EXPECT_EQ(face->getLocalZOrder(), 1);
        EXPECT_EQ(face->getPosition(), engine::Vec2(size.width / 2, size.height / 2));
    }
}

TEST_F(BatsmanFace, EachExpressionShowsItsFaceForFourSeconds) {
    // Each pass relies on the one before having returned to normal; a face still showing would
    // make the next request be ignored.
    for (int code : {kSmile, kBlink, kMiss}) {
        SCOPED_TRACE(code);
        layer->changeFaceExp(code);
        EXPECT_EQ(shownFace(), code);
        EXPECT_TRUE(layer->faceExpActive);
        // 234 frames, just short of the 240 that make four seconds; the 12 below bring the total
        // to 246. The margins avoid depending on the exact frame of the return.
        seconds(3.9f);
        EXPECT_EQ(shownFace(), code);
        seconds(0.2f);
        EXPECT_EQ(shownFace(), 0);
        EXPECT_FALSE(layer->faceExpActive);
        EXPECT_EQ(layer->faceExpression, 0);
        EXPECT_FALSE(returnPending()) << "the return runs once";
    }
}

TEST_F(BatsmanFace, ASecondRequestDuringAShowingOneIsIgnored) {
    layer->changeFaceExp(kSmile);
    seconds(1);
    layer->changeFaceExp(kBlink);
    EXPECT_EQ(shownFace(), kSmile);
    EXPECT_EQ(layer->faceExpression, kSmile);
    // Now 234 frames after the smile began. Had the ignored request restarted the time, the smile
    // would last until frame 300 and the check at 246 would fail.
    seconds(2.9f);
    EXPECT_EQ(shownFace(), kSmile);
    seconds(0.2f);  // four seconds after the first request
    EXPECT_EQ(shownFace(), 0);
}

TEST_F(BatsmanFace, ClearingTheFlagReplacesTheFaceAndRestartsTheFourSeconds) {
    layer->changeFaceExp(kSmile);
    seconds(1);
    // The flag is what blocks a second request, so lowering it by hand lets the next face through
    // while the old return is still scheduled.
    layer->faceExpActive = false;
    layer->changeFaceExp(kMiss);
    EXPECT_EQ(shownFace(), kMiss);
    // 270 frames after the smile began, past its return at 240. The new face is due to go at 300,
    // so a leftover return would show up here; the 36 frames below reach 306.
    seconds(3.5f);  // past the smile's own four seconds
    EXPECT_EQ(shownFace(), kMiss);
    seconds(0.6f);
    EXPECT_EQ(shownFace(), 0);

    // A forced normal face (a new innings, the menus closing) also drops the pending return.
    layer->changeFaceExp(kBlink);
    layer->faceExpActive = false;
    layer->changeFaceExp(0);
    EXPECT_EQ(shownFace(), 0);
    EXPECT_FALSE(layer->faceExpActive);
    EXPECT_FALSE(returnPending());
}

TEST_F(BatsmanFace, AnUnknownCodeIsRecordedAndChangesNothingOnScreen) {
    layer->changeFaceExp(7);
    EXPECT_EQ(layer->faceExpression, 7);
    EXPECT_EQ(shownFace(), 0);
    // A raised flag with no return scheduled would block later expressions, so it has to stay down
    // for a code without a face.
    EXPECT_FALSE(layer->faceExpActive);
    EXPECT_FALSE(returnPending());
    nlohmann::json d = session->dump();
    EXPECT_EQ(d["faceExpression"], 7);
}

TEST_F(BatsmanFace, ShowHidePlayerTakesHisCompanionsAlong) {
    engine::Node* sideSteps = layer->playLayer->getChildByTag(SIDE_STEP_MENU_TAG);
    ASSERT_NE(sideSteps, nullptr);
    EXPECT_FALSE(sideSteps->isVisible()) << "the side-step buttons wait for the play";
    // Gives the layer a ball in play, so that its picture can be checked along with his.
    layer->throwBall(BALL_PLAIN);
    MyBall* ball = layer->currentBall;

    struct Case {
        bool show;
        int activePower;
        bool stumps;
        const char* music;
    };
    std::vector<Case> cases = {
        {true, 0, true, "ingame sound.ogg"},
        {false, 0, false, "menu_music.ogg"},
    };
    // A power-up in force that took the stumps away keeps them away.
    for (const PowerKind& row : POWER_KINDS)
        cases.push_back({true, row.kind, !row.removesStumps, "ingame sound.ogg"});
    // The stumps must be set in both directions on each call, since an earlier row may have left
    // them hidden. activePower is written directly, so only its effect on showing him is tested.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.show ? "show" : "hide") + " power " +
                     std::to_string(c.activePower));
        layer->activePower = c.activePower;
        layer->ShowHidePlayer(c.show);
        for (int tag = 1301; tag <= 1310; ++tag)
            EXPECT_EQ(layer->playLayer->getChildByTag(tag)->isVisible(), c.show) << tag;
        EXPECT_EQ(layer->playerShadow->isVisible(), c.show);
        EXPECT_EQ(sideSteps->isVisible(), c.show);
        EXPECT_EQ(ball->sprite->isVisible(), c.show);
        for (engine::Sprite* s : {layer->stumpFront, layer->stumpMiddle, layer->stumpBack})
            EXPECT_EQ(s->isVisible(), c.stumps);
        // With no music playing the value is empty, and the row fails on the comparison instead of
        // throwing.
        EXPECT_EQ(engine::AudioEngine::getInstance().currentMusic().value_or(""), c.music);
    }
}

TEST_F(BatsmanFace, OverlaysAndZoneBoardsShowAndHideTogether) {
    layer->ShowHidePlayer(true);  // the main menu hides him
    layer->ShowHideZarvikPlayer(false);
    for (int tag = 1301; tag <= 1310; ++tag) {
        engine::Node* segment = layer->playLayer->getChildByTag(tag);
        EXPECT_TRUE(segment->isVisible());
        // An overlay carries the same tag as its segment but is the segment's child, so the lookup
        // starts from the segment. Hiding the overlay must leave the segment itself on screen.
        EXPECT_FALSE(segment->getChildByTag(tag)->isVisible()) << tag;
    }
    layer->ShowHideIndicator(true);
    for (int tag = 2131; tag <= 2136; ++tag)
        EXPECT_TRUE(layer->playLayer->getChildByTag(tag)->isVisible()) << tag;
    layer->ShowHideIndicator(false);
    for (int tag = 2131; tag <= 2136; ++tag)
        EXPECT_FALSE(layer->playLayer->getChildByTag(tag)->isVisible()) << tag;
}

TEST_F(BatsmanFace, ShadowFollowsTheTorsoOrSitsBetweenItAndTheBackThigh) {
    engine::Node* body = reinterpret_cast<engine::Node*>(layer->playerBody->GetUserData().pointer);
    engine::Node* thigh =
        reinterpret_cast<engine::Node*>(layer->leftThighBody->GetUserData().pointer);
    // A fixed width makes half the shadow 60 points, whatever the picture's size, so the rows
    // below fall on known sides of the limit.
    layer->playerShadow->setContentSize(engine::Size(120, 20));
    struct Case {
        float torsoX, thighX;
        float shadowX;
    };
    const Case cases[] = {
        {300, 200, 250},  // 100 behind, more than half the shadow: between the two
        {300, 260, 330},  // 40 behind: 30 ahead of the torso
        {300, 240, 330},  // exactly half the shadow behind: still ahead of the torso
    };
    // In the first row the gap of 100 exceeds 60, and the shadow goes to (300 + 200) / 2 = 250. A
    // gap of exactly 60 does not exceed it, so the comparison must be strict.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.thighX);
        // The pictures are placed by hand and no frame is run, because a frame would set them back
        // onto their bodies.
        body->setPositionX(c.torsoX);
        thigh->setPositionX(c.thighX);
        layer->move_player_shadow();
        EXPECT_FLOAT_EQ(layer->playerShadow->getPositionX(), c.shadowX);
        EXPECT_FLOAT_EQ(layer->playerShadow->getPositionY(), 45);
    }
}

}  // namespace
