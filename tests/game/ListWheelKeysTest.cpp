// The achievements list scrolled as a desktop list is: the mouse wheel over it and the arrow,
// Page and Home/End keys, through the script's wheel and key lines (the path the window's
// events take, see the platform's input tests), within the list's ends.
#include <gtest/gtest.h>

#include <string>

#include "GameLayer.h"
#include "engine/Ref.h"
#include "support/MenusGame.h"

namespace {

using menutest::Game;

constexpr int kListFrames = 13;  // the list slides in in 0.2 s

engine::Node* achievementsButton(GameLayer* layer) {
    return layer->bottomMenuLayer->getChildren()[0]->getChildren()[3];
}

TEST(ListScroll, WheelAndKeysMoveTheListWithinItsEnds) {
    Game g;
    g.tap(achievementsButton(g.layer));
    g.frames(kListFrames);
    ASSERT_TRUE(g.layer->achievementTableShown);
    engine::TableView* table = g.layer->achievementTable;
    // Held here: closing the list lets it go, and the end of the test still reads it.
    const engine::RefPtr<engine::TableView> keep(table);
    const float top = table->getMinContainerOffset().y, bottom = table->getMaxContainerOffset().y;
    ASSERT_LT(top, bottom);
    auto offset = [&] { return table->getContentOffset().y; };
    const float line = engine::ScrollView::LINE_POINTS;
    const float page = table->getViewSize().height - line;
    ASSERT_EQ(offset(), top) << "the list opens at its top";

    const struct {
        const char* line;
        float want;  // the offset after it, from the top
    } steps[] = {
        {"key up", 0},              // at the top already
        {"wheel 568 300 1", line},  // a notch towards the user: down the list
        {"wheel 568 300 2.5", 3.5f * line},
        {"key down", 4.5f * line},
        {"key up", 3.5f * line},
        {"wheel 100 300 3", 3.5f * line},  // not over the list: nothing
        {"key pageup", 0},
        {"key pagedown", page},
        {"key end", bottom - top},
        {"key down", bottom - top},  // at the end already
        {"wheel 568 300 -1", bottom - top - line},
        {"key home", 0},
    };
    for (const auto& s : steps) {
        g.run(s.line);
        EXPECT_FLOAT_EQ(offset() - top, s.want) << "after '" << s.line << "'";
        EXPECT_TRUE(g.layer->achievementTableShown) << "scrolling keeps the list open";
    }
    g.run("key end");
    g.frames(1);
    const nlohmann::json list = g.dump()["achievements"];
    bool last = false;
    for (const auto& row : list["rows"]) last |= row["index"] == 14;
    EXPECT_TRUE(last) << "End shows the last row: " << list;

    // Closed, the list is gone: the keys and the wheel reach nothing of it, and the menu
    // under it takes neither.
    g.back();
    g.frames(kListFrames);
    ASSERT_FALSE(g.layer->achievementTableShown);
    g.session().takeHostCalls();
    g.run("key home");
    g.run("wheel 568 300 -4");
    EXPECT_FALSE(g.layer->achievementTableShown);
    EXPECT_EQ(g.layer->currentPopup, POPUP_MAIN_MENU);
    EXPECT_EQ(g.session().takeHostCalls(), nlohmann::json::array());
}

}  // namespace
