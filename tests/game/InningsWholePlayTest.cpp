// Whole plays through the real touch path: left alone, the batsman loses his stumps within a
// few balls and the play ends; swinging at every ball sends struck balls over the edges for
// runs.
#include <gtest/gtest.h>

#include <string>

#include "FrameLoopPlay.h"

namespace {

using nlohmann::json;
using playtest::Play;

TEST(WholePlay, UntouchedBallsTakeTheStumpsAndEndThePlay) {
    // A seed whose balls all miss the idle bat: with a few runs the wicket would offer a
    // continue instead of the out popup.
    Play play(6);
    play.startPlay();
    GameLayer* layer = play.layer;
    play.hostCalls();
    int frames = 0;
    while (layer->currentPopup != POPUP_OUT && frames < 60 * 60) {
        play.frames(1);
        ++frames;
    }
    ASSERT_EQ(layer->currentPopup, POPUP_OUT) << "no wicket in a minute of play";
    EXPECT_EQ(layer->playState(), PlayState::OutMenu);
    EXPECT_FALSE(layer->isPlayRunning());
    EXPECT_TRUE(layer->balls.empty());
    ASSERT_NE(layer->outBall, nullptr);
    EXPECT_EQ(layer->innings.runs, 0);
    int playEnd = 0;
    for (const json& call : play.hostCalls()) playEnd += call[0] == "LogFlurryEventParam";
    EXPECT_EQ(playEnd, 9);
}

TEST(WholePlay, SwingingAtTheBallsScoresRuns) {
    Play play(40);
    play.startPlay();
    play.hideStumps();
    GameLayer* layer = play.layer;
    int cooldown = 0;
    for (int f = 0; f < 60 * 40; ++f) {
        play.frames(1);
        if (cooldown > 0) {
            --cooldown;
            continue;
        }
        if (gametest::swingAtAnIncomingBall(play.session(), *layer)) cooldown = 20;
    }
    const InningsData& i = layer->innings;
    EXPECT_GT(i.ones + i.twos + i.fours + i.sixes, 10) << "struck balls should reach the edges";
    // Every run comes from a boundary zone, multiplied while a picked-up power-up is in force.
    const int zoneRuns = i.ones + 2 * i.twos + 4 * i.fours + 6 * i.sixes;
    if (i.powerUps == 0) {
        EXPECT_EQ(i.runs, zoneRuns);
    } else {
        EXPECT_GT(i.runs, zoneRuns);
    }
}

}  // namespace
