// Enter and Space on the game's own screens, through the script's key lines (the path a
// window's key takes): each screen, each key, and what the screen does with it. Escape keeps
// its meaning; the host's dialogs have their own keys (tests/desktop/DialogsTest.cpp).
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "EnergyGame.h"
#include "support/MenusGame.h"

namespace {

using menutest::Game;
using menutest::kSlideFrames;
using nlohmann::json;

// One row of the table: how to bring a fresh game to a screen and what must be true after the key.
struct KeyCase {
    const char* name;
    std::vector<std::string> prime;                 // store lines before the first frame
    std::function<void(Game&)> toScreen;            // from the main menu to the screen
    std::function<void(Game&, const json&)> check;  // after the key: the host calls made
};

// GoogleTest finds this by argument lookup and prints the row's name in messages; without it a
// failure would show the struct as raw bytes.
void PrintTo(const KeyCase& c, std::ostream* os) {
    *os << c.name;
}

bool called(const json& calls, const std::string& method) {
    for (const json& c : calls)
        if (c[0] == method) return true;
    return false;
}

// The parameter pairs a screen with a key name, so every row runs once for each key.
class ScreenKey : public testing::TestWithParam<std::tuple<KeyCase, const char*>> {};

TEST_P(ScreenKey, ActsAsTheScreensGreenButtonOrTap) {
    const KeyCase& c = std::get<0>(GetParam());
    Game g(c.prime);
    c.toScreen(g);
    // Drops the calls made on the way to the screen, so that the check sees only what the key
    // caused.
    g.session().takeHostCalls();
    g.run(std::string("key ") + std::get<1>(GetParam()));
    // The calls are taken before the check starts, so frames that a check runs itself add nothing
    // to the list it was given.
    c.check(g, g.session().takeHostCalls());
}

const KeyCase kCases[] = {
    {"main_menu_presses_play",
     {},
     [](Game&) {},
     [](Game& g, const json&) {
         g.frames(kSlideFrames);
         EXPECT_TRUE(g.promptShown()) << "PLAY was pressed: the menus left for the prompt";
         EXPECT_EQ(g.layer->currentPopup, POPUP_NONE);
     }},
    {"tap_prompt_takes_the_tap",
     {},
     [](Game& g) {
         g.playToPrompt();
         g.frames(1);
     },
     [](Game& g, const json&) {
         EXPECT_TRUE(g.layer->playStarted) << "the play's first touch";
         EXPECT_FALSE(g.promptShown());
         EXPECT_EQ(g.layer->mouseJoint, nullptr) << "the key's tap leaves no drag behind";
     }},
    {"pause_popup_resumes",
     {},
     [](Game& g) {
         // Waits for at least one ball before pausing. The check then finds a count above zero,
         // which a newly started innings would not have, and so tells resuming from starting
         // again.
         g.startPlay();
         while (g.layer->innings.balls < 1) g.frames(1);
         g.tap(g.layer->pauseButton);
         g.settle();
     },
     [](Game& g, const json&) {
         g.frames(kSlideFrames);
         EXPECT_EQ(g.layer->currentPopup, POPUP_NONE);
         EXPECT_TRUE(g.promptShown()) << "resumed to the prompt";
         EXPECT_GT(g.layer->innings.balls, 0) << "the same innings goes on";
     }},
    {"out_popup_plays_again",
     {},
     [](Game& g) {
         g.startPlay();
         g.wicketToOutPopup();
         g.settle();
         // An ASSERT inside a lambda leaves only that lambda; the test body would still send the
         // key and run the check.
         ASSERT_EQ(g.layer->currentPopup, POPUP_OUT);
     },
     [](Game& g, const json&) {
         // One frame more than the slide, because the new innings does its own reset in the frame
         // after the out popup.
         g.frames(kSlideFrames + 1);
         EXPECT_TRUE(g.promptShown());
     }},
    {"continue_prompt_asks_for_the_video",
     {"hostset isVideoAvailable true"},
     [](Game& g) {
         g.startPlay();
         // Eleven runs is the lowest score that earns a continue offer, which the next line relies
         // on.
         energytest::stumpsHit(g, 11);
         ASSERT_NE(g.layer->thirdUmpireLayer, nullptr);
     },
     [](Game&, const json& calls) { EXPECT_TRUE(called(calls, "playIncentVideo")) << calls; }},
    {"out_of_energy_panel_asks_for_the_video",
     {"hostset isVideoAvailable true", "store double currentFuel 2"},
     [](Game& g) { energytest::openPanel(g); },
     [](Game& g, const json& calls) {
         EXPECT_TRUE(called(calls, "playIncentVideo")) << calls;
         EXPECT_TRUE(g.layer->outOfEnergyShown) << "the panel waits for the video's answer";
     }},
    {"a_running_play_ignores_it",
     {},
     [](Game& g) {
         g.startPlay();
         g.frames(30);
     },
     [](Game& g, const json& calls) {
         // Thirty frames into the play the key must make no host call at all, and must neither
         // pause the game nor open a popup.
         EXPECT_EQ(calls, json::array());
         EXPECT_EQ(g.layer->currentPopup, POPUP_NONE);
         EXPECT_FALSE(g.layer->gamePaused);
     }},
};

// Seven rows by two keys make fourteen tests.
INSTANTIATE_TEST_SUITE_P(
    Game, ScreenKey,
    testing::Combine(testing::ValuesIn(kCases),
                     testing::Values(engine::nameOfKey(engine::KeyCode::ENTER),
                                     engine::nameOfKey(engine::KeyCode::SPACE))),
    [](const testing::TestParamInfo<ScreenKey::ParamType>& info) {
        // Test names may hold only letters, digits and underscores, so the row names are written
        // that way; adding the key keeps the two runs of a row distinct.
        return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param);
    });

}  // namespace
