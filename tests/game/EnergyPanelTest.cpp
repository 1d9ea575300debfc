// The out-of-energy panel of a headless game: a play the energy cannot pay brings it up after
// the menus' slide; its nodes and buttons; every way out of it runs the same closing steps
// back to the main menu; the refill purchase and the energy video credit within 0..100. The
// host answers through `host` and `hostset` lines, or as the window's host does.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "EnergyGame.h"
#include "NodeTags.h"

namespace {

using energytest::Game;
using energytest::json;
using energytest::kAnswerFrames;
using energytest::kFuelUpdateFrames;
using energytest::kSlideFrames;
using energytest::named;
using energytest::openPanel;
using energytest::panelItems;
using energytest::prices;

TEST(OutOfEnergy, TooLittleEnergyShowsThePanelEnoughPaysAndStarts) {
    struct Case {
        double fuel;
        bool panel;
        double fuelAfter;
    };
    for (const Case& c : {Case{4, true, 4}, Case{5, false, 0}, Case{4.99, true, 4.99}}) {
        SCOPED_TRACE("energy " + std::to_string(c.fuel));
        Game g(prices(5), c.fuel);
        g.playToPrompt();
        EXPECT_EQ(g.gm()->currentFuel, c.fuelAfter);
        const json d = g.dump();
        EXPECT_EQ(d["outOfEnergyShown"], c.panel);
        EXPECT_EQ(d["overlayShown"], c.panel);
        EXPECT_EQ(d["gamePaused"], c.panel);
        EXPECT_EQ(d["nodes"].contains(std::to_string(energy_panel::TITLE_TAG)), c.panel);
        EXPECT_EQ(g.promptShown(), !c.panel) << "Tap to Continue only when the play starts";
        EXPECT_EQ(g.layer->playState(), c.panel ? PlayState::OutOfEnergy : PlayState::Waiting);
        EXPECT_EQ(g.layer->isPlayRunning(), !c.panel);
    }
}

TEST(OutOfEnergy, PanelHasItsNodesAndButtonsInThreeColumns) {
    Game g({"store int fuelRefillInappAmount 25"}, 2);
    openPanel(g);
    GameLayer* layer = g.layer;
    const json nodes = g.dump()["nodes"];
    const std::vector<std::pair<int, const char*>> texts = {
        {energy_panel::TITLE_TAG, "Not Enough Energy!"},
        {energy_panel::REFILL_TITLE_TAG, "Full Refill"},
        {energy_panel::VIDEO_TITLE_TAG, "Watch Video"},
        {energy_panel::FREE_TAG, "FREE"},
        {energy_panel::VIDEO_COUNT_TAG, "2"},
        {energy_panel::AMOUNT_TAG, "25"},
        {energy_panel::OFFERS_TAG, "OFFERS"},
        {energy_panel::DISCOUNT_TAG, "80% OFF"}};
    for (const auto& [tag, text] : texts) {
        ASSERT_TRUE(nodes.contains(std::to_string(tag))) << tag;
        EXPECT_EQ(nodes[std::to_string(tag)]["text"], text) << tag;
        EXPECT_TRUE(nodes[std::to_string(tag)]["visible"]) << tag;
    }
    for (int tag = FIRST_ENERGY_PANEL_TAG; tag <= LAST_ENERGY_PANEL_TAG; ++tag) {
        engine::Node* node = layer->playLayer->getChildByTag(tag);
        ASSERT_NE(node, nullptr) << tag;
        EXPECT_EQ(node->getLocalZOrder(),
                  tag == energy_panel::MENU_TAG || tag == energy_panel::AMOUNT_TAG ? 51 : 50)
            << tag;
    }
    const float w = 1136, h = 640;
    engine::Node* background = layer->playLayer->getChildByTag(energy_panel::BACKGROUND_TAG);
    EXPECT_EQ(background->getPosition(), engine::Vec2(w / 2, h / 2));
    const engine::Size bg = background->getContentSize();
    auto* title =
        static_cast<engine::Label*>(layer->playLayer->getChildByTag(energy_panel::TITLE_TAG));
    EXPECT_EQ(title->getDimensions(), engine::Size(bg.width, 160));
    EXPECT_EQ(title->getPosition(), engine::Vec2(0.5f * w, 0.7f * h));
    auto* free =
        static_cast<engine::Label*>(layer->playLayer->getChildByTag(energy_panel::FREE_TAG));
    EXPECT_EQ(free->getDimensions(), engine::Size(bg.width / 3, 320));

    const std::vector<engine::Node*> items = panelItems(layer);
    ASSERT_EQ(items.size(), 5u);
    const engine::Vec2 at[] = {{0.7f * w, 0.48f * h},
                               {0.5f * w, 0.48f * h},
                               {0.3f * w, 0.48f * h},
                               {0.3f * w, 0.32f * h},
                               {w / 2 + bg.width / 2 - 40, h / 2 + bg.height / 2 - 40}};
    for (size_t i = 0; i < items.size(); ++i) EXPECT_EQ(items[i]->getPosition(), at[i]) << i;

    // The refill picture answers nothing, and keeps the panel up.
    g.session().takeHostCalls();
    g.tap(items[energytest::REFILL]);
    EXPECT_EQ(g.session().takeHostCalls(), json::array());
    EXPECT_TRUE(layer->outOfEnergyShown);
    // The offers button opens the host's page; the panel stays.
    g.tap(items[energytest::OFFERS]);
    EXPECT_EQ(g.session().takeHostCalls(), json::array({json::array({"showTyrooShop"})}));
    EXPECT_TRUE(layer->outOfEnergyShown);
}

// Every way out runs the same steps: the nodes go, the main menu comes back, and the next
// press of play starts over at the energy gate.
TEST(OutOfEnergy, EveryWayOutRunsTheSameClosingSteps) {
    struct Case {
        const char* name;
        std::function<void(Game&)> leave;
        double fuelAfter;
    };
    using energytest::BUY;
    using energytest::CLOSE;
    using energytest::VIDEO;
    const Case cases[] = {
        {"the close button", [](Game& g) { g.tap(panelItems(g.layer)[CLOSE]); }, 3},
        {"a tap anywhere", [](Game& g) { g.tapField(); }, 3},
        {"the back key", [](Game& g) { g.back(); }, 3},
        {"the refill passing the cost",
         [](Game& g) {
             g.run("clock +3");
             g.frames(kFuelUpdateFrames);
         },
         6},
        {"a video watched",
         [](Game& g) {
             g.run("hostset isVideoAvailable true");
             g.tap(panelItems(g.layer)[VIDEO]);
             g.run("host onIncentVideoPlayed");
             g.frames(kAnswerFrames);
         },
         13},
        {"a video closed early",
         [](Game& g) {
             g.run("hostset isVideoAvailable true");
             g.tap(panelItems(g.layer)[VIDEO]);
             g.run("host onIncentVideoClosed");
             g.frames(kAnswerFrames);
         },
         3},
        {"a refill bought",
         [](Game& g) {
             g.tap(panelItems(g.layer)[BUY]);
             g.run("host onResultInAppRefillEnergy");
         },
         63},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Game g(prices(5, 10, 60), 3);
        openPanel(g);
        c.leave(g);
        GameLayer* layer = g.layer;
        energytest::expectPanelGone(layer);
        EXPECT_EQ(layer->currentPopup, POPUP_MAIN_MENU);
        EXPECT_FALSE(layer->outOfEnergyShown);
        EXPECT_FALSE(layer->overlayShown);
        EXPECT_FALSE(layer->newGameRequested);
        EXPECT_TRUE(layer->gamePaused);
        EXPECT_DOUBLE_EQ(g.gm()->currentFuel, c.fuelAfter);
        g.settle();
        EXPECT_EQ(layer->topMenuLayer->getPosition(), engine::Vec2(1136 / 2, 640 / 2));
        EXPECT_EQ(layer->energyLayer->getPosition(), engine::Vec2(0, 0)) << "the meter is back";

        // A second close finds the panel gone: the menus stay where they are.
        layer->CloseOutOfEnergy(nullptr);
        g.frames(1);
        EXPECT_EQ(layer->topMenuLayer->getPosition(), engine::Vec2(1136 / 2, 640 / 2));
        EXPECT_EQ(layer->currentPopup, POPUP_MAIN_MENU);

        // With the energy back, the next press plays; without it, the panel comes again.
        g.playToPrompt();
        const bool enough = c.fuelAfter >= 5;
        EXPECT_EQ(layer->outOfEnergyShown, !enough);
        EXPECT_EQ(g.promptShown(), enough);
    }
}

// Cost 5 and energy 3: the panel stays at 5 (exactly one cost) and closes by itself at 6,
// showing the main menu.
TEST(OutOfEnergy, ClosesByItselfOnlyOnceEnergyIsAboveTheCost) {
    Game g(prices(5), 3);
    g.pressPlay();
    EXPECT_EQ(g.gm()->currentFuel, 3) << "nothing is paid";
    g.frames(kSlideFrames);
    ASSERT_TRUE(g.layer->outOfEnergyShown);
    g.run("clock +2");
    g.frames(kFuelUpdateFrames);
    EXPECT_EQ(g.gm()->currentFuel, 5);
    EXPECT_TRUE(g.layer->outOfEnergyShown) << "exactly the cost is not enough to close it";
    g.run("clock +1");
    g.frames(kFuelUpdateFrames);
    EXPECT_EQ(g.gm()->currentFuel, 6);
    EXPECT_FALSE(g.layer->outOfEnergyShown);
    EXPECT_EQ(g.layer->currentPopup, POPUP_MAIN_MENU);
    energytest::expectPanelGone(g.layer);
}

// At exactly one cost of energy the panel is still up, with a play still requested: the back
// key closes it as at any other level.
TEST(OutOfEnergy, BackKeyClosesThePanelAtExactlyTheCost) {
    Game g(prices(5), 3);
    openPanel(g);
    g.run("clock +2");
    g.frames(kFuelUpdateFrames);
    ASSERT_EQ(g.gm()->currentFuel, 5);
    ASSERT_TRUE(g.layer->outOfEnergyShown);
    g.session().takeHostCalls();
    g.back();
    EXPECT_FALSE(g.layer->outOfEnergyShown);
    EXPECT_EQ(g.layer->currentPopup, POPUP_MAIN_MENU);
    EXPECT_TRUE(named(g.session().takeHostCalls(), "showAd").empty()) << "no exit prompt";
}

// A play refused at the press whose cost comes back while the menus leave is paid at the end
// of the slide: it starts, and no play is free.
TEST(OutOfEnergy, CostThatComesBackDuringTheSlideIsPaidThen) {
    Game g(prices(5), 4);
    g.pressPlay();
    EXPECT_EQ(g.gm()->currentFuel, 4);
    g.run("clock +1");
    g.layer->FuelUpdate(0);  // as the 5 s update does, in the middle of the slide
    EXPECT_EQ(g.gm()->currentFuel, 5);
    g.frames(kSlideFrames);
    EXPECT_FALSE(g.layer->outOfEnergyShown);
    EXPECT_TRUE(g.promptShown());
    EXPECT_EQ(g.gm()->currentFuel, 0) << "the play is paid";
}

TEST(OutOfEnergy, PurchaseAsksTheHostAndKeepsThePanelUntilItAnswers) {
    Game g(prices(5, 10, 40), 2);
    openPanel(g);
    const double stamp = g.gm()->fuelTime;
    g.session().takeHostCalls();
    g.tap(panelItems(g.layer)[energytest::BUY]);
    EXPECT_EQ(g.session().takeHostCalls(),
              json::array({json::array({"LogFlurryEventParamString", "Out of energy",
                                        "Action on OOE", "IAP"}),
                           json::array({"doPurchase", 0})}));
    // A purchase that fails or is cancelled has no answer: the panel stays, still usable.
    g.frames(600);
    EXPECT_TRUE(g.layer->outOfEnergyShown);
    EXPECT_EQ(g.gm()->currentFuel, 2);

    g.run("host onResultInAppRefillEnergy");
    EXPECT_FALSE(g.layer->outOfEnergyShown);
    EXPECT_EQ(g.layer->currentPopup, POPUP_MAIN_MENU);
    EXPECT_EQ(g.gm()->currentFuel, 42);
    EXPECT_EQ(gametest::store().getDoubleForKey(settings::CURRENT_FUEL.name), 42);
    EXPECT_EQ(g.gm()->fuelTime, stamp) << "a purchase leaves the refill stamp alone";
    const json energy = g.dump()["energy"];
    EXPECT_EQ(energy["percent"], 42.0f) << "the meter is redrawn at once";
    EXPECT_EQ(energy["fill"], "E_bar_2.png");
}

// Credits are cut at 100, whatever they are worth; the surplus is lost.
TEST(OutOfEnergy, CreditsKeepEnergyWithinOneHundred) {
    struct Case {
        const char* name;
        int cost;
        double fuel;
        int perVideo, perPurchase;
        bool video;
        double fuelAfter;
    };
    const Case cases[] = {
        {"energy 95 and a video worth 10", 100, 95, 10, 10, true, 100},
        {"energy 3 and a video worth 10", 5, 3, 10, 10, true, 13},
        {"energy 50 and a purchase worth 100", 100, 50, 10, 100, false, 100},
        {"energy 0 and a purchase worth 10", 5, 0, 10, 10, false, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Game g(prices(c.cost, c.perVideo, c.perPurchase), c.fuel);
        openPanel(g);
        if (c.video) {
            g.run("hostset isVideoAvailable true");
            g.tap(panelItems(g.layer)[energytest::VIDEO]);
            g.run("host onIncentVideoPlayed");
            g.frames(kAnswerFrames);
        } else {
            g.run("host onResultInAppRefillEnergy");
        }
        EXPECT_EQ(g.gm()->currentFuel, c.fuelAfter);
        EXPECT_EQ(g.dump()["energy"]["percent"], float(c.fuelAfter));
    }
}

TEST(OutOfEnergy, VideoButtonAsksTheHostOrSaysThereIsNone) {
    struct Case {
        bool available;
        std::vector<json> calls;
    };
    const json event = {"LogFlurryEventParamString", "Out of energy", "Action on OOE",
                        "Watch video"};
    const Case cases[] = {
        {true, {event, {"isVideoAvailable"}, {"playIncentVideo"}}},
        {false,
         {event, {"isVideoAvailable"}, {"showMyCustomDialogue", "No video available, Try later"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.available ? "a video" : "no video");
        Game g(prices(5), 1);
        openPanel(g);
        g.run(std::string("hostset isVideoAvailable ") + (c.available ? "true" : "false"));
        g.session().takeHostCalls();
        g.tap(panelItems(g.layer)[energytest::VIDEO]);
        EXPECT_EQ(g.session().takeHostCalls(), json(c.calls));
        // Either way the panel stays up (behind the video, or with the alert over it).
        g.frames(kAnswerFrames);
        EXPECT_TRUE(g.layer->outOfEnergyShown);
        EXPECT_TRUE(g.layer->gamePaused);
        EXPECT_EQ(g.dump()["videoPending"], c.available ? "energy" : "none");
    }
}

// An energy video whose panel closed while it played (the player tapped, or the refill passed
// the cost) is still paid when the host says it was watched.
TEST(OutOfEnergy, VideoWatchedAfterThePanelClosedIsStillPaid) {
    Game g(prices(5, 10, 10), 3);
    openPanel(g);
    g.run("hostset isVideoAvailable true");
    g.tap(panelItems(g.layer)[energytest::VIDEO]);
    g.run("clock +3");
    g.frames(kFuelUpdateFrames);
    ASSERT_FALSE(g.layer->outOfEnergyShown) << "the refill closed it";
    g.run("host onIncentVideoPlayed");
    g.frames(kAnswerFrames);
    EXPECT_EQ(g.gm()->currentFuel, 16);
    EXPECT_EQ(g.layer->currentPopup, POPUP_MAIN_MENU);
    EXPECT_FALSE(g.layer->wicketSaved) << "an energy video never saves a wicket";
    EXPECT_EQ(g.layer->playLayer->getChildByTag(TAP_PROMPT_TAG), nullptr);
}

// The window's host: the purchase asks for a confirmation first, in the words of the credit it
// gives; the video plays out its countdown; each answer reaches the panel as the phone's would.
TEST(OutOfEnergy, TheWindowHostsPurchaseAndVideoReachThePanel) {
    struct Case {
        const char* name;
        energytest::PanelItem button;
        std::function<void(Game&)> answer;
        double fuelAfter;
    };
    const Case cases[] = {
        {"a purchase, confirmed", energytest::BUY,
         [](Game& g) {
             g.frames(1);
             engine::Label* buy = energytest::findLabel("Buy");
             ASSERT_NE(buy, nullptr) << "the confirmation is up";
             EXPECT_NE(energytest::findLabel("+60 energy\nIt is free in this version."), nullptr)
                 << "it says what the credit adds";
             EXPECT_TRUE(g.layer->outOfEnergyShown) << "the panel waits for it";
             g.tap(buy);
             g.frames(2);
         },
         62},
        {"a purchase, cancelled", energytest::BUY,
         [](Game& g) {
             g.frames(1);
             engine::Label* cancel = energytest::findLabel("Cancel");
             ASSERT_NE(cancel, nullptr);
             g.tap(cancel);
             g.frames(2);
         },
         2},
        {"a video, played out", energytest::VIDEO,
         [](Game& g) {
             g.frames(60);
             EXPECT_TRUE(g.layer->outOfEnergyShown) << "the panel stays behind the video";
             g.frames(5 * 60 + energytest::kAnswerFrames);
         },
         12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Game g(prices(5, 10, 60), 2);
        g.run("hostmode desktop");
        openPanel(g);
        g.tap(panelItems(g.layer)[c.button]);
        c.answer(g);
        if (::testing::Test::HasFatalFailure()) return;
        EXPECT_EQ(g.gm()->currentFuel, c.fuelAfter);
        EXPECT_EQ(g.layer->outOfEnergyShown, c.fuelAfter == 2);
    }
}

}  // namespace
