// The fixture ladder over the desktop session that the tests and the benchmarks stand on
// (tests/support/GameLadder.h): each rung leaves the game where its name says, climbing rung by
// rung reaches the same game as climbing at once, and a rung that can no longer be reached
// says so instead of going on.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "NodeTags.h"
#include "PopupIds.h"
#include "support/GameLadder.h"
#include "support/GameTestSupport.h"

namespace {

using support::GameLadder;
using support::Rung;

bool promptShown(nlohmann::json& d) {
    const std::string tag = std::to_string(TAP_PROMPT_TAG);
    return d["nodes"].contains(tag) && d["nodes"][tag]["visible"] == true;
}

TEST(GameLadder, EachRungLeavesTheGameWhereItsNameSays) {
    gametest::useUtc();
    const struct {
        const char* name;
        Rung rung;
        std::function<void(GameLadder&, nlohmann::json&)> check;
    } rungs[] = {
        {"fresh", Rung::FRESH,
         [](GameLadder& g, nlohmann::json& d) {
             EXPECT_EQ(d["frame"], 0);
             EXPECT_EQ(g.layer, nullptr);
             EXPECT_FALSE(gametest::store().hasKey(settings::FIRST_TIME.name));
         }},
        {"returning", Rung::RETURNING,
         [](GameLadder&, nlohmann::json& d) {
             EXPECT_EQ(d["frame"], 0) << "still before the first frame";
             EXPECT_TRUE(gametest::store().getBoolForKey(settings::FIRST_TIME.name));
             EXPECT_EQ(gametest::store().getIntegerForKey(settings::HELP_SHOWN.name), 1);
         }},
        {"menu", Rung::MENU,
         [](GameLadder& g, nlohmann::json& d) {
             EXPECT_EQ(d["scene"], "game");
             EXPECT_EQ(d["popup"], POPUP_MAIN_MENU);
             EXPECT_NE(g.layer, nullptr);
         }},
        {"play", Rung::PLAY,
         [](GameLadder&, nlohmann::json& d) {
             EXPECT_EQ(d["popup"], POPUP_NONE);
             EXPECT_TRUE(promptShown(d)) << "the tap prompt waits";
             EXPECT_EQ(d["playStarted"], false);
         }},
        {"playing", Rung::PLAYING,
         [](GameLadder&, nlohmann::json& d) {
             EXPECT_EQ(d["popup"], POPUP_NONE);
             EXPECT_FALSE(promptShown(d));
             EXPECT_EQ(d["playStarted"], true);
             EXPECT_EQ(d["help"]["helpPicture"], false) << "a returning player has no tutorial";
         }},
    };
    for (const auto& r : rungs) {
        SCOPED_TRACE(r.name);
        GameLadder g(r.rung);
        ASSERT_TRUE(g.ok()) << g.error();
        EXPECT_EQ(g.rung(), r.rung);
        nlohmann::json d = g.session().dump();
        r.check(g, d);
    }
}

// One rung at a time reaches the game the constructor reaches at once, frame for frame.
TEST(GameLadder, ClimbingRungByRungIsClimbingAtOnce) {
    gametest::useUtc();
    GameLadder atOnce(Rung::PLAYING);
    atOnce.frames(120);
    GameLadder step;
    for (Rung r : {Rung::RETURNING, Rung::MENU, Rung::PLAY, Rung::PLAYING}) {
        ASSERT_TRUE(step.climb(r)) << step.error();
        EXPECT_EQ(step.rung(), r);
    }
    step.frames(120);
    nlohmann::json a = atOnce.session().dump(), b = step.session().dump();
    EXPECT_EQ(a["frame"], b["frame"]);
    EXPECT_EQ(a["balls"], b["balls"]);
    EXPECT_EQ(a["innings"], b["innings"]);
    // A rung passed is not climbed again.
    ASSERT_TRUE(step.climb(Rung::MENU));
    EXPECT_EQ(step.rung(), Rung::PLAYING);
    EXPECT_EQ(step.session().dump()["frame"], b["frame"]);
}

// A first start climbs on without the returning player's store, the options' store lines come
// after the player's (so they can change them), and a store primed after the first frame is
// refused rather than taken as if it had come before.
TEST(GameLadder, TheOptionsChooseThePlayerAndTheStore) {
    gametest::useUtc();
    {
        support::LadderOptions firstStart;
        firstStart.returning = false;
        GameLadder g(Rung::MENU, firstStart);
        ASSERT_TRUE(g.ok()) << g.error();
        EXPECT_EQ(gametest::store().getIntegerForKey(settings::HELP_SHOWN.name), 0);
    }
    {
        support::LadderOptions o;
        o.store = {support::storeLine(settings::BEST_SCORE, 57),
                   support::storeLine(settings::HELP_SHOWN, 0)};
        GameLadder g(Rung::MENU, o);
        ASSERT_TRUE(g.ok()) << g.error();
        EXPECT_EQ(g.session().dump()["bestScore"], 57);
        EXPECT_EQ(gametest::store().getIntegerForKey(settings::HELP_SHOWN.name), 0);
    }
    {
        GameLadder g(Rung::MENU);
        g.returning();
        EXPECT_FALSE(g.ok());
        EXPECT_NE(g.error().find("before the first frame"), std::string::npos) << g.error();
    }
}

}  // namespace
