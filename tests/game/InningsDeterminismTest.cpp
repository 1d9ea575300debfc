// A whole play, bat swinging, from the first touch to the out popup: the same seed and script
// give the same innings, ball by ball, and another seed gives another one.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "FrameLoopPlay.h"

namespace {

using nlohmann::json;
using playtest::Play;

// The play's record: after every script step, the innings, the balls and the delivery clock.
json recordPlay(uint64_t seed) {
    Play play(seed);
    play.startPlay();
    json record = json::array();
    auto snapshot = [&] {
        const json d = play.dump();
        record.push_back({{"frame", d["frame"]},
                          {"innings", d["innings"]},
                          {"balls", d["balls"]},
                          {"frameCounter", d["frameCounter"]},
                          {"framesToNextBall", d["framesToNextBall"]},
                          {"hostCalls", d["hostCalls"]}});
    };
    // Swing up and back down about twice a second until the wicket's popup (or 90 s).
    for (int i = 0; i < 180 && play.layer->currentPopup != POPUP_OUT; ++i) {
        const int x = 600 + (i * 37) % 300;
        gametest::run(play.session(),
                      "drag " + std::to_string(x) + " 200 " + std::to_string(x) + " 560 6");
        snapshot();
        gametest::run(play.session(),
                      "drag " + std::to_string(x) + " 560 " + std::to_string(x) + " 200 6");
        snapshot();
        play.frames(18);
        snapshot();
    }
    return record;
}

TEST(InningsDeterminism, SameSeedAndScriptGiveTheSameInningsBallByBall) {
    const json first = recordPlay(42);
    const json again = recordPlay(42);
    ASSERT_FALSE(first.empty());
    // The out popup clears the innings record, so look at the whole play.
    int bowled = 0;
    for (const json& step : first) bowled = std::max(bowled, step["innings"]["balls"].get<int>());
    EXPECT_GT(bowled, 0) << "the play bowled nothing";
    ASSERT_EQ(first.size(), again.size());
    for (size_t i = 0; i < first.size(); ++i) {
        ASSERT_EQ(first[i], again[i]) << "the runs part at step " << i;
    }
    EXPECT_NE(recordPlay(43), first) << "another seed should bowl another innings";
}

}  // namespace
