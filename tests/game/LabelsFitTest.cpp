// Every word and figure fits its field: the real game, driven headless with the window's host
// into each of its screens (the menus, the play's score board with a six-digit rank pair,
// the popups, the prompts, the out-of-energy panel, the banners, the achievements list and
// every dialog of the host, with the longest texts each can show), is drawn, and each label
// on screen must have drawn its text inside its own box, and inside the button it stands on.
// Every text laid out or drawn on those screens is laid out and drawn by the headless fonts and
// the window's alike (FontCheck.h), with the same widths, line metrics, ink and pictures.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "FontCheck.h"
#include "NativeUtils.h"
#include "PowerKinds.h"
#include "desktop/DialogKit.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Scene.h"
#include "support/MenusGame.h"

namespace {

using menutest::Game;

// Seen on screen: it and every node above it are visible.
bool shown(const engine::Node* n) {
    for (; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

// A node's rectangle `r` (its own points) on the screen.
engine::Rect onScreen(const engine::Node* n, const engine::Rect& r) {
    const engine::Vec2 a = n->convertToWorldSpace(engine::Vec2(r.getMinX(), r.getMinY()));
    const engine::Vec2 b = n->convertToWorldSpace(engine::Vec2(r.getMaxX(), r.getMaxY()));
    return engine::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x),
                        std::abs(b.y - a.y));
}

bool inside(const engine::Rect& inner, const engine::Rect& outer, float slack) {
    return inner.getMinX() >= outer.getMinX() - slack &&
           inner.getMaxX() <= outer.getMaxX() + slack &&
           inner.getMinY() >= outer.getMinY() - slack && inner.getMaxY() <= outer.getMaxY() + slack;
}

void collect(engine::Node* n, std::vector<engine::Label*>& labels,
             std::vector<engine::Node*>& buttons) {
    if (auto* label = dynamic_cast<engine::Label*>(n)) labels.push_back(label);
    if (dynamic_cast<engine::MenuItemImage*>(n)) buttons.push_back(n);
    for (engine::Node* child : n->getChildren()) collect(child, labels, buttons);
}

// Draws the screen, then checks every label on it; returns how many were looked at.
int checkScreen(const std::string& screen) {
    SCOPED_TRACE(screen);
    engine::Director* director = engine::Director::getInstance();
    director->drawScene();
    std::vector<engine::Label*> labels;
    std::vector<engine::Node*> buttons;
    collect(director->getRunningScene(), labels, buttons);
    const engine::Size visible = director->getVisibleSize();
    int looked = 0;
    struct Drawn {
        engine::Label* label;
        engine::Rect rect;
    };
    std::vector<Drawn> seen;
    for (engine::Label* label : labels) {
        if (!shown(label) || label->getString().empty() || label->getOpacity() == 0) continue;
        const engine::Rect ink = label->getInkRect();
        if (ink.size.width <= 0) continue;  // nothing drawn (off screen or blank)
        // On screen, or about to slide in: a label wholly off screen is not looked at.
        const engine::Rect drawn = onScreen(label, ink);
        if (!drawn.intersectsRect(engine::Rect(0, 0, visible.width, visible.height))) continue;
        ++looked;
        seen.push_back({label, drawn});
        const engine::Size box = label->getContentSize();
        std::ostringstream what;
        what << "\"" << label->getString() << "\" drew " << ink.origin.x << "," << ink.origin.y
             << " " << ink.size.width << "x" << ink.size.height << " in its box " << box.width
             << "x" << box.height << " at size " << label->getDrawnFontSize();
        EXPECT_TRUE(inside(ink, engine::Rect(0, 0, box.width, box.height), 0.5f)) << what.str();
        // The button whose face holds the label's centre (not a screen-wide catcher).
        const engine::Rect boxOnScreen = onScreen(label, engine::Rect(0, 0, box.width, box.height));
        const engine::Vec2 centre(boxOnScreen.getMidX(), boxOnScreen.getMidY());
        for (engine::Node* button : buttons) {
            // Its button stands beside it, under the same parent.
            bool sibling = false;
            for (engine::Node* n = button; n && !sibling; n = n->getParent())
                sibling = n->getParent() == label->getParent();
            if (!shown(button) || !sibling) continue;
            const engine::Size size = button->getContentSize();
            const engine::Rect face = onScreen(button, engine::Rect(0, 0, size.width, size.height));
            if (face.size.width >= visible.width || !face.containsPoint(centre)) continue;
            EXPECT_TRUE(inside(drawn, face, 0.5f))
                << what.str() << ", over its button " << face.size.width << "x" << face.size.height;
        }
    }
    // Two texts side by side under one parent (the cells of a board or a table) stay apart,
    // so that two numbers never read as one.
    constexpr float GAP = 6;
    for (size_t i = 0; i < seen.size(); ++i) {
        for (size_t j = i + 1; j < seen.size(); ++j) {
            const Drawn &a = seen[i], &b = seen[j];
            if (a.label->getParent() != b.label->getParent()) continue;
            const bool sameRow =
                a.rect.getMinY() < b.rect.getMaxY() && b.rect.getMinY() < a.rect.getMaxY();
            if (!sameRow) continue;
            const float gap =
                std::max(b.rect.getMinX() - a.rect.getMaxX(), a.rect.getMinX() - b.rect.getMaxX());
            EXPECT_GE(gap, GAP) << "\"" << a.label->getString() << "\" and \""
                                << b.label->getString() << "\" are " << gap << " points apart";
        }
    }
    return looked;
}

// A leaderboard at its longest: the player and the target at six-digit ranks, the target
// with a long name (the out popup makes the best six digits long).
std::vector<std::string> longestTexts() {
    return {"hostmode desktop",  // first: the window's host writes its own board when it starts
            "store int hs 10",
            "store int fuelRefillInappAmount 100",
            "store int NEXTARRAYSIZE 3",
            "store string NAME0 Bartholomew Featherstonehaugh",
            "store string RANK0 100001",
            "store int SCORE0 40",
            "store string NAME1 Someone Else",
            "store string RANK1 100000",
            "store int SCORE1 30",
            "store string NAME2 You",
            "store string RANK2 999999",
            "store int SCORE2 10"};
}

struct Screen {
    const char* name;
    std::vector<std::string> prime;  // store lines before the game starts
    std::function<void(Game&)> reach;
};

// The host's dialogs, each opened over the main menu.
void hostDialog(Game& g, const std::function<void()>& open) {
    open();
    g.frames(2);
}

const std::vector<Screen>& screens() {
    static const std::vector<Screen> all = {
        {"the main menu", {}, [](Game&) {}},
        {"the play's score board with a six-digit rank pair",
         {},
         [](Game& g) {
             g.startPlay();
             g.layer->innings.runs = 5;
             g.layer->updateScorePanel();
             g.frames(2);
             ASSERT_EQ(g.layer->targetRankLabel->getString(), "100001");
             ASSERT_EQ(g.layer->playerRankLabel->getString(), "999999");
             // Whole, in smaller type.
             EXPECT_EQ(g.layer->targetRankLabel->getLines(), std::vector<std::string>{"100001"});
             EXPECT_EQ(g.layer->playerRankLabel->getLines(), std::vector<std::string>{"999999"});
         }},
        {"the pause popup",
         {},
         [](Game& g) {
             g.startPlay();
             g.frames(2);
             g.layer->goPauseButton(nullptr);
             g.settle();
         }},
        {"the out popup",
         {},
         [](Game& g) {
             g.startPlay();
             g.layer->innings.runs = 999999;
             g.wicketToOutPopup();
             g.settle();
         }},
        {"the tap prompt", {}, [](Game& g) { g.playToPrompt(); }},
        {"the continue prompt",
         {},
         [](Game& g) {
             g.startPlay();
             g.layer->innings.runs = 50;
             g.layer->framesToNextBall = 1 << 20;
             g.ballOnStumps();
             g.frames(2);
             ASSERT_EQ(g.layer->playState(), PlayState::Offered);
         }},
        {"the saved wicket's prompt",
         {"hostset isVideoAvailable true"},
         [](Game& g) {
             g.startPlay();
             g.layer->innings.runs = 50;
             g.layer->framesToNextBall = 1 << 20;
             g.ballOnStumps();
             g.frames(1);
             g.layer->ShowVideoAd(nullptr);
             g.run("host onIncentVideoPlayed");
             g.frames(15);
             ASSERT_TRUE(g.layer->wicketSaved);
         }},
        {"the out-of-energy panel",
         {"store double currentFuel 2"},
         [](Game& g) {
             g.playToPrompt();
             ASSERT_TRUE(g.layer->outOfEnergyShown);
         }},
        {"the power-up banners",
         {},
         [](Game& g) {
             g.startPlay();
             for (const PowerKind& row : POWER_KINDS) {
                 g.layer->pendingPower = row.kind;
                 g.layer->ShowPowerText();
                 g.frames(1);
                 checkScreen("power-up " + std::to_string(row.kind));
             }
         }},
        {"the achievement banners",
         {},
         [](Game& g) {
             g.startPlay();
             for (int i = 0; i < 15; ++i) {
                 g.layer->UnlockAchievement(i);
                 g.frames(30);
                 checkScreen("achievement " + std::to_string(i));
             }
         }},
        {"the achievements list",
         {},
         [](Game& g) {
             g.layer->ShowAchievement(nullptr);
             g.frames(20);
         }},
        {"the quit prompt", {}, [](Game& g) { hostDialog(g, [] { NativeUtils::showAd(2); }); }},
        {"the purchase",
         {},
         [](Game& g) { hostDialog(g, [] { GameManager::GetGM()->_doPurchase(0); }); }},
        {"the leaderboard",
         {},
         [](Game& g) { hostDialog(g, [] { NativeUtils::showLeaderboard("newleaderboard"); }); }},
        {"the share dialog",
         {},
         [](Game& g) { hostDialog(g, [] { NativeUtils::showShare(999999); }); }},
        {"the profile", {}, [](Game& g) { hostDialog(g, [] { NativeUtils::showProfile(); }); }},
        {"the alert",
         {},
         [](Game& g) {
             hostDialog(g, [] {
                 GameManager::GetGM()->_showCustomAlert("No video available, Try later");
             });
         }},
        {"the offers page",
         {},
         [](Game& g) { hostDialog(g, [] { NativeUtils::showTyrooShop(); }); }},
        {"the character shop",
         {},
         [](Game& g) { hostDialog(g, [] { NativeUtils::openKurloDastinShop(); }); }},
        {"the daily reward",
         {},
         [](Game& g) { hostDialog(g, [] { NativeUtils::openReward(10); }); }},
        {"the rewarded video",
         {},
         [](Game& g) { hostDialog(g, [] { GameManager::GetGM()->_playIncentVideo(); }); }},
        {"the advertisement", {}, [](Game& g) { hostDialog(g, [] { NativeUtils::showAd(1); }); }},
    };
    return all;
}

TEST(LabelsFit, EveryLabelOfEveryScreenDrawsInsideItsBoxAndButton) {
    std::set<std::pair<std::string, int>> fontsSeen;
    size_t measured = 0, inked = 0;
    for (const Screen& screen : screens()) {
        SCOPED_TRACE(screen.name);
        std::vector<std::string> prime = longestTexts();
        prime.insert(prime.end(), screen.prime.begin(), screen.prime.end());
        Game g(prime);
        fontcheck::CheckedFonts fonts;
        ASSERT_TRUE(fonts.ready());
        screen.reach(g);
        if (::testing::Test::HasFatalFailure()) return;
        EXPECT_GT(checkScreen(screen.name), 0) << "no label on screen";
        EXPECT_EQ(fonts.mismatches(), "");
        EXPECT_GT(fonts.drawn(), 0u);
        fontsSeen.insert(fonts.fonts().begin(), fonts.fonts().end());
        measured += fonts.measured();
        inked += fonts.inked();
    }
    EXPECT_GT(measured, 0u);
    EXPECT_GT(inked, 0u) << "no label less than a line high was fitted";
    std::string sizes;
    for (const auto& f : fontsSeen) sizes += " " + std::to_string(f.second);
    std::printf("headless and window fonts agree: %zu fonts (sizes%s), %zu texts, %zu ink checks\n",
                fontsSeen.size(), sizes.c_str(), measured, inked);
}

}  // namespace
