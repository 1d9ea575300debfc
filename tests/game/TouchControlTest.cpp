// The one-finger control through the real touch path: script touches become engine touch
// events, the side-step menu takes the touches that begin on its buttons, and the layer's
// all-at-once listener (priority -10) hands the rest to the game's handlers. Plays start by
// the play button and the menus' slide; the overlay and saved-wicket states are set on the
// layer as the Parts of the game that own them leave it.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "FrameLoopPlay.h"
#include "NodeTags.h"
#include "engine/Director.h"

namespace {

using playtest::Play;

constexpr float kGain = 8.0f;
// Where a touch takes hold of the bat: metres from the bat's origin as the touch begins.
const b2Vec2 kHold(8.0f, -2.0f);
constexpr float kStep = 0.2f;
// The stance base's x at the start, which is also the left limit.
constexpr float kStartX = 3.90625f;
constexpr float kRightLimit = 7.03125f;
constexpr int kTapPromptTag = TAP_PROMPT_TAG;
// The nodes of the out-of-energy notice.
constexpr int kFirstPanelTag = FIRST_ENERGY_PANEL_TAG, kLastPanelTag = LAST_ENERGY_PANEL_TAG;

// Lets the batsman settle on his stance base, as he does under the main menu.
constexpr int kSettleFrames = 150;

std::string at(float x, float y) {
    return std::to_string(x) + " " + std::to_string(y);
}

b2Vec2 vec(const nlohmann::json& v) {
    return b2Vec2(v[0].get<float>(), v[1].get<float>());
}

class TouchTest : public ::testing::Test {
  protected:
    void SetUp() override {
        layer = play.layer;
        ASSERT_NE(layer, nullptr);
        play.frames(kSettleFrames);
    }

    void run(const std::string& line) { gametest::run(play.session(), line); }

    // Where the side-step buttons sit; the closing of the menus shows them with the batsman.
    engine::Vec2 buttonCentre(engine::MenuItemImage* button) {
        layer->ShowHidePlayer(true);
        engine::Rect r = button->getBoundingBox();
        return engine::Vec2(r.getMidX(), r.getMidY());
    }

    // The play button and the slide: the menus gone, the play waits for its first touch.
    void leaveMenus() { play.startGame(); }

    // The play button with the tutorial not yet done: its first step waits over the field.
    void tutorial() {
        GameManager::GetGM()->helpShownToday = false;
        layer->NewGameClicked(nullptr);
        play.frames(playtest::kSlideFrames);
        ASSERT_EQ(layer->playState(), PlayState::Tutorial);
    }

    std::vector<b2Body*> rigBodies() {
        return {layer->trolleyBody,       layer->batBody,          layer->playerBody,
                layer->rightThighBody,    layer->rightShinBody,    layer->leftThighBody,
                layer->leftShinBody,      layer->leftUpperArmBody, layer->leftForearmBody,
                layer->rightUpperArmBody, layer->rightForearmBody};
    }

    Play play;
    GameLayer* layer = nullptr;
};

TEST_F(TouchTest, FirstTouchStartsThePlayAndTheBatFollowsEightTimesTheFinger) {
    play.startGame();
    for (int tag = kFirstPanelTag; tag <= kLastPanelTag; ++tag)
        layer->playLayer->addChild(engine::Node::create(), 0, tag);

    const b2Vec2 hold = layer->batBody->GetPosition() + kHold;
    run("down 700 500");
    nlohmann::json d = play.dump();
    EXPECT_TRUE(d["playStarted"].get<bool>());
    for (int tag = kTapPromptTag; tag <= kLastPanelTag; ++tag) {
        EXPECT_EQ(layer->playLayer->getChildByTag(tag), nullptr)
            << "the play's first touch removes the prompt and the notice's node " << tag;
    }
    ASSERT_FALSE(d["mouseJoint"].is_null());
    // A spring from the ground to the bat, as stiff as 5 Hz with 0.7 damping on the bat's mass.
    b2MouseJoint* joint = layer->mouseJoint;
    EXPECT_EQ(joint->GetBodyA(), layer->groundBody);
    EXPECT_EQ(joint->GetBodyB(), layer->batBody);
    EXPECT_TRUE(joint->GetCollideConnected());
    EXPECT_EQ(joint->GetMaxForce(), 1200);
    float stiffness = 0, damping = 0;
    b2LinearStiffness(stiffness, damping, 5.0f, 0.7f, layer->groundBody, layer->batBody);
    EXPECT_GT(stiffness, 0);
    EXPECT_EQ(joint->GetStiffness(), stiffness);
    EXPECT_EQ(joint->GetDamping(), damping);
    const b2Vec2 held = vec(d["mouseJoint"]["target"]);
    EXPECT_FLOAT_EQ(held.x, hold.x);
    EXPECT_FLOAT_EQ(held.y, hold.y);
    b2Vec2 offset = vec(d["touchOffset"]);
    EXPECT_FLOAT_EQ(offset.x, hold.x - 700 / PTM_RATIO);
    EXPECT_FLOAT_EQ(offset.y, hold.y - 500 / PTM_RATIO);

    run("move 710 505");
    d = play.dump();
    const b2Vec2 target = vec(d["mouseJoint"]["target"]);
    EXPECT_FLOAT_EQ(target.x, hold.x + kGain * 10 / PTM_RATIO);
    EXPECT_FLOAT_EQ(target.y, hold.y + kGain * 5 / PTM_RATIO);

    // The joint pulls the bat's point that lay ahead of it when the touch began (far from the
    // bat itself) towards the target: within a few frames the bat moves along the target's
    // way, as far as the batsman's arms let it.
    const b2Vec2 batBefore = layer->batBody->GetPosition();
    b2Vec2 way = target - hold;
    const float travel = way.Normalize();
    play.frames(12);
    d = play.dump();
    const b2Vec2 moved = b2Vec2(d["bat"]["x"].get<float>(), d["bat"]["y"].get<float>()) - batBefore;
    EXPECT_GT(b2Dot(moved, way), 0.5f * travel)
        << "the bat moved (" << moved.x << ", " << moved.y << ") m in 12 frames";

    run("up 710 505");
    d = play.dump();
    EXPECT_TRUE(d["mouseJoint"].is_null());
    EXPECT_EQ(vec(d["touchOffset"]), b2Vec2(0, 0));
}

TEST_F(TouchTest, OnlyTheFirstTouchOfTheListCounts) {
    play.startGame();
    run("down 300 300");
    // A second finger rides along in the same event, listed after the first.
    engine::Touch first, second;
    first.id = 0;
    first.location = first.previousLocation = engine::Vec2(304, 300);
    first.startLocation = engine::Vec2(300, 300);
    second.id = 1;
    second.location = second.previousLocation = second.startLocation = engine::Vec2(900, 100);
    engine::Director::getInstance()->getEventDispatcher()->dispatchTouchesMoved({first, second});
    const b2Vec2 target = layer->mouseJoint->GetTarget() - layer->mouseTarget;
    EXPECT_FLOAT_EQ(target.x, kGain * 4 / PTM_RATIO);
    EXPECT_FLOAT_EQ(target.y, 0);
}

// A slow upward stroke swings the bat forward (counter-clockwise, the blade towards the bowler)
// from its first frames: it never turns back the wrong way first.
TEST_F(TouchTest, AnUpwardStrokeSwingsTheBatForwardWithoutTurningBackFirst) {
    leaveMenus();
    constexpr float kDegrees = 57.29578f;
    const float start = layer->batBody->GetAngle() * kDegrees;
    float least = start;
    run("down 700 300");
    for (int k = 1; k <= 30; ++k) {
        run("move 700 " + std::to_string(300 + 2 * k));
        play.frames(1);
        least = std::min(least, layer->batBody->GetAngle() * kDegrees);
    }
    play.frames(20);
    EXPECT_LT(start - least, 1.0f) << "the bat turned back first";
    EXPECT_GT(layer->batBody->GetAngle() * kDegrees - start, 45.0f) << "the bat swung forward";
    run("up 700 360");
}

// A touch end that stops early leaves the drag as it was: while the game is paused, and
// while the achievements list is open (the end only closes the list).
TEST_F(TouchTest, TouchEndsThatLeaveTheDragInPlace) {
    struct Case {
        const char* name;
        std::function<void()> hold, release;
    };
    play.startGame();
    const Case cases[] = {
        {"paused", [&] { layer->goPauseButton(nullptr); },
         [&] {
             layer->resumeGame(nullptr);
             play.frames(playtest::kSlideFrames);
         }},
        {"achievements open", [&] { layer->achievementTableShown = true; },
         [&] { layer->achievementTableShown = false; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        run("down 700 500");
        ASSERT_NE(layer->mouseJoint, nullptr);
        const b2Vec2 offset = layer->touchOffset;
        ASSERT_NE(offset, b2Vec2(0, 0));
        c.hold();
        run("up 700 500");
        EXPECT_NE(layer->mouseJoint, nullptr);
        EXPECT_EQ(layer->touchOffset, offset);
        // The next touch's end, with the game running, lets go.
        c.release();
        run("down 700 500");
        run("up 700 500");
        EXPECT_EQ(layer->mouseJoint, nullptr);
        EXPECT_EQ(layer->touchOffset, b2Vec2(0, 0));
    }
}

// After a rewarded video has saved the wicket the game waits paused behind "NOT OUT! Tap to
// continue": the touch's begin does nothing, its end resumes the play.
TEST_F(TouchTest, ASavedWicketResumesOnTheNextTouchEnd) {
    // A play of 11 runs, a ball on the stumps, the continue video asked for and watched.
    play.startPlay();
    layer->innings.runs = 11;
    layer->framesToNextBall = playtest::kNoDelivery;
    MyBall* ball = play.ballAt(BALL_PLAIN, 0, 0);
    const engine::Rect box = layer->stumpMiddle->getBoundingBox();
    Play::place(ball, box.getMidX(), box.getMidY());
    play.frames(1);
    ASSERT_EQ(layer->playState(), PlayState::Offered);
    run("hostset isVideoAvailable true");
    layer->ShowVideoAd(nullptr);
    run("host onIncentVideoPlayed");
    play.frames(13);
    ASSERT_EQ(layer->playState(), PlayState::Saved);
    ASSERT_TRUE(layer->gamePaused);

    run("down 600 300");
    EXPECT_EQ(layer->mouseJoint, nullptr);
    EXPECT_NE(layer->playLayer->getChildByTag(kTapPromptTag), nullptr);
    run("up 600 300");
    EXPECT_FALSE(layer->gamePaused);
    EXPECT_FALSE(layer->wicketSaved);
    EXPECT_EQ(layer->playLayer->getChildByTag(kTapPromptTag), nullptr);
    EXPECT_EQ(layer->playState(), PlayState::Playing);
    EXPECT_EQ(layer->mouseJoint, nullptr);
    EXPECT_EQ(layer->touchOffset, b2Vec2(0, 0));
}

TEST_F(TouchTest, NoDragWhilePaused) {
    // Under the main menu the game is paused: touches neither start a play nor drag.
    ASSERT_TRUE(layer->gamePaused);
    run("down 700 500");
    run("move 760 540");
    nlohmann::json d = play.dump();
    EXPECT_FALSE(d["playStarted"].get<bool>());
    EXPECT_TRUE(d["mouseJoint"].is_null());
    run("up 760 540");
    EXPECT_TRUE(play.dump()["mouseJoint"].is_null());
}

// An overlay waits for a tap: a touch that ends less than 10 points from where it began (or,
// once it has wandered, from the bottom-left corner) hides the prompt; any other shows it.
TEST_F(TouchTest, TapToleranceOfTheOverlays) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        engine::Vec2 touchStartAfterMoves;
        bool tap;
    };
    const Case cases[] = {
        {"a still tap", {"down 500 300", "up 500 300"}, {500, 300}, true},
        {"moved exactly 10 points keeps the start",
         {"down 500 300", "move 510 300", "up 509 300"},
         {500, 300},
         true},
        {"ending exactly 10 points away is not a tap",
         {"down 500 300", "move 506 308", "up 506 308"},
         {500, 300},
         false},
        {"moved more than 10 points forgets the start",
         {"down 500 300", "move 510.5 300", "up 500 300"},
         {0, 0},
         false},
        {"wandered far and ended near the bottom-left corner",
         {"down 500 300", "move 700 400", "up 6 7"},
         {0, 0},
         true},
    };
    tutorial();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Node* prompt = engine::Node::create();
        layer->playLayer->addChild(prompt, 0, kTapPromptTag);
        prompt->setVisible(!c.tap);  // so that either outcome changes it
        for (size_t i = 0; i + 1 < c.lines.size(); ++i) run(c.lines[i]);
        nlohmann::json d = play.dump();
        EXPECT_EQ(d["touchStart"][0].get<float>(), c.touchStartAfterMoves.x);
        EXPECT_EQ(d["touchStart"][1].get<float>(), c.touchStartAfterMoves.y);
        run(c.lines.back());
        EXPECT_EQ(prompt->isVisible(), !c.tap);
        EXPECT_TRUE(layer->overlayShown) << "only the help and the energy panel close overlays";
        layer->playLayer->removeChild(prompt);
    }
}

TEST_F(TouchTest, TapOnTheHelpPictureIsReportedAndADragUnderAnOverlayStays) {
    tutorial();
    ASSERT_FALSE(layer->gamePaused) << "the tutorial steps run unpaused";
    layer->helpStep = 2;  // the help picture's step
    play.hostCalls();

    // A drag while the overlay waits: the joint is made by the first move and moves the bat.
    run("down 500 300");
    EXPECT_EQ(layer->mouseJoint, nullptr);
    run("move 540 300");
    ASSERT_NE(layer->mouseJoint, nullptr);
    const b2Vec2 first = layer->mouseTarget;
    EXPECT_FLOAT_EQ(first.x, 540 / PTM_RATIO);
    run("move 550 300");
    EXPECT_FLOAT_EQ(layer->mouseJoint->GetTarget().x, first.x + kGain * 10 / PTM_RATIO);
    run("up 550 300");
    EXPECT_EQ(layer->mouseJoint, nullptr) << "a touch that is not a tap ends the drag";

    run("down 500 300");
    run("move 505 300");
    ASSERT_NE(layer->mouseJoint, nullptr);
    run("up 505 300");
    EXPECT_NE(layer->mouseJoint, nullptr) << "a tap leaves the drag joint of its move in place";
    const nlohmann::json expected = nlohmann::json::array({nlohmann::json::array(
        {"LogFlurryEventParamString", "Tutorial invoke", "Action performed", "tap to continue"})});
    EXPECT_EQ(play.hostCalls(), expected);
}

TEST_F(TouchTest, SideStepButtonsMoveTheWholeRigAndNeverDrag) {
    leaveMenus();
    const engine::Vec2 left = buttonCentre(layer->slideLeft);
    const engine::Vec2 right = buttonCentre(layer->slideRight);
    ASSERT_FLOAT_EQ(layer->trolleyBody->GetPosition().x, kStartX);

    run("tap " + at(left.x, left.y));
    EXPECT_FLOAT_EQ(layer->trolleyBody->GetPosition().x, kStartX) << "he starts at the left limit";

    // One step: every body of the rig moves 0.2 m right, nothing else changes.
    run("down " + at(right.x, right.y));
    run("frames 1");
    std::vector<b2Vec2> before;
    std::vector<float> angles;
    for (b2Body* b : rigBodies()) {
        before.push_back(b->GetPosition());
        angles.push_back(b->GetAngle());
    }
    run("up " + at(right.x, right.y));
    std::vector<b2Body*> bodies = rigBodies();
    for (size_t i = 0; i < bodies.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(bodies[i]->GetPosition().x, before[i].x + kStep);
        EXPECT_EQ(bodies[i]->GetPosition().y, before[i].y);
        EXPECT_EQ(bodies[i]->GetAngle(), angles[i]);
    }
    nlohmann::json d = play.dump();
    EXPECT_FALSE(d["playStarted"].get<bool>()) << "the button took the touch";
    EXPECT_TRUE(d["mouseJoint"].is_null());

    // Steps go on while x is below the limit, so the last one lands one step beyond it.
    for (int i = 0; i < 30; ++i) run("tap " + at(right.x, right.y));
    const float last = layer->trolleyBody->GetPosition().x;
    EXPECT_NEAR(last, kStartX + 16 * kStep, 1e-4);
    EXPECT_GT(last, kRightLimit);
    EXPECT_NEAR(play.dump()["trolleyX"].get<float>(), 7.1f, 0.01f);

    // Pressed and released between two ticks: one step back.
    run("down " + at(left.x, left.y));
    run("up " + at(left.x, left.y));
    EXPECT_NEAR(layer->trolleyBody->GetPosition().x, last - kStep, 1e-4);
}

TEST_F(TouchTest, AHeldButtonStepsOncePerTick) {
    play.startGame();
    const engine::Vec2 right = buttonCentre(layer->slideRight);
    run("down " + at(right.x, right.y));
    ASSERT_TRUE(layer->slideRight->isSelected());
    play.frames(5);
    EXPECT_NEAR(layer->trolleyBody->GetPosition().x, kStartX + 5 * kStep, 1e-4);
    // Released inside the button: its own call-back adds one step.
    run("up " + at(right.x, right.y));
    EXPECT_NEAR(layer->trolleyBody->GetPosition().x, kStartX + 6 * kStep, 1e-4);
    play.frames(3);
    EXPECT_NEAR(layer->trolleyBody->GetPosition().x, kStartX + 6 * kStep, 1e-4);
}

}  // namespace
