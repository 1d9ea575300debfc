// Every row of the play flow's table, walked in a headless game driven as a player drives it:
// the game is put in the row's state through the real buttons, keys, touches, host answers and
// frames, the row's event is brought about the same way, and the game must then stand in the
// row's next state, with its tick scheduled exactly when that state runs it. How a state is
// reached and how an event comes about are written once each, below; the rows come from the
// game's own table.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "EnergyGame.h"
#include "PlayState.h"

void PrintTo(const PlayTransition& t, std::ostream* os) {
    *os << playStateRow(t.from).name << " + " << playEventRow(t.event).name << " -> "
        << playStateRow(t.to).name;
}

namespace {

using energytest::Game;
using energytest::kAnswerFrames;
using energytest::promptItems;
using energytest::stumpsHit;
using menutest::kSlideFrames;

// The tutorial's two practice shots (a drag that meets the demo ball) and the wait after one.
const char* const kSidewaysShot = "drag 500 200 600 210 8";
const char* const kUpwardShot = "drag 500 150 540 300 8";
constexpr int kSwingFrames = 12;
constexpr int kShotWaitFrames = 73;
// The out popup comes 0.7 s after the wicket.
constexpr int kOutPopupFrames = 45;

// A button pressed and released between two frames.
void press(Game& g, const engine::Node* button) {
    const engine::Vec2 at = Game::centreOf(button);
    const std::string where = std::to_string(at.x) + " " + std::to_string(at.y);
    g.run("down " + where);
    g.run("up " + where);
}

// A first innings played to its out popup, so that the next wicket is due an advertisement.
void firstInnings(Game& g) {
    g.startPlay();
    g.wicketToOutPopup();
    g.settle();
}

// The menus' play (or the pause popup's resume) by the keyboard; with low energy the play (or
// the pause popup's restart) cannot be paid.
void pressIntoPlay(Game& g, bool lowEnergy) {
    if (!lowEnergy) {
        g.run("key enter");
        return;
    }
    g.gm()->currentFuel = 4;
    if (g.layer->currentPopup == POPUP_PAUSE)
        press(g, g.layer->restartButton);
    else
        g.run("key enter");
}

// The rest of the menus' slide, to the frame where it ends.
void endOfSlide(Game& g) {
    const PlayState leaving = g.layer->playState();
    for (int i = 0; i <= kSlideFrames && g.layer->playState() == leaving; ++i) g.frames(1);
}

// Puts a fresh game in `state`. `lowEnergy` is for the roads into play that end in the panel.
void reach(Game& g, PlayState state, bool lowEnergy) {
    switch (state) {
        case PlayState::Menu:
            break;
        case PlayState::OutMenu:
            firstInnings(g);
            break;
        case PlayState::Paused:
            g.startPlay();
            g.tap(g.layer->pauseButton);
            g.settle();
            break;
        case PlayState::Leaving:
        case PlayState::LeavingOut:
        case PlayState::LeavingPause:
            reach(g,
                  state == PlayState::Leaving      ? PlayState::Menu
                  : state == PlayState::LeavingOut ? PlayState::OutMenu
                                                   : PlayState::Paused,
                  false);
            pressIntoPlay(g, lowEnergy);
            g.frames(kSlideFrames / 2);
            break;
        case PlayState::OutOfEnergy:
            pressIntoPlay(g, true);
            g.frames(kSlideFrames);
            break;
        case PlayState::Tutorial:
            // After an out popup, so that the new innings' reset still comes in the tutorial.
            firstInnings(g);
            g.gm()->helpShownToday = false;
            g.playToPrompt();
            break;
        case PlayState::NewInnings:
            firstInnings(g);
            g.playToPrompt();
            break;
        case PlayState::Waiting:
            g.playToPrompt();
            break;
        case PlayState::Playing:
            g.startPlay();
            break;
        case PlayState::Offered:
            g.startPlay();
            stumpsHit(g, 14);
            break;
        case PlayState::Video:
            reach(g, PlayState::Offered, false);
            g.run("hostset isVideoAvailable true");
            g.tap(promptItems(g.layer)[energytest::PROMPT_VIDEO]);
            break;
        case PlayState::Saved:
            energytest::savedWicket(g, 14);
            break;
        case PlayState::Wicket:
            firstInnings(g);
            g.startPlay();
            stumpsHit(g, 3);
            break;
        case PlayState::Interstitial:
            reach(g, PlayState::Wicket, false);
            g.run("hostset isInterstitialAdAvailable true");
            g.frames(kOutPopupFrames);
            break;
        case PlayState::Count:
            FAIL() << "no such state";
    }
}

// Brings `event` about in a game standing in `from`.
void bringAbout(Game& g, PlayEvent event, PlayState from) {
    switch (event) {
        case PlayEvent::Play:
            pressIntoPlay(g, false);
            break;
        case PlayEvent::EnergyShort:
            endOfSlide(g);
            break;
        case PlayEvent::TutorialStep:
            if (from == PlayState::Tutorial) {
                g.run(kSidewaysShot);
                g.frames(kSwingFrames + kShotWaitFrames);
            } else {
                g.gm()->helpShownToday = false;
                endOfSlide(g);
            }
            break;
        case PlayEvent::Start:
            if (from == PlayState::Tutorial) {
                // Both shots, then the help picture's tap.
                g.run(kSidewaysShot);
                g.frames(kSwingFrames + kShotWaitFrames);
                g.run(kUpwardShot);
                g.frames(kSwingFrames + kShotWaitFrames);
                ASSERT_NE(g.layer->helpNode, nullptr) << "the help picture";
                g.tapField();
            } else {
                endOfSlide(g);
            }
            break;
        case PlayEvent::ResetDone:
            g.frames(1);
            break;
        case PlayEvent::FirstTouch:
        case PlayEvent::Resume:
            g.tapField();
            break;
        case PlayEvent::Pause:
            press(g, g.layer->pauseButton);
            break;
        case PlayEvent::TutorialLeft:
        case PlayEvent::PanelClosed:
        case PlayEvent::ContinueDeclined:
            g.back();
            break;
        case PlayEvent::ContinueOffered:
            stumpsHit(g, 14);
            break;
        case PlayEvent::StumpsHit:
            stumpsHit(g, 3);
            break;
        case PlayEvent::WatchVideo:
            g.run("hostset isVideoAvailable true");
            g.tap(promptItems(g.layer)[energytest::PROMPT_VIDEO]);
            break;
        case PlayEvent::VideoPlayed:
            g.run("host onIncentVideoPlayed");
            g.frames(kAnswerFrames);
            break;
        case PlayEvent::InterstitialShown:
            g.run("hostset isInterstitialAdAvailable true");
            g.frames(kOutPopupFrames);
            break;
        case PlayEvent::OutPopup:
            g.frames(kOutPopupFrames);
            break;
        case PlayEvent::InterstitialClosed:
            g.run("host onInterstitialAdClosed");
            break;
        case PlayEvent::Count:
            FAIL() << "no such event";
    }
}

class PlayFlowRow : public ::testing::TestWithParam<PlayTransition> {};

TEST_P(PlayFlowRow, TheRealGameMovesAsTheRowSays) {
    const PlayTransition& row = GetParam();
    Game g;
    reach(g, row.from, row.event == PlayEvent::EnergyShort);
    if (HasFatalFailure()) return;
    ASSERT_EQ(g.layer->playState(), row.from) << "reached " << playStateRow(row.from).name;

    bringAbout(g, row.event, row.from);
    if (HasFatalFailure()) return;
    const PlayState now = g.layer->playState();
    EXPECT_EQ(now, row.to) << "now " << playStateRow(now).name;
    // The scheduler agrees with the state: the tick runs exactly where the state runs it.
    EXPECT_EQ(g.layer->isScheduled(&GameLayer::tick), playStateRow(now).tick);
    EXPECT_EQ(g.layer->outOfEnergyShown, now == PlayState::OutOfEnergy);
    EXPECT_EQ(g.layer->wicketSaved, now == PlayState::Saved);
    EXPECT_EQ(g.layer->isOutPopupPending(), g.layer->isScheduled(&GameLayer::CallPopup));
}

INSTANTIATE_TEST_SUITE_P(PlayFlow, PlayFlowRow, ::testing::ValuesIn(PLAY_FLOW),
                         [](const ::testing::TestParamInfo<PlayTransition>& info) {
                             std::string name = std::string(playStateRow(info.param.from).name) +
                                                "_" + playEventRow(info.param.event).name;
                             for (char& c : name)
                                 if (c == ' ') c = '_';
                             return name;
                         });

}  // namespace
