// The road from a popup into play, driven by taps at the buttons' places: the press charges
// the energy, the menus slide out for 0.5 s, "Tap to Continue" waits for the play's first
// touch, and the first ball comes 60 frames after it. Also the energy gate at the end of the
// slide, pause with resume and restart, and the back key in each of its nine cases.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "EnergyGame.h"
#include "NodeTags.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "support/MenusGame.h"
#include "support/ParamNames.h"

namespace {

using menutest::Game;
using menutest::json;
using menutest::kSlideFrames;

TEST(PlayFlow, PlaySlidesTheMenusOutThenWaitsForTheFirstTouchThenBowlsSixtyFramesLater) {
    Game g;
    GameLayer* layer = g.layer;
    ASSERT_EQ(layer->currentPopup, POPUP_MAIN_MENU);
    ASSERT_TRUE(layer->playButton->isVisible());

    g.pressPlay();
    // Paid at the press; the popup stays open while the menus leave.
    EXPECT_DOUBLE_EQ(g.gm()->currentFuel, 95);
    EXPECT_EQ(g.gm()->fuelTime, double(g.gm()->GetSystemTimeinMins()));
    EXPECT_TRUE(layer->newGameRequested);
    EXPECT_EQ(layer->currentPopup, POPUP_MAIN_MENU);
    EXPECT_TRUE(layer->gamePaused);
    EXPECT_FALSE(layer->isScheduled(&GameLayer::SetSpriteAsPerBodyPosition))
        << "the tick drives the physics from the press on";
    const json pressed = g.dump();
    EXPECT_EQ(
        Game::calls(pressed["hostCalls"], "LogFlurryEventParam"),
        (std::vector<json>{{"LogFlurryEventParam", "Play_Start", "Current_high_score", 0},
                           {"LogFlurryEventParam", "Play_Start", "Current_energy_level", 100}}));
    EXPECT_EQ(Game::calls(pressed["hostCalls"], "LogFlurryEvent"),
              (std::vector<json>{{"LogFlurryEvent", "Action_Play"}}));

    g.frames(kSlideFrames - 1);
    EXPECT_EQ(layer->currentPopup, POPUP_MAIN_MENU) << "still sliding";
    EXPECT_FALSE(g.promptShown());
    g.frames(1);
    EXPECT_EQ(layer->currentPopup, POPUP_NONE);
    EXPECT_FALSE(layer->gamePaused);
    EXPECT_FALSE(layer->newGameRequested);
    EXPECT_TRUE(g.promptShown());
    EXPECT_EQ(layer->playState(), PlayState::Waiting);
    EXPECT_TRUE(layer->pauseButton->isVisible());
    EXPECT_TRUE(layer->scoreBoardLayer->isVisible());
    EXPECT_TRUE(layer->stumpMiddle->isVisible()) << "the batsman and his stumps are shown";
    EXPECT_EQ(layer->topMenuLayer->getPosition(), engine::Vec2(1136 / 2, 3 * 640 / 2));
    EXPECT_EQ(g.dump()["music"], "ingame sound.ogg");

    // Nothing is bowled until the play's first touch.
    g.frames(120);
    EXPECT_TRUE(layer->balls.empty());
    g.tapField();
    EXPECT_FALSE(g.promptShown());
    EXPECT_TRUE(layer->playStarted);
    int frames = 1;  // the tap's own frame
    while (layer->innings.balls == 0 && frames < 200) {
        g.frames(1);
        ++frames;
    }
    EXPECT_EQ(frames, 60);
}

TEST(PlayFlow, PlayPressedTwiceWhileTheMenusLeaveChargesOnce) {
    Game g;
    g.pressPlay();
    g.pressPlay();  // the button is still passing under the finger
    EXPECT_DOUBLE_EQ(g.gm()->currentFuel, 95);
    g.frames(kSlideFrames);
    EXPECT_EQ(g.layer->currentPopup, POPUP_NONE);
    EXPECT_DOUBLE_EQ(g.gm()->currentFuel, 95);
    int prompts = 0;
    for (engine::Node* child : g.layer->playLayer->getChildren())
        prompts += child->getTag() == menutest::kTapPromptTag;
    EXPECT_EQ(prompts, 1);
}

// Play and restart alike: the charge leaves what is left for the next play; the gate after the
// slide lets a paid play through whatever is left, and refuses an unpaid one, which brings up
// the out-of-energy panel; closing it leaves the game on its main menu.
TEST(PlayFlow, EnergyAtThePressDecidesWhetherThePlayStarts) {
    struct Case {
        const char* name;
        double fuel;
        double fuelAfter;
        bool starts;
    };
    const Case cases[] = {
        {"plenty", 50, 45, true},
        {"exactly one cost", 5, 0, true},
        {"more than one cost, less than two", 7.5, 2.5, true},
        {"less than one cost", 4, 4, false},
    };
    // The play button on the main menu, and restart on the pause popup of a running play.
    const bool restartPresses[] = {false, true};
    for (const Case& c : cases) {
        for (bool restart : restartPresses) {
            SCOPED_TRACE(std::string(c.name) + (restart ? ", restart" : ", play"));
            Game g;
            if (restart) {
                g.startPlay();
                g.tap(g.layer->pauseButton);
                g.settle();
            }
            g.gm()->currentFuel = c.fuel;
            g.tap(restart ? g.layer->restartButton : g.layer->playButton);
            EXPECT_DOUBLE_EQ(g.gm()->currentFuel, c.fuelAfter);
            EXPECT_TRUE(g.layer->newGameRequested);
            g.frames(kSlideFrames);
            EXPECT_FALSE(g.layer->paidPlayStarting);
            if (c.starts) {
                EXPECT_FALSE(g.layer->newGameRequested);
                EXPECT_EQ(g.layer->currentPopup, POPUP_NONE);
                EXPECT_TRUE(g.promptShown());
            } else {
                EXPECT_TRUE(g.layer->outOfEnergyShown);
                EXPECT_FALSE(g.promptShown());
                g.tapField();
                EXPECT_FALSE(g.layer->newGameRequested);
                EXPECT_EQ(g.layer->currentPopup, POPUP_MAIN_MENU);
                g.settle();
                EXPECT_EQ(g.layer->topMenuLayer->getPosition(), engine::Vec2(1136 / 2, 640 / 2))
                    << "the menu is back";
                EXPECT_TRUE(g.layer->playButton->isVisible());
                EXPECT_FALSE(g.layer->restartButton->isVisible());
            }
        }
    }
}

TEST(PlayFlow, PauseKeepsTheRunsAndBallsAndResumeGoesOnRestartClearsThem) {
    Game g;
    GameLayer* layer = g.layer;
    g.startPlay();
    while (layer->innings.balls < 2) g.frames(1);
    layer->innings.runs = 12;
    layer->updateScorePanel();  // as a scoring ball does
    const size_t live = layer->balls.size();
    ASSERT_GT(live, 0u);

    g.tap(layer->pauseButton);
    EXPECT_EQ(layer->currentPopup, POPUP_PAUSE);
    EXPECT_TRUE(layer->gamePaused);
    EXPECT_EQ(g.dump()["music"], "menu_music.ogg");
    g.settle();
    EXPECT_FALSE(layer->playButton->isVisible());
    EXPECT_TRUE(layer->resumeButton->isVisible());
    EXPECT_TRUE(layer->restartButton->isVisible());
    EXPECT_EQ(layer->runsLabel->getString(), "12");
    const b2Vec2 frozen = layer->balls[0]->body->GetPosition();
    g.frames(30);
    EXPECT_EQ(layer->balls[0]->body->GetPosition(), frozen) << "nothing moves while paused";

    g.tap(layer->resumeButton);
    EXPECT_DOUBLE_EQ(g.gm()->currentFuel, 95) << "resuming costs nothing";
    g.frames(kSlideFrames);
    EXPECT_EQ(layer->currentPopup, POPUP_NONE);
    EXPECT_FALSE(layer->gamePaused);
    EXPECT_EQ(layer->innings.runs, 12);
    EXPECT_EQ(layer->innings.balls, 2);
    EXPECT_EQ(layer->balls.size(), live);
    EXPECT_EQ(layer->currentRunsLabel->getString(), "12");

    g.tap(layer->pauseButton);
    g.settle();
    g.tap(layer->restartButton);
    EXPECT_DOUBLE_EQ(g.gm()->currentFuel, 90) << "a restart is a new play";
    EXPECT_EQ(layer->innings.runs, 0);
    EXPECT_EQ(layer->innings.balls, 0);
    EXPECT_TRUE(layer->balls.empty());
    g.frames(kSlideFrames);
    EXPECT_EQ(layer->currentPopup, POPUP_NONE);
    EXPECT_TRUE(g.promptShown());
    EXPECT_TRUE(layer->scoreBoardLayer->isVisible());
    EXPECT_EQ(layer->currentRunsLabel->getString(), "0") << "the board's runs are the new innings'";
}

// Between the wicket and its out popup neither the pause button nor a return to the
// foreground pauses: the out popup still opens
// 0.7 s after the wicket and the innings ends.
TEST(PlayFlow, PauseWhileTheOutPopupIsOnItsWayIsIgnored) {
    Game g;
    GameLayer* layer = g.layer;
    g.startPlay();
    layer->innings.runs = 3;
    g.ballOnStumps();
    g.frames(1);
    ASSERT_TRUE(layer->isScheduled(&GameLayer::CallPopup));
    g.tap(layer->pauseButton);
    EXPECT_EQ(layer->currentPopup, POPUP_NONE);
    g.run("background");
    g.run("foreground");
    EXPECT_EQ(layer->currentPopup, POPUP_NONE);
    g.frames(45);
    EXPECT_EQ(layer->currentPopup, POPUP_OUT);
    EXPECT_EQ(layer->runsLabel->getString(), "3");
}

// With the stumps down the pause button does nothing until the out popup, after its
// interstitial, or the continue prompt and its "NOT OUT" wait have had their say; their own
// ways out still lead on, and pause works again once play runs.
TEST(PlayFlow, PauseWaitsWhileTheStumpsAreDown) {
    struct Case {
        const char* name;
        std::vector<std::string> prime;
        std::function<void(Game&)> stumpsDown;
        // The state's own way out.
        std::function<void(Game&)> leave;
        POPUP_SCREEN_IDS popupAfter;
    };
    auto playing = [](Game& g) {
        g.startPlay();
        g.layer->innings.runs = 14;
    };
    const Case cases[] = {
        {"an interstitial before the out popup",
         {"hostset isInterstitialAdAvailable true", "store int SaveMeCount 0"},
         [&](Game& g) {
             // The first wicket never waits for one; the next does.
             g.startPlay();
             g.wicketToOutPopup();
             g.settle();
             playing(g);
             g.wicketToOutPopup();
             ASSERT_FALSE(g.layer->interstitialDue) << "the interstitial is asked for";
         },
         [](Game& g) {
             g.back();  // as the pause button, which still does nothing
             EXPECT_EQ(g.layer->currentPopup, POPUP_NONE);
             g.run("host onInterstitialAdClosed");
         },
         POPUP_OUT},
        {"the continue prompt",
         {},
         [&](Game& g) {
             g.startPlay();
             energytest::stumpsHit(g, 14);
             ASSERT_EQ(g.layer->playState(), PlayState::Offered);
         },
         [](Game& g) {
             g.back();  // declines: the wicket falls
             g.frames(45);
         },
         POPUP_OUT},
        {"the NOT OUT wait",
         {},
         [&](Game& g) {
             energytest::savedWicket(g, 14);
             ASSERT_EQ(g.layer->playState(), PlayState::Saved);
         },
         [](Game& g) {
             g.tapField();
             g.tap(g.layer->pauseButton);
         },
         POPUP_PAUSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Game g(c.prime);
        c.stumpsDown(g);
        if (::testing::Test::HasFatalFailure()) return;
        ASSERT_TRUE(g.layer->pauseButton->isVisible());
        g.tap(g.layer->pauseButton);
        EXPECT_EQ(g.layer->currentPopup, POPUP_NONE);
        EXPECT_EQ(g.dump()["music"], "ingame sound.ogg");
        c.leave(g);
        EXPECT_EQ(g.layer->currentPopup, c.popupAfter);
        EXPECT_EQ(g.layer->runsLabel->getString(), "14");
    }
}

// While the out popup waits for an advertisement, a return to the foreground does not pause
// and a tap is not the next play's first touch: the next play still waits for its own.
TEST(PlayFlow, TheWaitForTheAdvertisementNeitherPausesNorStartsTheNextPlay) {
    Game g({"hostset isInterstitialAdAvailable true"});
    GameLayer* layer = g.layer;
    g.startPlay();
    g.wicketToOutPopup();  // the first out popup never waits for one
    g.settle();
    g.startPlay();
    g.wicketToOutPopup();
    ASSERT_EQ(layer->currentPopup, POPUP_NONE) << "the out popup waits for the advertisement";
    g.run("background");
    g.run("foreground");
    EXPECT_EQ(layer->currentPopup, POPUP_NONE);
    g.tapField();
    EXPECT_FALSE(layer->playStarted);
    g.run("host onInterstitialAdClosed");
    EXPECT_EQ(layer->currentPopup, POPUP_OUT);
    g.settle();
    g.playToPrompt();
    g.frames(1 + 120);
    EXPECT_TRUE(g.promptShown());
    EXPECT_TRUE(layer->balls.empty()) << "no ball before the play's first touch";
}

// The window's host asks whether to quit when the back key is pressed on a popup; staying
// brings back the music the game stopped before asking.
TEST(PlayFlow, StayingAfterTheDesktopQuitPromptBringsTheMenuMusicBack) {
    Game g({"hostmode desktop"});
    g.back();
    EXPECT_TRUE(g.dump()["music"].is_null());
    std::function<engine::Label*(engine::Node*)> find = [&](engine::Node* n) -> engine::Label* {
        if (auto* label = dynamic_cast<engine::Label*>(n))
            if (label->getString() == "Stay") return label;
        for (engine::Node* child : n->getChildren())
            if (engine::Label* found = find(child)) return found;
        return nullptr;
    };
    g.frames(1);
    engine::Label* stay = find(engine::Director::getInstance()->getRunningScene());
    ASSERT_NE(stay, nullptr) << "the quit prompt is up";
    g.tap(stay);
    g.frames(2);
    EXPECT_EQ(g.dump()["music"], "menu_music.ogg");
    EXPECT_EQ(g.layer->currentPopup, POPUP_MAIN_MENU);
}

// ExitClicked takes the first of its nine cases that applies (the number that begins each
// case's name); each case sets its state up (through play where it can) and checks what the
// back key did.
struct BackKeyCase {
    const char* name;
    void (*setUp)(Game&);
    void (*check)(Game&, const json& calls);
};

void PrintTo(const BackKeyCase& c, std::ostream* out) {
    *out << c.name;
}

void noExitPrompt(const json& calls) {
    EXPECT_TRUE(Game::calls(calls, "showAd").empty());
}

const BackKeyCase BACK_KEY_CASES[] = {
    {"1_a_wicket_popup_is_on_its_way",
     [](Game& g) {
         g.startPlay();
         g.ballOnStumps();
         g.frames(1);
         ASSERT_TRUE(g.layer->isScheduled(&GameLayer::CallPopup));
     },
     [](Game& g, const json& calls) {
         noExitPrompt(calls);
         EXPECT_EQ(g.layer->currentPopup, POPUP_NONE);
         EXPECT_TRUE(g.layer->isScheduled(&GameLayer::CallPopup));
         g.frames(45);
         EXPECT_EQ(g.layer->currentPopup, POPUP_OUT);
     }},
    {"2_a_saved_wicket_waits_for_its_tap",
     [](Game& g) {
         energytest::savedWicket(g);
         ASSERT_EQ(g.layer->playState(), PlayState::Saved);
     },
     [](Game& g, const json& calls) {
         noExitPrompt(calls);
         EXPECT_FALSE(g.layer->wicketSaved);
         EXPECT_FALSE(g.layer->gamePaused);
         EXPECT_EQ(g.layer->playState(), PlayState::Playing);
         EXPECT_EQ(g.layer->playLayer->getChildByTag(menutest::kTapPromptTag), nullptr);
         EXPECT_EQ(g.layer->currentPopup, POPUP_NONE);
     }},
    {"3_a_paid_play_is_on_its_way_in", [](Game& g) { g.pressPlay(); },
     [](Game& g, const json& calls) {
         noExitPrompt(calls);
         EXPECT_EQ(g.dump()["music"], "menu_music.ogg");
         g.frames(kSlideFrames);
         EXPECT_EQ(g.layer->currentPopup, POPUP_NONE) << "the play starts";
     }},
    {"3_a_play_paid_with_little_energy_is_on_its_way_in",
     [](Game& g) {
         g.gm()->currentFuel = 6;
         g.pressPlay();
     },
     [](Game& g, const json& calls) {
         noExitPrompt(calls);
         g.frames(kSlideFrames);
         EXPECT_EQ(g.layer->currentPopup, POPUP_NONE);
     }},
    {"4_the_achievements_list_is_open",
     [](Game& g) {
         g.startPlay();
         g.layer->achievementTableShown = true;
     },
     [](Game& g, const json& calls) {
         noExitPrompt(calls);
         EXPECT_EQ(g.layer->currentPopup, POPUP_NONE) << "no pause";
     }},
    {"5_the_out_of_energy_panel_is_up",
     [](Game& g) {
         g.gm()->currentFuel = 4;
         g.playToPrompt();
         ASSERT_TRUE(g.layer->outOfEnergyShown);
     },
     [](Game& g, const json& calls) {
         noExitPrompt(calls);
         EXPECT_FALSE(g.layer->outOfEnergyShown);
         EXPECT_EQ(g.layer->playLayer->getChildByTag(FIRST_ENERGY_PANEL_TAG), nullptr);
         EXPECT_EQ(g.layer->currentPopup, POPUP_MAIN_MENU) << "no pause, no exit prompt";
     }},
    {"6_a_tutorial_step_is_up",
     [](Game& g) {
         // The first step (its hand, arrow and demo ball), with the rest a step may leave up.
         g.gm()->helpShownToday = false;
         g.playToPrompt();
         GameLayer* l = g.layer;
         ASSERT_EQ(l->playState(), PlayState::Tutorial);
         ASSERT_NE(l->helpBallBody, nullptr);
         for (int tag : {TAP_PROMPT_TAG, energy_panel::TITLE_TAG})
             l->playLayer->addChild(engine::Node::create(), 20, tag);
         l->helpNode = engine::Sprite::create("help.png");
         l->playLayer->addChild(l->helpNode, 100);
         l->schedule(&GameLayer::tickOne, 1.2f);
         l->innings.balls = 3;
     },
     [](Game& g, const json& calls) {
         noExitPrompt(calls);
         GameLayer* l = g.layer;
         for (int tag : {HELP_ARROW_TAG, HELP_HAND_TAG, HELP_BALL_TAG, TAP_PROMPT_TAG,
                         energy_panel::TITLE_TAG})
             EXPECT_EQ(l->playLayer->getChildByTag(tag), nullptr) << tag;
         EXPECT_EQ(l->helpNode, nullptr);
         EXPECT_EQ(l->helpBallBody, nullptr);
         EXPECT_FALSE(l->isScheduled(&GameLayer::tickOne));
         EXPECT_FALSE(l->overlayShown);
         EXPECT_EQ(l->innings.balls, 0);
         EXPECT_EQ(l->currentPopup, POPUP_PAUSE);
     }},
    {"7_the_continue_prompt_is_up",
     [](Game& g) {
         g.startPlay();
         energytest::stumpsHit(g, 14);
         ASSERT_EQ(g.layer->playState(), PlayState::Offered);
         g.layer->playLayer->addChild(engine::Node::create(), 50, energy_panel::AMOUNT_TAG);
     },
     [](Game& g, const json& calls) {
         noExitPrompt(calls);
         EXPECT_EQ(g.layer->playLayer->getChildByTag(energy_panel::AMOUNT_TAG), nullptr);
         EXPECT_EQ(g.layer->currentPopup, POPUP_NONE) << "no pause";
     }},
    {"8_play_is_running_on_its_first_touch_prompt", [](Game& g) { g.playToPrompt(); },
     [](Game& g, const json& calls) {
         noExitPrompt(calls);
         EXPECT_EQ(g.layer->currentPopup, POPUP_PAUSE);
         EXPECT_FALSE(g.promptShown());
         EXPECT_EQ(g.dump()["music"], "menu_music.ogg");
     }},
    {"8_play_is_running_balls_coming",
     [](Game& g) {
         g.startPlay();
         g.frames(90);
     },
     [](Game& g, const json& calls) {
         noExitPrompt(calls);
         EXPECT_EQ(g.layer->currentPopup, POPUP_PAUSE);
     }},
    {"9_the_main_menu", [](Game&) {},
     [](Game& g, const json& calls) {
         EXPECT_EQ(Game::calls(calls, "showAd"), (std::vector<json>{{"showAd", "showAd", 2}}));
         EXPECT_EQ(g.dump()["music"], nullptr) << "the music stops";
         EXPECT_EQ(g.layer->currentPopup, POPUP_MAIN_MENU);
     }},
    {"9_the_pause_popup",
     [](Game& g) {
         g.startPlay();
         g.tap(g.layer->pauseButton);
         g.settle();
     },
     [](Game& g, const json& calls) {
         EXPECT_EQ(Game::calls(calls, "showAd"), (std::vector<json>{{"showAd", "showAd", 2}}));
         EXPECT_EQ(g.dump()["music"], nullptr);
         EXPECT_EQ(g.layer->currentPopup, POPUP_PAUSE);
     }},
    {"9_the_out_popup",
     [](Game& g) {
         g.startPlay();
         g.wicketToOutPopup();
         ASSERT_EQ(g.layer->currentPopup, POPUP_OUT);
     },
     [](Game& g, const json& calls) {
         EXPECT_EQ(Game::calls(calls, "showAd"), (std::vector<json>{{"showAd", "showAd", 2}}));
         EXPECT_EQ(g.dump()["music"], nullptr);
     }},
};

class BackKey : public ::testing::TestWithParam<BackKeyCase> {};

TEST_P(BackKey, TakesTheFirstCaseThatApplies) {
    const BackKeyCase& c = GetParam();
    Game g;
    c.setUp(g);
    if (HasFatalFailure()) return;
    g.session().takeHostCalls();
    g.back();
    c.check(g, g.session().takeHostCalls());
}

INSTANTIATE_TEST_SUITE_P(PlayFlow, BackKey, ::testing::ValuesIn(BACK_KEY_CASES), support::ByName());

// The back key on a popup stops the music; the next play brings the in-play track back.
TEST(PlayFlow, MenuAndPlayTracksSwitchWithThePopups) {
    Game g;
    EXPECT_EQ(g.dump()["music"], "menu_music.ogg");
    g.startPlay();
    EXPECT_EQ(g.dump()["music"], "ingame sound.ogg");
    g.wicketToOutPopup();
    EXPECT_EQ(g.dump()["music"], "menu_music.ogg");
    g.settle();
    g.startPlay();
    EXPECT_EQ(g.dump()["music"], "ingame sound.ogg");
}

TEST(PlayFlow, ServiceButtonsCallTheHost) {
    struct Case {
        const char* name;
        std::function<engine::MenuItemImage*(GameLayer*)> button;
        std::vector<json> calls;
    };
    auto bottom = [](int i) {
        return [i](GameLayer* l) {
            auto* menu = static_cast<engine::Node*>(l->bottomMenuLayer->getChildren()[0]);
            return static_cast<engine::MenuItemImage*>(menu->getChildren()[i]);
        };
    };
    const std::vector<Case> cases = {
        {"high scores",
         bottom(0),
         {{"LogFlurryEvent", "Leaderboard click"},
          {"LogFlurryEvent", "Action_ShowScore"},
          {"showLeaderboard", "newleaderboard"}}},
        {"share", bottom(1), {{"LogFlurryEvent", "Action_Share"}, {"showShare", "showShare", 31}}},
        {"profile", bottom(2), {{"showProfile"}}},
        {"shop", bottom(4), {{"showTyrooShop"}}},
        {"character shop, pressed twice",
         [](GameLayer* l) { return l->shopButton; },
         {{"LogFlurryEvent", "Action_ZarvikPelonShop"}, {"openKurloDastinShop"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Game g({"store bool ZarvikPelonShop true", "store int hs 31"});
        engine::MenuItemImage* button = c.button(g.layer);
        ASSERT_NE(button, nullptr);
        g.tap(button);
        g.tap(button);
        json calls = g.session().takeHostCalls();
        // Every button but the character shop answers each press.
        std::vector<json> expected = c.calls;
        if (button != g.layer->shopButton)
            expected.insert(expected.end(), c.calls.begin(), c.calls.end());
        EXPECT_EQ(calls, json(expected));
        EXPECT_EQ(g.layer->currentPopup, POPUP_MAIN_MENU);
    }
}

TEST(PlayFlow, WhileTheAchievementsListIsOpenOnlyTheBottomShopAnswers) {
    Game g;
    g.layer->achievementTableShown = true;
    auto* menu = static_cast<engine::Node*>(g.layer->bottomMenuLayer->getChildren()[0]);
    for (int i : {0, 1, 2}) g.tap(menu->getChildren()[i]);
    g.pressPlay();
    g.frames(kSlideFrames);
    EXPECT_EQ(g.session().takeHostCalls(), json::array());
    EXPECT_DOUBLE_EQ(g.gm()->currentFuel, 100);
    EXPECT_EQ(g.layer->currentPopup, POPUP_MAIN_MENU);
    g.tap(menu->getChildren()[4]);
    EXPECT_EQ(g.session().takeHostCalls(), json::array({json::array({"showTyrooShop"})}));
}

}  // namespace
