// Helpers of the energy, out-of-energy panel and continue tests, over the menu tests' game
// (MenusGame.h): the panel and prompt reached through play, their buttons found by what they
// do, and the texts of the window host's own panels.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "NodeTags.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/SpriteFrameCache.h"
#include "support/MenusGame.h"

namespace energytest {

using menutest::Game;
using menutest::json;
using menutest::kSlideFrames;

constexpr int kFirstPanelTag = FIRST_ENERGY_PANEL_TAG;
constexpr int kLastPanelTag = LAST_ENERGY_PANEL_TAG;
constexpr int kPanelMenuTag = energy_panel::MENU_TAG;
constexpr int kPromptTag = 100;
// The host's answers to a video act 0.2 s after they come: 12 frames, and one to spare.
constexpr int kAnswerFrames = 13;
// The energy is looked at every 5 s.
constexpr int kFuelUpdateFrames = 5 * 60 + 1;

// The store lines of a play costing `cost`, with the given credits per video and purchase.
inline std::vector<std::string> prices(int cost, int perVideo = 10, int perPurchase = 10) {
    return {support::storeLine(settings::FUEL_LOSS_FOR_TRY, cost),
            support::storeLine(settings::FUEL_REFILL_PER_VID, perVideo),
            support::storeLine(settings::FUEL_REFILL_PER_INAPP, perPurchase)};
}

// The play button pressed without the energy for it: the menus slide out and the panel comes.
inline void openPanel(Game& g) {
    g.playToPrompt();
    ASSERT_TRUE(g.layer->outOfEnergyShown) << "the panel is up";
}

// The items of the panel's menu, in their order: offers, video, refill picture, buy, close.
inline std::vector<engine::Node*> panelItems(GameLayer* layer) {
    engine::Node* menu = layer->playLayer->getChildByTag(kPanelMenuTag);
    return menu ? menu->getChildren() : std::vector<engine::Node*>{};
}
enum PanelItem { OFFERS, VIDEO, REFILL, BUY, CLOSE };

// Every panel node and the tap prompt are gone.
inline void expectPanelGone(GameLayer* layer) {
    for (int tag = FIRST_OVERLAY_TAG; tag <= LAST_OVERLAY_TAG; ++tag)
        EXPECT_EQ(layer->playLayer->getChildByTag(tag), nullptr) << "tag " << tag;
}

// The continue prompt's buttons, in their order: offers, watch video, close.
inline std::vector<engine::Node*> promptItems(GameLayer* layer) {
    if (!layer->thirdUmpireLayer) return {};
    for (engine::Node* child : layer->thirdUmpireLayer->getChildren())
        if (dynamic_cast<engine::Menu*>(child)) return child->getChildren();
    return {};
}
enum PromptItem { PROMPT_OFFERS, PROMPT_VIDEO, PROMPT_CLOSE };

// A running play of `runs` runs whose stumps are hit: with more than 10 runs and offers left,
// the continue prompt is up afterwards.
inline void stumpsHit(Game& g, int runs) {
    g.layer->innings.runs = runs;
    g.layer->framesToNextBall = 1 << 20;  // no delivery of its own in the way
    g.ballOnStumps();
    g.frames(1);
}

// A play of `runs` runs (more than 10) whose stumps are hit and whose continue video is
// watched: "NOT OUT! Tap to continue" waits.
inline void savedWicket(Game& g, int runs = 11) {
    g.startPlay();
    stumpsHit(g, runs);
    ASSERT_NE(g.layer->thirdUmpireLayer, nullptr);
    g.run("hostset isVideoAvailable true");
    g.tap(promptItems(g.layer)[PROMPT_VIDEO]);
    g.run("host onIncentVideoPlayed");
    g.frames(kAnswerFrames);
    ASSERT_TRUE(g.layer->wicketSaved);
}

// The label of the running scene whose text is `text` (the window host's panels), or null.
inline engine::Label* findLabel(const std::string& text) {
    std::function<engine::Label*(engine::Node*)> find = [&](engine::Node* n) -> engine::Label* {
        if (auto* label = dynamic_cast<engine::Label*>(n))
            if (label->getString() == text) return label;
        for (engine::Node* child : n->getChildren())
            if (engine::Label* found = find(child)) return found;
        return nullptr;
    };
    return find(engine::Director::getInstance()->getRunningScene());
}

// The host calls of `calls` made to `method`.
inline std::vector<json> named(const json& calls, const std::string& method) {
    return Game::calls(calls, method);
}

// Collects the engine's log lines while it lives.
class LogLines {
  public:
    LogLines() {
        engine::setLogSink([this](const std::string& line) { lines_.push_back(line); });
    }
    ~LogLines() { engine::setLogSink(nullptr); }
    // The lines that contain `part`.
    std::vector<std::string> containing(const std::string& part) const {
        std::vector<std::string> out;
        for (const std::string& line : lines_)
            if (line.find(part) != std::string::npos) out.push_back(line);
        return out;
    }

  private:
    std::vector<std::string> lines_;
};

}  // namespace energytest
