// The achievements list, driven as a player drives it: the achievements button of the main
// menu, drags on the list through the real touch path, the back key and taps beside the list.
// Rows are read from the dump, which names each row's text, colour and icon frame.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "GameLayer.h"
#include "GameManager.h"
#include "support/MenusGame.h"

namespace {

using menutest::Game;
using nlohmann::json;

const json kBlue = json::array({38, 67, 109});
const json kGrey = json::array({52, 49, 49});
// The list slides in and out in 0.2 s.
constexpr int kListFrames = 13;

engine::Node* achievementsButton(GameLayer* layer) {
    return layer->bottomMenuLayer->getChildren()[0]->getChildren()[3];
}

class List : public ::testing::Test {
  protected:
    explicit List(const std::vector<std::string>& prime = {}) : g(prime) {}
    void open() {
        g.tap(achievementsButton(g.layer));
        g.frames(kListFrames);
    }
    json rows() { return g.dump()["achievements"]["rows"]; }
    std::set<int> indices() {
        std::set<int> out;
        for (const json& r : rows()) out.insert(r["index"].get<int>());
        return out;
    }
    // A finger dragged up the middle of the list by `points`, over `frames` frames.
    void dragUp(float points, int frames = 10) {
        const float x = g.layer->visibleSize.width / 2, y = 150;
        g.run("drag " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(x) +
              " " + std::to_string(y + points) + " " + std::to_string(frames));
    }

    Game g;
};

TEST_F(List, OpensWithItsColumnTitleAndTheFirstRowsFromTheTop) {
    open();
    const json d = g.dump();
    EXPECT_TRUE(d["achievements"]["listShown"]);
    EXPECT_EQ(g.layer->playLayer->getChildByTag(106)->getPositionY(), 0);
    EXPECT_FLOAT_EQ(g.layer->playLayer->getChildByTag(107)->getPositionY(),
                    g.layer->visibleSize.height - 30);
    EXPECT_EQ(d["nodes"]["107"]["text"], "Achievements");
    EXPECT_FLOAT_EQ(g.layer->achievementTable->getPositionY(), 10);
    // 560 points of view over rows of 150: the first four rows, cell 0 at the top.
    EXPECT_EQ(indices(), (std::set<int>{0, 1, 2, 3}));
    const json all = rows();
    const json& first = all[0];
    EXPECT_EQ(first["text"], "A Fifty");
    EXPECT_EQ(first["colour"], kGrey);
    EXPECT_EQ(first["icon"], "ach0_1.png");
    // Each name's box lies inside its row, right of the icon: the list's edge cuts no name.
    for (engine::TableViewCell* cell : g.layer->achievementTable->cellsInUse()) {
        const engine::Rect name = cell->getChildByTag(124)->getBoundingBox();
        const engine::Rect icon = cell->getChildByTag(125)->getBoundingBox();
        EXPECT_LE(name.getMaxX(), 540);
        EXPECT_GE(name.getMinX(), icon.getMaxX());
    }
    EXPECT_EQ(g.dump()["hostCalls"], json::array());
    const json calls = d["hostCalls"];
    EXPECT_EQ(calls, json::array({json::array({"LogFlurryEvent", "Achievement click"})}));
}

class ListWithUnlocks : public List {
  protected:
    ListWithUnlocks()
        : List({"store bool Achievements_1 true", "store bool Achievements_12 true"}) {}
};

TEST_F(ListWithUnlocks, DragShowsTheLaterRowsReusingTheCellsThatLeft) {
    open();
    const size_t onScreen = rows().size();
    std::set<std::string> seen;
    // Short slow drags, less than a row each with their glide, down to the end of the list.
    for (int i = 0; i < 40; ++i) {
        dragUp(40, 20);
        g.frames(30);
        const json r = rows();
        EXPECT_LE(r.size(), onScreen + 1) << "only the rows in view are built";
        for (const json& row : r) {
            const int index = row["index"];
            const bool unlocked = index == 1 || index == 12;
            EXPECT_EQ(row["colour"], unlocked ? kBlue : kGrey) << index;
            const std::string icon = "ach" + std::to_string(index) + (unlocked ? ".png" : "_1.png");
            EXPECT_EQ(row["icon"], icon);
            EXPECT_EQ(row["text"], g.layer->achievementNames[index]);
            seen.insert(row["text"]);
        }
    }
    EXPECT_EQ(seen.size(), 15u) << "every row came into view once";
    EXPECT_TRUE(indices().count(14)) << "the list ends at its last row";
    EXPECT_FALSE(indices().count(0));
    // Cells in use plus cells waiting: no more than the view has ever shown at once.
    const json a = g.dump()["achievements"];
    EXPECT_LE(a["rows"].size() + a["freeCells"].get<size_t>(), onScreen + 1);
}

TEST_F(List, NoBouncePastTheEnds) {
    open();
    const float top = g.dump()["achievements"]["offset"];
    // Dragging down at the top, the list stays put.
    const float x = g.layer->visibleSize.width / 2;
    g.run("drag " + std::to_string(x) + " 400 " + std::to_string(x) + " 100 10");
    EXPECT_EQ(g.dump()["achievements"]["offset"], top);
    g.frames(30);
    EXPECT_EQ(g.dump()["achievements"]["offset"], top);
}

TEST_F(List, AFlickGlidesOnAndSlowsDown) {
    open();
    dragUp(120, 4);
    const float released = g.dump()["achievements"]["offset"];
    g.frames(1);
    const float a = g.dump()["achievements"]["offset"];
    g.frames(1);
    const float b = g.dump()["achievements"]["offset"];
    g.frames(10);
    const float c = g.dump()["achievements"]["offset"];
    g.frames(11);
    const float d = g.dump()["achievements"]["offset"];
    EXPECT_GT(a, released) << "the list glides on after the finger has lifted";
    EXPECT_GT(b - a, 0);
    EXPECT_LT(d - c, c - b) << "and slows down";
    g.frames(300);
    const float rest = g.dump()["achievements"]["offset"];
    g.frames(10);
    EXPECT_EQ(g.dump()["achievements"]["offset"], rest) << "then stops";
}

TEST_F(List, ButtonIgnoredWhileOpenAndTheBackKeyClosesIt) {
    open();
    g.dump();
    // The achievements button lies beside the list: a second press opens nothing more.
    g.layer->ShowAchievement(nullptr);
    EXPECT_EQ(g.dump()["hostCalls"], json::array());
    int columns = 0;
    for (engine::Node* child : g.layer->playLayer->getChildren()) columns += child->getTag() == 106;
    EXPECT_EQ(columns, 1);

    g.back();
    EXPECT_TRUE(g.dump()["achievements"]["listClosing"]);
    EXPECT_TRUE(g.dump()["achievements"]["listShown"]);
    g.frames(kListFrames);
    const json a = g.dump()["achievements"];
    EXPECT_FALSE(a["listShown"]);
    EXPECT_FALSE(a["listClosing"]);
    EXPECT_TRUE(a["rows"].is_null());
    for (int tag : {105, 106, 107}) EXPECT_EQ(g.layer->playLayer->getChildByTag(tag), nullptr);
    EXPECT_TRUE(g.calls(g.dump()["hostCalls"], "showAd").empty()) << "no exit prompt";
    EXPECT_EQ(g.layer->currentPopup, POPUP_MAIN_MENU);
}

TEST_F(List, TouchFarFromTheCentreClosesItOneNearItDoesNot) {
    struct Case {
        const char* name;
        float dx;  // from the centre line
        bool closes;
    };
    for (const Case& c : {Case{"inside the column", 0, false}, Case{"at 300", 300, false},
                          Case{"past 300 right", 301, true}, Case{"past 300 left", -301, true}}) {
        SCOPED_TRACE(c.name);
        if (!g.layer->achievementTableShown) open();
        const float x = g.layer->visibleSize.width / 2 + c.dx;
        g.run("tap " + std::to_string(x) + " 600");
        g.frames(kListFrames);
        EXPECT_EQ(g.layer->achievementTableShown, !c.closes);
        EXPECT_EQ(g.layer->currentPopup, POPUP_MAIN_MENU);
    }
}

// The bottom shop button lies under the open list; it still opens the shop, as a button
// standing over the list, and the list stays open and where it was. The other buttons under
// the list take no press, and the list still scrolls beside the shop button.
TEST_F(List, TheBottomShopButtonStillOpensTheShopWhileTheListIsOpen) {
    open();
    g.dump();
    const float top = g.dump()["achievements"]["offset"];
    const engine::Vec2 shop = Game::centreOf(g.layer->bottomShopButton);
    ASSERT_TRUE(g.layer->achievementTable->getViewRect().containsPoint(shop))
        << "the shop button lies under the list";
    for (int press = 0; press < 2; ++press) g.tap(g.layer->bottomShopButton);
    EXPECT_EQ(g.dump()["hostCalls"],
              json::array({json::array({"showTyrooShop"}), json::array({"showTyrooShop"})}));
    EXPECT_TRUE(g.layer->achievementTableShown);
    EXPECT_EQ(g.dump()["achievements"]["offset"], top);

    // Under the list the others stay still (achievements, profile: under its rows).
    auto* menu = g.layer->bottomShopButton->getParent();
    for (int i : {2, 3}) g.tap(menu->getChildren()[i]);
    EXPECT_EQ(g.dump()["hostCalls"], json::array());
    dragUp(120, 4);
    g.frames(30);
    EXPECT_GT(g.dump()["achievements"]["offset"].get<float>(), top) << "the list scrolls";

    // Closed, the list leaves the bottom menu's own button, which answers as before.
    g.back();
    g.frames(kListFrames);
    ASSERT_FALSE(g.layer->achievementTableShown);
    g.tap(g.layer->bottomShopButton);
    EXPECT_EQ(g.dump()["hostCalls"], json::array({json::array({"showTyrooShop"})}));
    EXPECT_EQ(g.layer->currentPopup, POPUP_MAIN_MENU);
}

// A touch that ends more than 300 points from the centre line closes the list wherever it
// began, over the list too: a swipe off its side closes it, one that ends within 300 points
// (a scroll, or a swipe to the very edge of the band) leaves it open.
TEST_F(List, ASwipeFromTheListClosesItWhenItEndsFarFromTheCentre) {
    struct Case {
        const char* name;
        const char* drag;
        bool closes;
    };
    const float c = 568;  // the centre line of the 1136-point screen
    ASSERT_EQ(g.layer->visibleSize.width / 2, c);
    const Case cases[] = {
        {"right, off the list", "drag 700 300 1000 300 10", true},
        {"left, off the list", "drag 400 300 100 300 10", true},
        {"right, to 300 from the centre", "drag 700 300 868 300 10", false},
        {"up the list, ending past 300", "drag 700 150 900 400 10", true},
        {"up the list", "drag 700 150 700 400 10", false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        if (!g.layer->achievementTableShown) open();
        g.run(k.drag);
        g.frames(kListFrames);
        EXPECT_EQ(g.layer->achievementTableShown, !k.closes);
        EXPECT_EQ(g.layer->currentPopup, POPUP_MAIN_MENU);
        EXPECT_TRUE(g.calls(g.dump()["hostCalls"], "showAd").empty());
    }
}

TEST_F(List, APlayButtonUnderTheListTakesNoPress) {
    open();
    g.pressPlay();
    g.frames(menutest::kSlideFrames);
    EXPECT_EQ(g.layer->currentPopup, POPUP_MAIN_MENU);
    EXPECT_DOUBLE_EQ(g.gm()->currentFuel, 100);
    EXPECT_TRUE(g.layer->achievementTableShown);
}

}  // namespace
