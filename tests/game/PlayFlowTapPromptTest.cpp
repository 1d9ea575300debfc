// "Tap to Continue" means it: whichever way the prompt came up (a new play, a resume from the
// pause popup, a restart), no ball is bowled and the delivery clock stands until the tap.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "support/MenusGame.h"

namespace {

using menutest::Game;
using menutest::kSlideFrames;

// One way of bringing the prompt up: the test body is the same for each case and only toPrompt
// differs.
struct PromptCase {
    const char* name;
    // From a running play with balls bowled, the way to the prompt.
    std::function<void(Game&)> toPrompt;
};

// Named in test output by its name, not its bytes.
void PrintTo(const PromptCase& c, std::ostream* os) {
    *os << c.name;
}

class TapPrompt : public testing::TestWithParam<PromptCase> {};

TEST_P(TapPrompt, NoBallIsBowledBeforeTheTap) {
    Game g;
    GameLayer* layer = g.layer;
    // Two balls are bowled first, so the prompt interrupts an innings already under way.
    g.startPlay();
    while (layer->innings.balls < 2) g.frames(1);

    GetParam().toPrompt(g);
    ASSERT_TRUE(g.promptShown());
    ASSERT_EQ(layer->currentPopup, POPUP_NONE);
    // Both baselines are read only once the prompt is up, because the way there may begin a new
    // innings and change the counts.
    const int balls = layer->innings.balls;
    const int counter = layer->frameCounter;
    // Four whole delivery intervals: a clock still running would bowl within them, and the ball
    // count shows it even if the counter came round to the same value.
    g.frames(4 * layer->framesToNextBall);
    EXPECT_TRUE(g.promptShown());
    EXPECT_EQ(layer->innings.balls, balls) << "bowled while the prompt waited";
    EXPECT_EQ(layer->frameCounter, counter) << "the delivery clock ran while the prompt waited";

    g.tapField();
    EXPECT_FALSE(g.promptShown());
    // Runs out what is left of the interval, plus one frame: with an interval of 100 and the clock
    // standing at 40, that is 61 frames, enough for one ball but not two.
    g.frames(layer->framesToNextBall - layer->frameCounter + 1);
    EXPECT_EQ(layer->innings.balls, balls + 1) << "the tap starts the deliveries";
}

INSTANTIATE_TEST_SUITE_P(Game, TapPrompt,
                         testing::Values(PromptCase{"after_resume",
                                                    [](Game& g) {
                                                        g.tap(g.layer->pauseButton);
                                                        g.settle();
                                                        g.tap(g.layer->resumeButton);
                                                        // The slide is run out here because the test
                                                        // requires that no popup is open as soon as this
                                                        // function returns.
                                                        g.frames(kSlideFrames);
                                                    }},
                                         PromptCase{"after_restart",
                                                    [](Game& g) {
                                                        g.tap(g.layer->pauseButton);
                                                        g.settle();
                                                        g.tap(g.layer->restartButton);
                                                        g.frames(kSlideFrames);
                                                    }},
                                         PromptCase{"after_the_out_popup",
                                                    [](Game& g) {
                                                        g.wicketToOutPopup();
                                                        g.settle();
                                                        g.playToPrompt();
                                                        // After an out popup the innings is reset one frame
                                                        // after the prompt appears; without this frame the
                                                        // reset would fall between the baselines and the
                                                        // checks.
                                                        g.frames(1);
                                                    }}),
                         [](const testing::TestParamInfo<PromptCase>& info) {
                             // gtest needs these names unique and made of letters, digits and
                             // underscores.
                             return std::string(info.param.name);
                         });

}  // namespace
