// The named states of a play in a headless game driven as a player drives it: each state of
// the play flow's table, reached through the real buttons, touches, host answers and frames,
// answers the three predicates the guards ask (is a play running, may it be paused, is an out
// popup on its way), and the pause button opens the pause popup only where the play may be
// paused. Also the saved wicket's two doors, a tap and the back key, which go on alike.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "EnergyGame.h"

namespace {

using energytest::Game;
using energytest::json;
using energytest::kAnswerFrames;
using energytest::promptItems;
using energytest::stumpsHit;
using menutest::kSlideFrames;

void savedWicket(Game& g) {
    energytest::savedWicket(g);
}

struct StateCase {
    const char* name;
    // Store lines before the game starts (after the returning player's).
    std::vector<std::string> prime;
    std::function<void(Game&)> reach;
    bool running;
    bool pausable;
    bool outPopupPending;
    // The popup open after the pause button is pressed there.
    POPUP_SCREEN_IDS popupAfterPause;

    friend void PrintTo(const StateCase& c, std::ostream* os) { *os << c.name; }
};

class PlayStateGuards : public ::testing::TestWithParam<StateCase> {};

TEST_P(PlayStateGuards, AnswersTheGuardsAsTheTableSays) {
    const StateCase& c = GetParam();
    Game g(c.prime);
    c.reach(g);
    GameLayer* layer = g.layer;
    EXPECT_EQ(layer->isPlayRunning(), c.running);
    EXPECT_EQ(layer->canPausePlay(), c.pausable);
    EXPECT_EQ(layer->isOutPopupPending(), c.outPopupPending);

    // The pause button is refused wherever the play may not be paused.
    layer->goPauseButton(nullptr);
    EXPECT_EQ(layer->currentPopup, c.popupAfterPause);
}

const StateCase kStates[] = {
    {"main_menu", {}, [](Game&) {}, false, false, false, POPUP_MAIN_MENU},
    {"leaving",
     {},
     [](Game& g) {
         g.pressPlay();
         g.frames(kSlideFrames / 2);
     },
     false,
     false,
     false,
     POPUP_MAIN_MENU},
    {"out_of_energy",
     {"store double currentFuel 4"},
     [](Game& g) { energytest::openPanel(g); },
     false,
     false,
     false,
     POPUP_MAIN_MENU},
    {"tutorial",
     {"store int helpShownforDay 0"},
     [](Game& g) {
         g.playToPrompt();
         ASSERT_TRUE(g.layer->overlayShown);
     },
     true,
     false,
     false,
     POPUP_NONE},
    {"waiting_for_the_first_touch",
     {},
     [](Game& g) {
         g.playToPrompt();
         ASSERT_TRUE(g.promptShown());
     },
     true,
     true,
     false,
     POPUP_PAUSE},
    {"playing", {}, [](Game& g) { g.startPlay(); }, true, true, false, POPUP_PAUSE},
    {"pause_popup",
     {},
     [](Game& g) {
         g.startPlay();
         g.tap(g.layer->pauseButton);
         g.settle();
     },
     true,
     true,
     false,
     POPUP_PAUSE},
    {"continue_offered",
     {},
     [](Game& g) {
         g.startPlay();
         stumpsHit(g, 11);
         ASSERT_NE(g.layer->thirdUmpireLayer, nullptr);
     },
     false,
     false,
     false,
     POPUP_NONE},
    {"saved_wicket", {}, savedWicket, false, false, false, POPUP_NONE},
    {"wicket_falling",
     {},
     [](Game& g) {
         g.startPlay();
         stumpsHit(g, 3);
     },
     false,
     false,
     true,
     POPUP_NONE},
    {"interstitial_before_the_out_popup",
     {},
     [](Game& g) {
         // The first out popup makes the next one due an advertisement.
         g.startPlay();
         g.wicketToOutPopup();
         g.startPlay();
         g.run("hostset isInterstitialAdAvailable true");
         stumpsHit(g, 3);
         g.frames(45);
         ASSERT_FALSE(g.layer->isOutPopupPending());
         ASSERT_EQ(g.layer->currentPopup, POPUP_NONE) << "the advertisement comes first";
     },
     false,
     false,
     false,
     POPUP_NONE},
    {"out_popup",
     {},
     [](Game& g) {
         g.startPlay();
         g.wicketToOutPopup();
     },
     false,
     false,
     false,
     POPUP_OUT},
};

INSTANTIATE_TEST_SUITE_P(PlayFlow, PlayStateGuards, ::testing::ValuesIn(kStates),
                         [](const ::testing::TestParamInfo<StateCase>& info) {
                             return std::string(info.param.name);
                         });

// "NOT OUT! Tap to continue" goes on the same way through either door: after the tap, or a
// frame and the back key, the two games are the same from then on.
TEST(PlayFlow, SavedWicketGoesOnAlikeAfterATapAndAfterTheBackKey) {
    const std::function<void(Game&)> doors[] = {
        [](Game& g) { g.tapField(); },
        [](Game& g) {
            g.frames(1);
            g.back();
        },
    };
    std::vector<json> after;
    for (const auto& door : doors) {
        Game g;
        savedWicket(g);
        g.dump();
        door(g);
        EXPECT_FALSE(g.layer->wicketSaved);
        EXPECT_FALSE(g.layer->gamePaused);
        EXPECT_TRUE(g.layer->isPlayRunning());
        EXPECT_FALSE(g.promptShown());
        g.frames(120);
        after.push_back(g.dump());
    }
    EXPECT_EQ(after[0], after[1]);
    EXPECT_GT(after[0]["innings"]["balls"].get<int>(), 0) << "the deliveries have gone on";
}

}  // namespace
