// How the wicket fell, said on the field: "BOWLED" for a ball that never touched the bat,
// "PLAYED ON" for one that left the bat first, and "NEW BEST!" under it when the innings beat
// the best it started against; for 1.5 s, over the field and under the out popup, with the
// out popup still at 0.7 s. A challenge play (no continues) lets the wicket fall at once.
#include <gtest/gtest.h>

#include <string>

#include "GameLayer.h"
#include "GameManager.h"
#include "MyBall.h"
#include "NodeTags.h"
#include "support/MenusGame.h"

namespace {

using menutest::Game;
using nlohmann::json;

constexpr int kLabelFrames = 90;  // 1.5 s
constexpr int kPopupFrames = 42;  // 0.7 s

// The text of the tagged node on the field, "" when there is none.
std::string labelText(const json& dump, int tag) {
    const json& nodes = dump.at("nodes");
    const auto it = nodes.find(std::to_string(tag));
    return it == nodes.end() ? "" : it->at("text").get<std::string>();
}

struct WicketCase {
    const char* name;
    bool touchedTheBat;
    int runs;  // the innings' runs at the wicket (the best is 57)
    const char* says;
    bool newBest;
};

// A failing case is shown by its name, not by its bytes.
void PrintTo(const WicketCase& c, std::ostream* out) {
    *out << c.name;
}

class WicketKind : public testing::TestWithParam<WicketCase> {};

TEST_P(WicketKind, IsSaidForOneAndAHalfSecondsWithoutMovingThePopup) {
    const WicketCase& c = GetParam();
    Game g({"store int hs 57", "store int SaveMeCount 0"});
    g.startPlay();
    g.layer->innings.runs = c.runs;
    MyBall* ball = g.ballOnStumps();
    ball->struck = c.touchedTheBat;
    g.frames(1);
    json d = g.dump();
    EXPECT_EQ(labelText(d, WICKET_LABEL_TAG), c.says);
    EXPECT_EQ(labelText(d, WICKET_BEST_TAG), c.newBest ? "NEW BEST!" : "");
    EXPECT_EQ(d["wicket"]["kind"], c.says);
    EXPECT_EQ(d["wicket"]["newBest"], c.newBest);

    g.frames(kPopupFrames);
    EXPECT_EQ(g.layer->currentPopup, POPUP_OUT) << "the out popup comes at 0.7 s as before";
    EXPECT_EQ(labelText(g.dump(), WICKET_LABEL_TAG), c.says) << "still said under the popup";
    g.frames(kLabelFrames - kPopupFrames);
    EXPECT_EQ(labelText(g.dump(), WICKET_LABEL_TAG), "");
    EXPECT_EQ(labelText(g.dump(), WICKET_BEST_TAG), "");
}

INSTANTIATE_TEST_SUITE_P(
    Game, WicketKind,
    testing::Values(WicketCase{"bowled", false, 3, "BOWLED", false},
                    WicketCase{"played_on", true, 3, "PLAYED ON", false},
                    WicketCase{"played_on_new_best", true, 58, "PLAYED ON", true},
                    WicketCase{"bowled_equal_to_best", false, 57, "BOWLED", false}),
    [](const testing::TestParamInfo<WicketCase>& info) { return std::string(info.param.name); });

TEST(WicketKind, APauseThatRaisedTheBestStillMakesItANewBest) {
    Game g({"store int hs 5"});
    g.startPlay();
    g.layer->innings.runs = 9;
    g.tap(g.layer->pauseButton);  // a pause counts like an out: the best is 9 at once
    g.settle();
    ASSERT_EQ(g.gm()->bestScore, 9);
    g.tap(g.layer->resumeButton);
    g.frames(menutest::kSlideFrames);
    g.tapField();
    g.ballOnStumps();
    g.frames(1);
    EXPECT_EQ(labelText(g.dump(), WICKET_BEST_TAG), "NEW BEST!");
}

TEST(WicketKind, AChallengePlayOffersNoContinue) {
    Game g({"store int SaveMeCount 3"});
    g.startPlay();
    g.layer->noContinues = true;
    g.layer->innings.runs = 40;
    g.ballOnStumps();
    g.frames(1);
    EXPECT_EQ(g.layer->thirdUmpireLayer, nullptr);
    EXPECT_EQ(g.dump()["wicket"]["kind"], "BOWLED");
    EXPECT_TRUE(g.layer->isScheduled(&GameLayer::CallPopup));
}

}  // namespace
