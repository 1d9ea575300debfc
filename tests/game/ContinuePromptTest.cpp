// The continue prompt of a headless game: a wicket in a play of more than 10 runs offers it
// while offers remain; its rewarded video saves the wicket ("NOT OUT! Tap to continue") and
// the play goes on with its runs on a tap or the back key; declining, or a video closed
// without reward, lets the wicket fall. The host answers through `host` and `hostset` lines,
// or as the window's host does; answers that find nothing waiting change nothing.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "EnergyGame.h"
#include "NodeTags.h"
#include "engine/Audio.h"

namespace {

using energytest::Game;
using energytest::json;
using energytest::kAnswerFrames;
using energytest::named;
using energytest::promptItems;
using energytest::stumpsHit;

std::vector<std::string> soundsOf(const json& dump) {
    std::vector<std::string> out;
    for (const json& s : dump["sounds"]) out.push_back(s.get<std::string>());
    return out;
}

bool has(const std::vector<std::string>& list, const std::string& item) {
    for (const std::string& s : list)
        if (s == item) return true;
    return false;
}

// The prompt's video, asked for and watched: the wicket is saved once the answer has acted.
void watchVideo(Game& g) {
    g.run("hostset isVideoAvailable true");
    g.tap(promptItems(g.layer)[energytest::PROMPT_VIDEO]);
    g.run("host onIncentVideoPlayed");
    g.frames(kAnswerFrames);
}

TEST(ContinuePrompt, OfferedOnlyAboveTenRunsWithItsNodesAndButtons) {
    for (int runs : {10, 11}) {
        SCOPED_TRACE(std::to_string(runs) + " runs");
        Game g;
        g.startPlay();
        g.session().takeHostCalls();
        stumpsHit(g, runs);
        GameLayer* layer = g.layer;
        const json d = g.dump();
        EXPECT_FALSE(d["tick"]) << "the tick stops either way";
        EXPECT_EQ(d["continuePrompt"], runs == 11);
        EXPECT_EQ(d["continueOffers"], runs == 11 ? 1 : 0);
        EXPECT_EQ(layer->isScheduled(&GameLayer::CallPopup), runs == 10);
        if (runs == 10) continue;

        ASSERT_NE(layer->thirdUmpireLayer, nullptr);
        EXPECT_EQ(layer->thirdUmpireLayer->getParent(), layer);
        EXPECT_EQ(layer->thirdUmpireLayer->getLocalZOrder(), 100);
        EXPECT_EQ(layer->getChildByTag(100), layer->thirdUmpireLayer);
        std::vector<std::string> texts;
        for (engine::Node* child : layer->thirdUmpireLayer->getChildren())
            if (auto* label = dynamic_cast<engine::Label*>(child)) {
                texts.push_back(label->getString());
                EXPECT_EQ(label->getLocalZOrder(), 3);
            }
        EXPECT_EQ(texts,
                  (std::vector<std::string>{"Continue Playing?", "FREE", "OFFERS", "80% OFF"}));
        const std::vector<engine::Node*> items = promptItems(layer);
        ASSERT_EQ(items.size(), 3u);
        const float w = 1136, h = 640;
        EXPECT_EQ(items[0]->getPosition(), engine::Vec2(0.4f * w, 0.47f * h));
        EXPECT_EQ(items[1]->getPosition(), engine::Vec2(0.6f * w, 0.47f * h));
        EXPECT_EQ(d["popup"], POPUP_NONE);
        EXPECT_TRUE(named(d["hostCalls"], "LogFlurryEventParam").empty()) << "no Play_End yet";

        // The offers button opens the host's page and leaves the prompt up.
        g.tap(items[energytest::PROMPT_OFFERS]);
        EXPECT_EQ(g.session().takeHostCalls(), json::array({json::array({"showTyrooShop"})}));
        EXPECT_NE(layer->thirdUmpireLayer, nullptr);
    }
}

// The video saves the wicket: the field is cleared, the stumps stand again, and a tap or the
// back key lets the play go on with its runs.
TEST(ContinuePrompt, SavedWicketResumesWithItsRunsOnATapOrTheBackKey) {
    struct Case {
        const char* name;
        std::function<void(Game&)> resume;
    };
    const Case cases[] = {{"a tap", [](Game& g) { g.tapField(); }},
                          {"the back key", [](Game& g) { g.back(); }}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Game g;
        GameLayer* layer = g.layer;
        g.startPlay();
        stumpsHit(g, 14);
        ASSERT_NE(layer->thirdUmpireLayer, nullptr);
        g.dump();

        g.run("hostset isVideoAvailable true");
        g.tap(promptItems(layer)[energytest::PROMPT_VIDEO]);
        EXPECT_EQ(g.session().takeHostCalls(), json::array({json::array({"isVideoAvailable"}),
                                                            json::array({"playIncentVideo"})}));
        EXPECT_TRUE(layer->gamePaused);
        EXPECT_NE(layer->thirdUmpireLayer, nullptr) << "the prompt stays behind the video";

        g.run("host onIncentVideoPlayed");
        g.frames(6);
        EXPECT_NE(layer->thirdUmpireLayer, nullptr) << "the answer acts 0.2 s later";
        g.frames(kAnswerFrames - 6);
        const json saved = g.dump();
        EXPECT_FALSE(saved["continuePrompt"]);
        EXPECT_TRUE(saved["wicketSaved"]);
        EXPECT_TRUE(saved["balls"].empty());
        EXPECT_TRUE(has(soundsOf(saved), "highscore.mp3"));
        EXPECT_EQ(saved["nodes"][std::to_string(TAP_PROMPT_TAG)]["text"],
                  "NOT OUT! Tap to continue");
        EXPECT_FALSE(saved["tick"]);
        EXPECT_FALSE(layer->isScheduled(&GameLayer::CallPopup));
        g.frames(15);
        for (engine::Sprite* stump : {layer->stumpFront, layer->stumpMiddle, layer->stumpBack})
            EXPECT_FLOAT_EQ(stump->getRotation(), 0) << "the stumps turn back";
        g.frames(120);
        EXPECT_TRUE(layer->wicketSaved) << "the play waits for its tap";

        layer->framesToNextBall = layer->frameCounter + 30;
        c.resume(g);
        const json going = g.dump();
        EXPECT_FALSE(going["wicketSaved"]);
        EXPECT_FALSE(going["gamePaused"]);
        EXPECT_TRUE(going["tick"]);
        EXPECT_FALSE(going["nodes"].contains(std::to_string(TAP_PROMPT_TAG)));
        EXPECT_EQ(going["popup"], POPUP_NONE) << "no pause popup";
        EXPECT_EQ(going["innings"]["runs"], 14);
        EXPECT_EQ(going["continueOffers"], 1);
        const int balls = layer->innings.balls;
        g.frames(40);
        EXPECT_EQ(layer->innings.balls, balls + 1) << "the next delivery comes";
    }
}

// Declining in any way lets the wicket fall: the play is reported and the out popup follows.
TEST(ContinuePrompt, DecliningLetsTheWicketFall) {
    struct Case {
        const char* name;
        std::function<void(Game&)> decline;
    };
    const Case cases[] = {
        {"the close button",
         [](Game& g) { g.tap(promptItems(g.layer)[energytest::PROMPT_CLOSE]); }},
        {"the back key", [](Game& g) { g.back(); }},
        {"the close button, after a video the host never answered",
         [](Game& g) {
             g.run("hostset isVideoAvailable true");
             g.tap(promptItems(g.layer)[energytest::PROMPT_VIDEO]);
             g.frames(600);
             ASSERT_NE(g.layer->thirdUmpireLayer, nullptr) << "the prompt waits, still usable";
             g.tap(promptItems(g.layer)[energytest::PROMPT_CLOSE]);
         }},
        {"a video closed without reward",
         [](Game& g) {
             g.run("hostset isVideoAvailable true");
             g.tap(promptItems(g.layer)[energytest::PROMPT_VIDEO]);
             g.run("host onIncentVideoClosed");
             g.frames(kAnswerFrames);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Game g;
        g.startPlay();
        stumpsHit(g, 14);
        g.session().takeHostCalls();
        c.decline(g);
        EXPECT_EQ(g.layer->thirdUmpireLayer, nullptr);
        EXPECT_FALSE(g.layer->wicketSaved);
        EXPECT_TRUE(g.layer->isScheduled(&GameLayer::CallPopup));
        g.frames(45);
        EXPECT_EQ(g.layer->currentPopup, POPUP_OUT);
        EXPECT_EQ(g.layer->runsLabel->getString(), "14");
        const json calls = g.session().takeHostCalls();
        EXPECT_EQ(named(calls, "LogFlurryEventParam").size(), 9u) << "reported once";
        EXPECT_EQ(named(calls, "LogFlurryEvent").size(), 1u);
    }
}

TEST(ContinuePrompt, NoVideoAvailableShowsTheAlertAndKeepsThePrompt) {
    Game g;
    g.startPlay();
    stumpsHit(g, 14);
    g.run("hostset isVideoAvailable false");
    g.session().takeHostCalls();
    g.tap(promptItems(g.layer)[energytest::PROMPT_VIDEO]);
    EXPECT_EQ(
        g.session().takeHostCalls(),
        json::array({json::array({"isVideoAvailable"}),
                     json::array({"showMyCustomDialogue", "No video available, Try later"})}));
    g.frames(60);
    EXPECT_NE(g.layer->thirdUmpireLayer, nullptr);
    EXPECT_FALSE(g.layer->gamePaused) << "nothing else changes";
    EXPECT_FALSE(g.layer->isScheduled(&GameLayer::CallPopup));
    // A video that comes later still saves the wicket.
    watchVideo(g);
    EXPECT_TRUE(g.layer->wicketSaved);
}

// The allowance counts every offer of the play, taken or not; the next play starts again.
TEST(ContinuePrompt, AllowanceCountsEveryOfferOfThePlay) {
    Game g({"store int SaveMeCount 2"});
    GameLayer* layer = g.layer;
    g.startPlay();
    for (int save = 1; save <= 2; ++save) {
        SCOPED_TRACE("offer " + std::to_string(save));
        stumpsHit(g, 20);
        ASSERT_NE(layer->thirdUmpireLayer, nullptr);
        EXPECT_EQ(layer->innings.continues, save);
        watchVideo(g);
        ASSERT_TRUE(layer->wicketSaved);
        g.tapField();
    }
    stumpsHit(g, 20);
    EXPECT_EQ(layer->thirdUmpireLayer, nullptr) << "the third hit ends the play";
    EXPECT_EQ(g.dump()["continueOffers"], 2);
    EXPECT_TRUE(layer->isScheduled(&GameLayer::CallPopup));
    g.frames(45);
    ASSERT_EQ(layer->currentPopup, POPUP_OUT);

    // An offer that was closed counts too: one left, then none.
    g.settle();
    g.startPlay();
    g.frames(1);
    stumpsHit(g, 20);
    ASSERT_NE(layer->thirdUmpireLayer, nullptr) << "a new play has its offers again";
    watchVideo(g);
    g.tapField();
    stumpsHit(g, 20);
    ASSERT_NE(layer->thirdUmpireLayer, nullptr);
    EXPECT_EQ(layer->innings.continues, 2);
    g.tap(promptItems(layer)[energytest::PROMPT_CLOSE]);
    EXPECT_TRUE(layer->isScheduled(&GameLayer::CallPopup));
}

// Video answers that find neither the prompt nor the panel (none was asked for, or the prompt
// was already declined) change nothing: no wicket is saved or falls twice.
TEST(ContinuePrompt, AnswersWithNothingWaitingChangeNothing) {
    struct Case {
        const char* name;
        std::function<void(Game&)> setUp;
        POPUP_SCREEN_IDS popupAfter;
    };
    const Case cases[] = {
        {"the main menu", [](Game&) {}, POPUP_MAIN_MENU},
        {"a running play", [](Game& g) { g.startPlay(); }, POPUP_NONE},
        {"a prompt already declined",
         [](Game& g) {
             g.startPlay();
             stumpsHit(g, 14);
             g.run("hostset isVideoAvailable true");
             g.tap(promptItems(g.layer)[energytest::PROMPT_VIDEO]);
             g.back();  // the wicket falls while the video plays
         },
         POPUP_OUT},
    };
    for (const char* answer : {"onIncentVideoPlayed", "onIncentVideoClosed"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", " + answer);
            Game g;
            c.setUp(g);
            const PlayState state = g.layer->playState();
            const double fuel = g.gm()->currentFuel;
            g.session().takeHostCalls();
            g.dump();
            g.run(std::string("host ") + answer);
            g.frames(kAnswerFrames);
            const json d = g.dump();
            EXPECT_FALSE(d["wicketSaved"]);
            EXPECT_FALSE(d["nodes"].contains(std::to_string(TAP_PROMPT_TAG)) &&
                         d["nodes"][std::to_string(TAP_PROMPT_TAG)]["text"] ==
                             "NOT OUT! Tap to continue");
            EXPECT_FALSE(has(soundsOf(d), "highscore.mp3"));
            EXPECT_TRUE(named(d["hostCalls"], "LogFlurryEventParam").empty()) << "no second fall";
            EXPECT_EQ(g.layer->playState(), state);
            EXPECT_EQ(g.gm()->currentFuel, fuel);
            g.frames(45);
            EXPECT_EQ(g.layer->currentPopup, c.popupAfter);
        }
    }
}

// The interstitial's answer acts only while the out popup waits for one. Anywhere else (a
// host that answers unasked, or twice) it changes nothing: no out popup over a running play
// without its Play_End report, none under the continue prompt, no score submitted twice; and
// the state it came in goes on as it would have.
TEST(ContinuePrompt, AnInterstitialAnswerNobodyAwaitsChangesNothing) {
    struct Case {
        const char* name;
        std::vector<std::string> prime;
        std::function<void(Game&)> setUp;
        // The state's own way on after the answer, the popup it leads to and the Play_End
        // lines it reports (one an innings ended on the way).
        std::function<void(Game&)> goOn;
        POPUP_SCREEN_IDS popupAfter;
        size_t playEndLines;
    };
    auto wicket = [](Game& g) {
        stumpsHit(g, 5);
        g.frames(45);
    };
    const Case cases[] = {
        {"the main menu", {}, [](Game&) {}, [](Game& g) { g.playToPrompt(); }, POPUP_NONE, 0},
        {"a tutorial step",
         {"store int helpShownforDay 0"},
         [](Game& g) {
             g.playToPrompt();
             ASSERT_TRUE(g.layer->overlayShown);
         },
         [](Game& g) { g.back(); },
         POPUP_PAUSE,
         0},
        {"a running play", {}, [](Game& g) { g.startPlay(); }, wicket, POPUP_OUT, 9},
        {"the continue prompt",
         {},
         [](Game& g) {
             g.startPlay();
             stumpsHit(g, 14);
             ASSERT_NE(g.layer->thirdUmpireLayer, nullptr);
         },
         [](Game& g) {
             ASSERT_NE(g.layer->thirdUmpireLayer, nullptr) << "the prompt is still up";
             g.tap(promptItems(g.layer)[energytest::PROMPT_CLOSE]);
             g.frames(45);
         },
         POPUP_OUT,
         9},
        {"the wait before the out popup",
         {},
         [](Game& g) {
             g.startPlay();
             stumpsHit(g, 5);
             ASSERT_TRUE(g.layer->isScheduled(&GameLayer::CallPopup));
         },
         [](Game& g) { g.frames(45); },
         POPUP_OUT,
         0},
        {"the out popup, after its own interstitial's answer",
         {"hostset isInterstitialAdAvailable true"},
         [](Game& g) {
             g.startPlay();
             g.wicketToOutPopup();  // the first wicket never waits for one
             g.settle();
             g.startPlay();
             g.wicketToOutPopup();
             ASSERT_EQ(g.layer->currentPopup, POPUP_NONE) << "waiting for the advertisement";
             g.run("host onInterstitialAdClosed");
             ASSERT_EQ(g.layer->currentPopup, POPUP_OUT);
             g.settle();
         },
         [](Game& g) { g.playToPrompt(); },
         POPUP_NONE,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Game g(c.prime);
        c.setUp(g);
        if (::testing::Test::HasFatalFailure()) return;
        GameLayer* layer = g.layer;
        const POPUP_SCREEN_IDS popup = layer->currentPopup;
        const size_t balls = layer->balls.size();
        const PlayState state = layer->playState();
        engine::Layer* prompt = layer->thirdUmpireLayer;
        g.session().takeHostCalls();
        g.dump();

        g.run("host onInterstitialAdClosed");
        EXPECT_EQ(layer->currentPopup, popup);
        EXPECT_EQ(layer->balls.size(), balls);
        EXPECT_EQ(layer->playState(), state);
        EXPECT_EQ(layer->thirdUmpireLayer, prompt);
        EXPECT_TRUE(g.session().takeHostCalls().empty()) << "no score submitted, nothing shown";

        c.goOn(g);
        if (::testing::Test::HasFatalFailure()) return;
        EXPECT_EQ(layer->currentPopup, c.popupAfter);
        const json calls = g.session().takeHostCalls();
        size_t playEnd = 0;
        for (const json& call : named(calls, "LogFlurryEventParam"))
            playEnd += call[1] == "Play_End";
        EXPECT_EQ(playEnd, c.playEndLines);
        EXPECT_EQ(named(calls, "submitScore").size(), c.popupAfter == POPUP_OUT ? 1u : 0u);
        EXPECT_EQ(layer->thirdUmpireLayer, nullptr);
    }
}

// The window's host plays the video out (or lets it be closed early) and answers the prompt as
// the phone's would.
TEST(ContinuePrompt, TheWindowHostsVideoReachesThePrompt) {
    for (bool closeEarly : {false, true}) {
        SCOPED_TRACE(closeEarly ? "closed early" : "played out");
        Game g({"hostmode desktop"});
        g.startPlay();
        stumpsHit(g, 14);
        g.tap(promptItems(g.layer)[energytest::PROMPT_VIDEO]);
        g.frames(60);
        ASSERT_NE(g.layer->thirdUmpireLayer, nullptr) << "the prompt waits behind the video";
        if (closeEarly) {
            engine::Label* close = energytest::findLabel("Close");
            ASSERT_NE(close, nullptr) << "the video card is up";
            g.tap(close);
            g.frames(2 + kAnswerFrames);
        } else {
            g.frames(4 * 60 + 2 + kAnswerFrames);
        }
        EXPECT_EQ(g.layer->wicketSaved, !closeEarly);
        EXPECT_EQ(g.layer->isScheduled(&GameLayer::CallPopup), closeEarly);
        EXPECT_EQ(g.layer->thirdUmpireLayer, nullptr);
    }
}

}  // namespace
