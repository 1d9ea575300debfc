// The first-play tutorial, from a first start of the application: the play button, the two
// practice shots played by real drags of the bat onto the demo ball, the help picture tapped
// away, "Tap to Start" and the play after it. Also the back key at every step and wait, and
// completion only by the tap.
#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include <functional>
#include <memory>
#include <set>
#include <string>

#include "GameLayer.h"
#include "GameManager.h"
#include "NodeTags.h"
#include "desktop/Session.h"
#include "support/GameTestSupport.h"

namespace {

using nlohmann::json;

constexpr int kSlideFrames = 31;
// tickOne comes 1.2 s after a hit.
constexpr int kWaitFrames = 73;
// Drags that swing the bat onto the demo ball of each step (sideways, then up); the bat meets
// the ball within kSwingFrames of the finger lifting.
const char* const kSidewaysShot = "drag 500 200 600 210 8";
const char* const kUpwardShot = "drag 500 150 540 300 8";
constexpr int kSwingFrames = 12;
constexpr int kSideStepMenuTag = SIDE_STEP_MENU_TAG;
constexpr int kTapPromptTag = TAP_PROMPT_TAG;

// A first start of the application (nothing in the settings store), up to its main menu.
class FirstStart {
  public:
    FirstStart() {
        gametest::useUtc();
        start();
    }
    // Starts the application (again) on the same data folder.
    void start() {
        session.reset();
        session = std::make_unique<desktop::Session>(gametest::options(dir.path()));
        layer = gametest::toGame(*session);
        EXPECT_NE(layer, nullptr);
        session->runFrames(kSlideFrames);
        session->dump();
    }

    void run(const std::string& line) { gametest::run(*session, line); }
    void frames(int n) { session->runFrames(n); }
    json dump() { return session->dump(); }
    json help() { return dump()["help"]; }
    void tap(const engine::Node* button) {
        const engine::Size size = button->getContentSize();
        const engine::Vec2 at =
            button->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
        run("tap " + std::to_string(at.x) + " " + std::to_string(at.y));
    }
    void pressPlay() {
        tap(layer->playButton);
        frames(kSlideFrames);
    }
    bool sideStepsShown() { return layer->playLayer->getChildByTag(kSideStepMenuTag)->isVisible(); }
    std::string prompt() {
        const json node = dump()["nodes"][std::to_string(kTapPromptTag)];
        return node.is_null() ? "" : node["text"].get<std::string>();
    }
    void sideways() {
        run(kSidewaysShot);
        frames(kSwingFrames);
    }
    void upward() {
        run(kUpwardShot);
        frames(kSwingFrames);
    }
    // Through the two shots to the help picture.
    void toPicture() {
        pressPlay();
        sideways();
        frames(kWaitFrames);
        upward();
        frames(kWaitFrames);
    }

    gametest::TempDir dir;
    std::unique_ptr<desktop::Session> session;
    GameLayer* layer = nullptr;
};

class Tutorial : public ::testing::Test, public FirstStart {};

TEST_F(Tutorial, LeadsAFirstPlayThroughTwoShotsAndThePictureToTapToStart) {
    pressPlay();
    json h = help();
    EXPECT_EQ(h["helpStep"], 0);
    EXPECT_TRUE(h["demoBall"]);
    EXPECT_TRUE(h["demoBallBody"]);
    EXPECT_TRUE(h["hand"]);
    EXPECT_TRUE(h["arrow"]);
    EXPECT_FALSE(h["helpPicture"]);
    EXPECT_TRUE(h["overlayShown"]);
    EXPECT_FALSE(layer->helpBallBody->IsEnabled()) << "the demo ball hangs still";
    EXPECT_FALSE(sideStepsShown());
    EXPECT_FALSE(layer->pauseButton->isVisible());
    EXPECT_FALSE(layer->soundButton->isVisible());
    EXPECT_FALSE(layer->musicButton->isVisible());
    EXPECT_EQ(layer->currentPopup, POPUP_NONE);
    EXPECT_EQ(layer->playState(), PlayState::Tutorial);
    EXPECT_TRUE(layer->isPlayRunning());
    // The hand shows the swipe for as long as it takes: no time-out, no delivery.
    frames(600);
    EXPECT_EQ(help()["helpStep"], 0);
    EXPECT_TRUE(dump()["balls"].empty());

    sideways();
    const json hit = dump();
    h = hit["help"];
    EXPECT_EQ(h["helpStep"], 1);
    EXPECT_FALSE(h["hand"]);
    EXPECT_FALSE(h["arrow"]);
    EXPECT_TRUE(h["tickOne"]);
    EXPECT_EQ(layer->innings.runs, 4);
    EXPECT_EQ(hit["hostCalls"],
              json::array({json::array({"LogFlurryEventParamString", "Tutorial invoke",
                                        "Action performed", "Swipe side"})}));

    frames(kWaitFrames);
    h = help();
    EXPECT_TRUE(h["demoBall"]);
    EXPECT_TRUE(h["hand"]);
    EXPECT_FLOAT_EQ(layer->playLayer->getChildByTag(HELP_ARROW_TAG)->getRotation(), -40);
    EXPECT_EQ(dump()["scoreBoard"]["runs"], "4");

    upward();
    EXPECT_EQ(help()["helpStep"], 2);
    EXPECT_EQ(layer->innings.runs, 10);
    frames(kWaitFrames);
    h = help();
    EXPECT_TRUE(h["helpPicture"]);
    EXPECT_FALSE(h["demoBall"]);
    EXPECT_FALSE(h["demoBallBody"]);
    EXPECT_EQ(dump()["scoreBoard"]["runs"], "10");
    EXPECT_FALSE(h["helpShownToday"]);

    // A drag over the picture leaves it up; a tap takes it away for good.
    run("drag 300 300 500 320 10");
    EXPECT_TRUE(help()["helpPicture"]);
    EXPECT_EQ(gametest::store().getIntegerForKey(settings::HELP_SHOWN.name, -1), 0);
    dump();
    run("tap 568 320");
    const json d = dump();
    EXPECT_FALSE(d["help"]["helpPicture"]);
    EXPECT_FALSE(d["help"]["overlayShown"]);
    EXPECT_TRUE(d["help"]["helpShownToday"]);
    EXPECT_EQ(gametest::store().getIntegerForKey(settings::HELP_SHOWN.name, -1), 1);
    EXPECT_EQ(d["nodes"][std::to_string(kTapPromptTag)]["text"], "Tap to Start");
    EXPECT_EQ(d["hostCalls"],
              json::array({json::array({"LogFlurryEventParamString", "Tutorial invoke",
                                        "Action performed", "tap to continue"})}));
    EXPECT_TRUE(sideStepsShown());
    EXPECT_TRUE(layer->pauseButton->isVisible());
    EXPECT_TRUE(layer->soundButton->isVisible());
    EXPECT_TRUE(d["nodes"]["2131"]["visible"]) << "the zone boards";

    // The play's first touch: it begins with the practice runs and no balls.
    run("tap 700 420");
    EXPECT_TRUE(layer->playStarted);
    EXPECT_EQ(prompt(), "");
    EXPECT_EQ(layer->innings.runs, 10);
    EXPECT_EQ(layer->innings.balls, 0);
    frames(61);
    EXPECT_EQ(layer->innings.balls, 1) << "deliveries begin";
}

TEST_F(Tutorial, OneStepPerHitWhileTheBatStaysOnTheBall) {
    pressPlay();
    run("down 500 200");
    for (int i = 1; i <= 16; ++i) {
        run("move " + std::to_string(500 + 6 * i) + " 200");
        frames(1);
    }
    EXPECT_EQ(help()["helpStep"], 1);
    EXPECT_EQ(layer->innings.runs, 4);
    frames(30);
    run("up 596 200");
    EXPECT_EQ(help()["helpStep"], 1);
}

TEST_F(Tutorial, ATapDuringAShotStepDoesNothing) {
    pressPlay();
    run("tap 700 420");
    const json h = help();
    EXPECT_EQ(h["helpStep"], 0);
    EXPECT_TRUE(h["hand"]);
    EXPECT_FALSE(layer->playStarted);
}

// A keyboard's Enter or Space is the tap where a tap is asked for (the picture, then "Tap to
// Start"), and nothing during a shot step, where a swipe is.
TEST_F(Tutorial, EnterOrSpaceTapsThePictureAndThePromptButNotAShot) {
    pressPlay();
    run("key space");
    EXPECT_EQ(help()["helpStep"], 0);
    EXPECT_TRUE(help()["hand"]);
    sideways();
    frames(kWaitFrames);
    upward();
    frames(kWaitFrames);
    ASSERT_TRUE(help()["helpPicture"]);
    run("key enter");
    EXPECT_FALSE(help()["helpPicture"]);
    EXPECT_EQ(prompt(), "Tap to Start");
    run("key space");
    EXPECT_TRUE(layer->playStarted);
}

TEST_F(Tutorial, BackKeyAtAnyStepOrWaitLeavesItAndTheNextStartRunsItAgain) {
    struct Case {
        const char* name;
        std::function<void(FirstStart&)> to;
    };
    const Case cases[] = {
        {"step 0", [](FirstStart&) {}},
        {"wait 1", [](FirstStart& t) { t.sideways(); }},
        {"step 1",
         [](FirstStart& t) {
             t.sideways();
             t.frames(kWaitFrames);
         }},
        {"wait 2",
         [](FirstStart& t) {
             t.sideways();
             t.frames(kWaitFrames);
             t.upward();
         }},
        {"step 2",
         [](FirstStart& t) {
             t.sideways();
             t.frames(kWaitFrames);
             t.upward();
             t.frames(kWaitFrames);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FirstStart t;
        t.pressPlay();
        c.to(t);
        t.run("key back");
        GameLayer* layer = t.layer;
        const json h = t.help();
        EXPECT_EQ(layer->currentPopup, POPUP_PAUSE);
        for (const char* piece : {"demoBall", "demoBallBody", "hand", "arrow", "helpPicture",
                                  "tickOne", "overlayShown", "helpShownToday"})
            EXPECT_FALSE(h[piece]) << piece;
        EXPECT_EQ(layer->innings.balls, 0);
        EXPECT_EQ(gametest::store().getIntegerForKey(settings::HELP_SHOWN.name, -1), 0);
        // The pause popup shows without the sound and music buttons the tutorial hid.
        EXPECT_FALSE(layer->soundButton->isVisible());
        EXPECT_FALSE(layer->musicButton->isVisible());
        t.frames(kWaitFrames);
        EXPECT_EQ(t.help()["helpStep"], t.layer->helpStep) << "no late tickOne";
        EXPECT_FALSE(t.help()["demoBall"]);

        // Resume: the tutorial again from its first step, the runs from 0.
        t.tap(layer->resumeButton);
        t.frames(kSlideFrames);
        const json again = t.help();
        EXPECT_EQ(again["helpStep"], 0);
        EXPECT_TRUE(again["hand"]);
        EXPECT_TRUE(again["demoBall"]);
        EXPECT_EQ(layer->innings.runs, 0);
    }
}

TEST_F(Tutorial, CompletedOnceEveryLaterStartGoesStraightToTapToContinue) {
    toPicture();
    run("tap 568 320");
    run("tap 700 420");
    run("key back");
    ASSERT_EQ(layer->currentPopup, POPUP_PAUSE);
    frames(kSlideFrames);
    tap(layer->resumeButton);
    frames(kSlideFrames);
    EXPECT_FALSE(help()["hand"]);
    EXPECT_EQ(prompt(), "Tap to Continue");

    // And after a restart of the application.
    start();
    EXPECT_TRUE(help()["helpShownToday"]);
    pressPlay();
    EXPECT_FALSE(help()["hand"]);
    EXPECT_EQ(prompt(), "Tap to Continue");
}

TEST_F(Tutorial, LeftBeforeTheTapTheApplicationRunsItAgainNextTime) {
    toPicture();
    start();
    EXPECT_FALSE(help()["helpShownToday"]);
    pressPlay();
    EXPECT_TRUE(help()["hand"]);
}

// Every body of the world moves a picture that is still on the play container (or none): a
// body left naming a picture taken away would move freed memory at the next step. Asked at
// each way in and out of a practice step, and over a step built while another's demo ball is
// still there, which replaces that ball whole.
TEST_F(Tutorial, EveryBodyMovesAPictureStillOnScreenWhereverAStepIsLeft) {
    auto picturesOnScreen = [](GameLayer* layer) {
        std::set<uintptr_t> children;
        for (engine::Node* child : layer->playLayer->getChildren())
            children.insert(reinterpret_cast<uintptr_t>(child));
        int strays = 0;
        for (b2Body* b = layer->world->GetBodyList(); b; b = b->GetNext()) {
            const uintptr_t picture = b->GetUserData().pointer;
            if (picture && !children.count(picture)) ++strays;
        }
        return strays;
    };
    auto demoBalls = [](GameLayer* layer) {
        int n = 0;
        for (engine::Node* child : layer->playLayer->getChildren())
            n += child->getTag() == HELP_BALL_TAG;
        return n;
    };
    struct Case {
        const char* name;
        std::function<void(FirstStart&)> to;
    };
    const Case cases[] = {
        {"the back key at step 0", [](FirstStart& t) { t.run("key back"); }},
        {"the back key while a hit waits",
         [](FirstStart& t) {
             t.sideways();
             t.run("key back");
         }},
        {"a hit's wait over",
         [](FirstStart& t) {
             t.sideways();
             t.frames(kWaitFrames);
         }},
        {"a step built over the last one's ball, then the back key",
         [](FirstStart& t) {
             t.layer->buildHelpStep(1);
             EXPECT_EQ(t.dump()["help"]["demoBall"], true);
             t.run("key back");
         }},
        {"a step built over the last one's ball, then played",
         [](FirstStart& t) {
             t.layer->buildHelpStep(1);
             t.sideways();
             t.frames(kWaitFrames);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FirstStart t;
        t.pressPlay();
        ASSERT_EQ(demoBalls(t.layer), 1);
        c.to(t);
        EXPECT_LE(demoBalls(t.layer), 1);
        EXPECT_EQ(demoBalls(t.layer) == 1, t.layer->helpBallBody != nullptr);
        EXPECT_EQ(picturesOnScreen(t.layer), 0);
        t.frames(kWaitFrames);
        EXPECT_EQ(picturesOnScreen(t.layer), 0);
    }
}

}  // namespace
