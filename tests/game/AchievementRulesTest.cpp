// The fifteen achievements' rules at their limits, through the real scoring path: a struck
// ball put past an edge at the height of its zone, scored by the next frame of the tick. The
// innings counters that a test cannot reach in reasonable time (a thousand runs) are set
// directly before that ball. Also the duck at the wicket, the banner's timeline and each
// unlock surviving a reload of the settings file.
#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include <memory>
#include <set>
#include <string>

#include "FrameLoopPlay.h"
#include "GameLayer.h"
#include "GameManager.h"
#include "MyBall.h"
#include "engine/Label.h"
#include "support/GameTestSupport.h"

namespace {

using playtest::Play;

// Heights (points) over the right edge for each boundary.
float zoneHeight(int runs) {
    // A six takes the default height, 600 points. A run count with no zone of its own, such as 3,
    // would land there too and fail the check in score.
    switch (runs) {
        case 1:
            return 100;
        case 2:
            return 300;
        case 4:
            return 500;
        default:
            return 600;
    }
}

// A play under way with the stumps away and no delivery of its own.
class AchievementPlay : public ::testing::Test {
  protected:
    // Runs before every test of the fixture. The sound must be on because the rule cases count the
    // unlock sounds, and the closing dump takes away what was reported while the play started, so
    // the next dump tells of the ball alone.
    void SetUp() override {
        play.startQuietPlay();
        layer = play.layer;
        GameManager::GetGM()->soundOn = true;
        play.dump();
    }

    // One struck ball over the right edge for `runs`, scored by the next frame.
    MyBall* score(int runs) {
        // The ball stands 5 points past the right edge, so it is already out when the frame runs.
        // It is marked as struck before that frame, which then scores it by its height.
        MyBall* ball = play.ballAt(0, layer->visibleSize.width + 5, zoneHeight(runs));
        ball->struck = true;
        play.frames(1);
        EXPECT_EQ(ball->runs, runs);
        return ball;
    }

    // Reads all the flags, not just the expected ones, so that comparing the result also catches
    // an unlock nobody asked for.
    std::set<int> unlocked() {
        std::set<int> out;
        for (int i = 0; i < GameManager::ACHIEVEMENT_COUNT; ++i)
            if (GameManager::GetGM()->GetAchiementStatus(i)) out.insert(i);
        return out;
    }

    Play play;
    // Points to the layer of the play above; null until SetUp has started that play.
    GameLayer* layer = nullptr;
};

struct RuleCase {
    // Also becomes the end of the test's name, so it must be unique and hold letters, digits and
    // underscores only.
    const char* name;
    // The innings before the ball (balls: the ball count, so also the ball's number).
    int runs, balls, fours, sixes, foursInRow, sixesInRow;
    std::set<int> before;  // already unlocked
    // One of 1, 2, 4 or 6, the boundaries zoneHeight has a height for.
    int ballRuns;
    std::set<int> unlocks;  // unlocked by this ball
};

// A failing case is shown by its name, not by its bytes.
void PrintTo(const RuleCase& c, std::ostream* out) {
    *out << c.name;
}

// The fixture is already a Test, so the parameter comes from WithParamInterface; TestWithParam
// would bring in Test a second time.
class Rules : public AchievementPlay, public ::testing::WithParamInterface<RuleCase> {};

// Example: fifty_at_50 sets 46 runs and scores a 4, and 46 + 4 = 50 unlocks index 0. With 19 balls
// set, the scored ball is the twentieth and a hundred is still the fastest century (12); with 20
// set it is the twenty-first and gives the plain one (3).
TEST_P(Rules, UnlockExactlyWhatTheBallReaches) {
    const RuleCase& c = GetParam();
    // Unlocked through the manager and not through the layer, so these raise neither the innings
    // count nor a sound or banner, and the checks below see the ball's unlocks alone.
    for (int i : c.before) GameManager::GetGM()->UnlockAchievement(i);
    // The counters go in after the play has started and before the ball, whose runs are added on
    // top of them.
    layer->innings.runs = c.runs;
    layer->innings.balls = c.balls;
    layer->innings.fours = c.fours;
    layer->innings.sixes = c.sixes;
    layer->foursInRow = c.foursInRow;
    layer->sixesInRow = c.sixesInRow;

    score(c.ballRuns);

    // The earlier unlocks must still be there and the new ones added: a missing index fails the
    // comparison as much as a surplus one.
    std::set<int> expected = c.before;
    expected.insert(c.unlocks.begin(), c.unlocks.end());
    EXPECT_EQ(unlocked(), expected);
    EXPECT_EQ(layer->innings.achievements, int(c.unlocks.size()));
    // Each unlock is in the settings store at once.
    for (int i : c.unlocks)
        EXPECT_TRUE(gametest::store().getBoolForKey(("Achievements_" + std::to_string(i)).c_str()))
            << i;
    const nlohmann::json d = play.dump();
    // One sound for each unlock, even when one ball brings two, as first_ball_six_beside_a_fifty
    // does.
    int sounds = 0;
    for (const auto& s : d["sounds"]) sounds += s == "highscore.mp3";
    EXPECT_EQ(sounds, int(c.unlocks.size()));
    if (!c.unlocks.empty()) {
        // The banner shows the last unlock of the call.
        ASSERT_FALSE(d["achievements"]["banner"].is_null());
        // The set is ordered, so its last element is the highest index: for {0, 1} the banner must
        // name achievement 1. A new case with several unlocks holds only if the game unlocks its
        // highest index last.
        EXPECT_EQ(d["achievements"]["banner"]["text"],
                  "Achievement Unlocked\n" + layer->achievementNames[*c.unlocks.rbegin()]);
    } else {
        EXPECT_TRUE(d["achievements"]["banner"].is_null());
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Achievements, Rules, ::testing::Values(
    RuleCase{"fifty_at_50",                    46, 10, 0, 0, 0, 0, {},   4, {0}},
    RuleCase{"no_fifty_at_49",                 48, 10, 0, 0, 0, 0, {},   1, {}},
    RuleCase{"no_fifty_from_a_call_at_100",    96, 30, 0, 0, 0, 0, {},   4, {3}},
    RuleCase{"fastest_century_at_20_balls",    96, 19, 0, 0, 0, 0, {},   4, {12}},
    RuleCase{"century_after_the_fastest",     100, 15, 0, 0, 0, 0, {12}, 4, {3}},
    RuleCase{"plain_century_at_21_balls",      96, 20, 0, 0, 0, 0, {},   4, {3}},
    RuleCase{"no_century_at_200",             196, 40, 0, 0, 0, 0, {},   4, {9}},
    RuleCase{"triple_century_at_300",         296, 60, 0, 0, 0, 0, {},   4, {10}},
    RuleCase{"nothing_at_499_after_triple",   498, 60, 0, 0, 0, 0, {10}, 1, {}},
    RuleCase{"five_hundred_at_500",           496, 60, 0, 0, 0, 0, {},   4, {13}},
    RuleCase{"thousand_at_1000",              996, 60, 0, 0, 0, 0, {},   4, {14}},
    RuleCase{"three_fours_in_a_row",           10, 10, 2, 0, 2, 0, {},   4, {4}},
    RuleCase{"two_fours_in_a_row_are_not",     10, 10, 1, 0, 1, 0, {},   4, {}},
    RuleCase{"three_sixes_back_to_back",       10, 10, 0, 2, 0, 2, {},   6, {5}},
    RuleCase{"twenty_fours",                   10, 30, 19, 0, 0, 0, {},  4, {6}},
    RuleCase{"twenty_sixes",                   10, 30, 0, 19, 0, 0, {},  6, {8}},
    RuleCase{"ten_sixes_and_ten_fours",        10, 30, 10, 9, 0, 0, {},  6, {7}},
    RuleCase{"nine_fours_and_ten_sixes_not",   10, 30, 9, 9, 0, 0, {},   6, {}},
    RuleCase{"six_off_the_first_ball",          0,  0, 0, 0, 0, 0, {},   6, {1}},
    RuleCase{"six_off_the_second_ball_is_not",  0,  1, 0, 0, 0, 0, {},   6, {}},
    RuleCase{"four_off_the_first_ball_is_not",  0,  0, 0, 0, 0, 0, {},   4, {}},
    RuleCase{"first_ball_six_beside_a_fifty",  44,  0, 0, 0, 0, 0, {},   6, {0, 1}},
    RuleCase{"hundred_balls_faced",            10, 99, 0, 0, 0, 0, {},   1, {11}},
    RuleCase{"ninety_nine_balls_are_not",      10, 98, 0, 0, 0, 0, {},   1, {}}),
    [](const ::testing::TestParamInfo<RuleCase>& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(AchievementPlay, StreaksStartAgainAfterThreeEvenWhenAlreadyUnlocked) {
    // This six is also the first ball of the innings, so it unlocks index 1 as well; the third six
    // unlocks index 5. That makes the two counted at the end.
    score(6);
    score(6);
    score(6);
    EXPECT_TRUE(GameManager::GetGM()->GetAchiementStatus(5));
    EXPECT_EQ(layer->sixesInRow, 0) << "the third six starts a new streak";
    score(6);
    EXPECT_EQ(layer->sixesInRow, 1);
    score(6);
    score(6);
    EXPECT_EQ(layer->sixesInRow, 0) << "reset again, though the achievement was unlocked";
    EXPECT_EQ(layer->innings.achievements, 2) << "the first-ball six and the three sixes";
}

TEST_F(AchievementPlay, FastestCenturyComesBeforeTheCenturyOfTheSameInnings) {
    // 96 + 4 = 100 on an early ball gives the fastest century alone. The single after it, at 101,
    // finds that one unlocked and gives the plain century.
    layer->innings.runs = 96;
    layer->innings.balls = 10;
    score(4);
    EXPECT_TRUE(GameManager::GetGM()->GetAchiementStatus(12));
    EXPECT_FALSE(GameManager::GetGM()->GetAchiementStatus(3));
    score(1);
    EXPECT_TRUE(GameManager::GetGM()->GetAchiementStatus(3)) << "the next scoring ball";
    EXPECT_FALSE(GameManager::GetGM()->GetAchiementStatus(0)) << "never a fifty from 100 up";
}

TEST_F(AchievementPlay, BannerSlidesInStaysFourSecondsAndALaterUnlockReplacesItAtOnce) {
    const float w = layer->visibleSize.width, h = layer->visibleSize.height;
    layer->UnlockAchievement(6);
    engine::LayerColor* first = layer->achievementPanel;
    ASSERT_NE(first, nullptr);
    EXPECT_FLOAT_EQ(first->getPositionX(), w / 2 - 185);
    EXPECT_FLOAT_EQ(first->getPositionY(), h) << "just above the top edge";
    // Frames are a sixtieth of a second, so 24 of them make 0.4 s, in which the banner comes down
    // 144 points.
    play.frames(24);  // 0.4 s
    EXPECT_FLOAT_EQ(first->getPositionY(), h - 144);

    // Two seconds in, a second unlock: the first banner goes at once.
    play.frames(96);
    layer->UnlockAchievement(8);
    // A panel being there does not tell the new banner from the old; its height does, as the old
    // one would stand at h - 144. The pointer to the first banner is not used from here on.
    ASSERT_NE(layer->achievementPanel, nullptr);
    EXPECT_FLOAT_EQ(layer->achievementPanel->getPositionY(), h) << "a new banner, sliding in";
    int banners = 0;
    // Counts the colour layers at the banner's depth, 100: a first banner left behind would make
    // two.
    for (engine::Node* child : layer->playLayer->getChildren())
        banners += dynamic_cast<engine::LayerColor*>(child) && child->getLocalZOrder() == 100;
    EXPECT_EQ(banners, 1);
    EXPECT_EQ(play.dump()["achievements"]["banner"]["text"], "Achievement Unlocked\nHit 20 sixes");

    // The second banner has its own four seconds, then slides out over 0.3 s and goes 0.3 s
    // later.
    play.frames(239);
    // After 239 frames the banner is one frame short of its 240, so it must still be fully in
    // view.
    ASSERT_NE(layer->achievementPanel, nullptr);
    EXPECT_FLOAT_EQ(layer->achievementPanel->getPositionY(), h - 144);
    // One frame completes the four seconds and 18 make the 0.3 s slide, which ends 10 points above
    // the edge. The 19 frames after it cover the last 0.3 s and one more for the removal.
    play.frames(1 + 18);
    ASSERT_NE(layer->achievementPanel, nullptr);
    EXPECT_FLOAT_EQ(layer->achievementPanel->getPositionY(), h + 10);
    play.frames(19);
    EXPECT_EQ(layer->achievementPanel, nullptr);
    EXPECT_TRUE(play.dump()["achievements"]["banner"].is_null());
}

TEST(Achievements, DuckUnlocksAtTheWicketOnceAndNeverAgain) {
    Play play;
    // Not the quiet start of the fixture, which takes the stumps away: this test needs them to be
    // hit.
    play.startPlay();
    GameLayer* layer = play.layer;
    // Keeps the game from bowling a ball of its own, so the one placed on the stumps decides the
    // test.
    layer->framesToNextBall = playtest::kNoDelivery;
    const engine::Rect stumps = layer->stumpMiddle->getBoundingBox();
    play.ballAt(0, stumps.getMidX(), stumps.getMidY());
    play.frames(1);
    EXPECT_TRUE(GameManager::GetGM()->GetAchiementStatus(2));
    EXPECT_EQ(layer->innings.achievements, 1);
    EXPECT_NE(layer->achievementPanel, nullptr);
}

TEST(Achievements, RunsAtTheWicketAreNoDuck) {
    Play play;
    play.startPlay();
    GameLayer* layer = play.layer;
    layer->framesToNextBall = playtest::kNoDelivery;
    // The single difference from the duck test: one run on the board before the wicket falls.
    layer->innings.runs = 1;
    const engine::Rect stumps = layer->stumpMiddle->getBoundingBox();
    play.ballAt(0, stumps.getMidX(), stumps.getMidY());
    play.frames(1);
    EXPECT_FALSE(GameManager::GetGM()->GetAchiementStatus(2));
    EXPECT_EQ(layer->achievementPanel, nullptr);
}

class Persisted : public ::testing::TestWithParam<int> {};

TEST_P(Persisted, AnUnlockSurvivesAReloadOfTheSettingsFile) {
    const int index = GetParam();
    gametest::useUtc();
    // Declared before the sessions and so destroyed after them: the folder outlives both.
    gametest::TempDir dir;
    {
        // The inner block ends this session before the next one opens the same folder, so the flag
        // can reach the second session only through what was saved.
        desktop::Session s(gametest::options(dir.path()));
        gametest::run(s, "store bool firsttime true");
        GameLayer* layer = gametest::toGame(s);
        ASSERT_NE(layer, nullptr);
        layer->UnlockAchievement(index);
    }
    desktop::Session again(gametest::options(dir.path()));
    ASSERT_NE(gametest::toGame(again), nullptr);
    const nlohmann::json flags = again.dump()["achievements"]["unlocked"];
    // Checks the other indices too, so an unlock saved under a neighbour's key fails.
    for (int i = 0; i < GameManager::ACHIEVEMENT_COUNT; ++i) EXPECT_EQ(flags[i], i == index) << i;
}

// The end of the range is left out: indices 0 to 14. The 15 is written by hand here and in the
// test below, so both must follow a change of the achievement count.
INSTANTIATE_TEST_SUITE_P(Achievements, Persisted, ::testing::Range(0, 15),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "index_" + std::to_string(info.param);
                         });

TEST(Achievements, IndicesOutsideTheTableAreLockedAndUnlockNothing) {
    gametest::TempDir dir;
    desktop::Session s(gametest::options(dir.path()));
    gametest::run(s, "store bool firsttime true");
    ASSERT_NE(gametest::toGame(s), nullptr);
    GameManager* gm = GameManager::GetGM();
    // One below the table, the first index past its end, and one far beyond.
    for (int index : {-1, 15, 1000}) {
        gm->UnlockAchievement(index);
        EXPECT_FALSE(gm->GetAchiementStatus(index)) << index;
    }
    // A locked status alone would not show that a stray key had been written, so the store itself
    // is asked.
    EXPECT_FALSE(gametest::store().hasKey(settings::achievementKey(15)));
    EXPECT_FALSE(gametest::store().hasKey("Achievements_-1"));
}

}  // namespace
