// The popups in a headless game: the menu layers built once and slid in for every popup, the
// buttons each popup shows, the out popup with its runs, leaderboard submission, best score
// and the interstitial it makes due, a pause that saves a new best, the shop button and the
// push-notification reward read from the host's keys when the menus are built.
#include <gtest/gtest.h>

#include <string>

#include "engine/Director.h"
#include "engine/SettingsStore.h"
#include "platform/sdl/SdlGraphics.h"
#include "platform/sdl/SdlPlatform.h"
#include "support/MenusGame.h"

namespace {

using menutest::Game;
using menutest::json;
using menutest::kSlideFrames;

// The screen in points. The picture read back in the hoardings test is W pixels wide, so points
// serve there as pixel columns too.
constexpr float W = 1136, H = 640;

// The session is driven by hand here, because the layers must be seen twice: right after toGame,
// while they are still off centre, and again once kSlideFrames frames have run.
TEST(Menus, LayersSlideInFromTheirSidesAndRestCentred) {
    gametest::useUtc();
    gametest::TempDir dir;
    desktop::Session s(gametest::options(dir.path()));
    for (const std::string& line : menutest::returningPlayer()) gametest::run(s, line);
    GameLayer* layer = gametest::toGame(s);
    ASSERT_NE(layer, nullptr);
    struct Case {
        const char* name;
        engine::Node* node;
        int z;
    };
    // The bottom menu and the score board share z-order 101, just over the top menu's 100, while
    // the logo at 1 stays far below them. The same nodes are checked again after the slide.
    const Case cases[] = {{"top menu", layer->topMenuLayer, 100},
                          {"logo", layer->logoLayer, 1},
                          {"bottom menu", layer->bottomMenuLayer, 101},
                          {"menu score board", layer->menuLabelsLayer, 101}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.node, nullptr);
        EXPECT_EQ(c.node->getParent(), layer->playLayer);
        EXPECT_EQ(c.node->getLocalZOrder(), c.z);
        EXPECT_TRUE(c.node->isVisible());
        EXPECT_NE(c.node->getPosition(), engine::Vec2(W / 2, H / 2)) << "still on its way";
    }
    s.runFrames(kSlideFrames);
    for (const Case& c : cases)
        EXPECT_EQ(c.node->getPosition(), engine::Vec2(W / 2, H / 2)) << c.name;

    // Children sit relative to the screen's centre once their layer rests.
    EXPECT_EQ(menutest::Game::centreOf(layer->playButton), engine::Vec2(W / 2, H / 2 - 100));
    // The pause button and the in-play score board already exist under the main menu, placed but
    // hidden, so starting a play has to show them.
    EXPECT_EQ(menutest::Game::centreOf(layer->pauseButton), engine::Vec2(240, H - 40));
    EXPECT_FALSE(layer->pauseButton->isVisible());
    EXPECT_FALSE(layer->scoreBoardLayer->isVisible());
    EXPECT_EQ(layer->bestScoreLabel->getString(), "0");
    EXPECT_EQ(layer->runsLabel->getString(), "0");
    // The bottom row: five buttons 5 points apart, centred below the middle.
    auto* bottom = layer->bottomMenuLayer->getChildren()[0];
    ASSERT_EQ(bottom->getChildrenCount(), 5u);
    // The offset counts from the layer's centre: -640 / 2.8 is about -228.6, which puts the row
    // near y 91.4 on the screen.
    EXPECT_FLOAT_EQ(bottom->getPositionY(), -H / 2.8f);
    // Starts at 1 because a button is measured against its left neighbour, which makes four gaps
    // for the five buttons. The count is asserted first since the loop indexes the children
    // directly.
    for (size_t i = 1; i < 5; ++i) {
        const engine::Rect left = bottom->getChildren()[i - 1]->getBoundingBox();
        const engine::Rect right = bottom->getChildren()[i]->getBoundingBox();
        EXPECT_NEAR(right.getMinX() - left.getMaxX(), 5, 1e-3) << i;
    }
}

// The popups share one set of buttons, so whatever one popup shows must be hidden again by the
// next. The walk goes from the main menu through pause to out, and the last step must bring back
// play and drop resume and restart.
TEST(Menus, EachPopupShowsItsOwnButtonsWhateverCameBefore) {
    Game g;
    GameLayer* layer = g.layer;
    // In the order play, resume, restart.
    auto shown = [&] {
        return std::vector<bool>{layer->playButton->isVisible(), layer->resumeButton->isVisible(),
                                 layer->restartButton->isVisible()};
    };
    EXPECT_EQ(shown(), (std::vector<bool>{true, false, false})) << "main menu";
    g.startPlay();
    g.tap(layer->pauseButton);
    g.settle();
    EXPECT_EQ(shown(), (std::vector<bool>{false, true, true})) << "pause";
    g.tap(layer->resumeButton);
    g.frames(kSlideFrames);
    g.tapField();  // the tap that "Tap to Continue" asks for
    g.wicketToOutPopup();
    g.settle();
    EXPECT_EQ(layer->currentPopup, POPUP_OUT);
    EXPECT_EQ(shown(), (std::vector<bool>{true, false, false})) << "out";
}

// The main menu is open throughout. Neither a return to the foreground nor a direct request for
// the pause popup may replace it, and settling first gives a wrongly started change time to show.
TEST(Menus, ASecondPopupWhileOneIsOpenChangesNothing) {
    Game g;
    g.run("foreground");
    g.layer->showPopup(POPUP_PAUSE);
    g.settle();
    EXPECT_EQ(g.layer->currentPopup, POPUP_MAIN_MENU);
    EXPECT_TRUE(g.layer->playButton->isVisible());
    EXPECT_FALSE(g.layer->resumeButton->isVisible());
}

TEST(Menus, OutPopupShowsAndSubmitsTheRunsAndSavesANewBest) {
    struct Case {
        const char* name;
        int best, runs;
        bool submitted, newBest;
    };
    // 37 runs against a best of 20 are submitted and become the best. Against 50 they are still
    // submitted, but the best stays 50. With 0 runs nothing is submitted, not even a zero.
    const Case cases[] = {{"a new best", 20, 37, true, true},
                          {"below the best", 50, 37, true, false},
                          {"a duck", 0, 0, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Game g({"store int SaveMeCount 0", "store int hs " + std::to_string(c.best)});
        g.startPlay();
        g.layer->innings.runs = c.runs;
        // Taking the calls empties the record, so the list read after the wicket holds nothing
        // from the start of the play.
        g.session().takeHostCalls();
        g.wicketToOutPopup();
        ASSERT_EQ(g.layer->currentPopup, POPUP_OUT);
        EXPECT_TRUE(g.layer->interstitialDue);
        EXPECT_EQ(g.layer->runsLabel->getString(), std::to_string(c.runs));
        const json calls = g.session().takeHostCalls();
        const std::vector<json> submitted =
            c.submitted ? std::vector<json>{{"submitScore", "newleaderboard", c.runs}}
                        : std::vector<json>{};
        EXPECT_EQ(Game::calls(calls, "submitScore"), submitted);
        const int best = c.newBest ? c.runs : c.best;
        EXPECT_EQ(g.gm()->bestScore, best);
        EXPECT_EQ(g.layer->bestScoreLabel->getString(), std::to_string(best));
        // The best is checked in three places, the game manager, the label and the store, because
        // a new one has to reach them together.
        EXPECT_EQ(gametest::store().getIntegerForKey(settings::BEST_SCORE.name), best);
        if (c.newBest) {
            EXPECT_EQ(gametest::store().getIntegerForKey(settings::LAST_BEST_RUNS.name), c.runs);
        }
        // The record is cleared for the next play; the menu board keeps the runs.
        EXPECT_EQ(g.layer->innings.runs, 0);
        EXPECT_FALSE(g.layer->scoreBoardLayer->isVisible());
        // The popup is open before its layers have arrived, so the board's resting place can be
        // checked only after the slide.
        g.settle();
        EXPECT_EQ(g.layer->menuLabelsLayer->getPosition(), engine::Vec2(W / 2, H / 2));
    }
}

// A pause writes the new best to memory, store and label without waiting for the innings to end:
// 26 replaces 20. Submitting the score and making an interstitial due stay with the out popup.
TEST(Menus, PauseWithMoreRunsThanTheBestSavesItAtOnce) {
    Game g({"store int hs 20"});
    g.startPlay();
    g.layer->innings.runs = 26;
    g.tap(g.layer->pauseButton);
    EXPECT_EQ(g.layer->currentPopup, POPUP_PAUSE);
    EXPECT_EQ(g.gm()->bestScore, 26);
    EXPECT_EQ(gametest::store().getIntegerForKey(settings::BEST_SCORE.name), 26);
    EXPECT_EQ(g.layer->bestScoreLabel->getString(), "26");
    EXPECT_EQ(g.layer->runsLabel->getString(), "26");
    EXPECT_FALSE(g.layer->interstitialDue) << "only the out popup makes one due";
    EXPECT_TRUE(Game::calls(g.session().takeHostCalls(), "submitScore").empty());
}

// interstitialDue carries the state from one innings to the next. The first out popup sets it, the
// second wicket spends it on a showAd call and holds its popup back, and the host's closing event
// opens that popup, which sets the flag again.
TEST(Menus, AfterOneOutPopupTheNextWicketWaitsForAnInterstitial) {
    Game g({"hostset isInterstitialAdAvailable true"});
    g.startPlay();
    g.wicketToOutPopup();
    EXPECT_EQ(g.layer->currentPopup, POPUP_OUT) << "the first wicket never waits";
    EXPECT_TRUE(Game::calls(g.session().takeHostCalls(), "showAd").empty());

    g.settle();
    g.startPlay();
    // The out popup's innings is set up a frame after the play starts.
    EXPECT_FALSE(g.layer->gamePaused);
    g.wicketToOutPopup();
    EXPECT_EQ(g.layer->currentPopup, POPUP_NONE) << "the popup waits for the advertisement";
    // The flag is cleared when the advertisement is asked for, not when it closes.
    EXPECT_FALSE(g.layer->interstitialDue);
    EXPECT_EQ(Game::calls(g.session().takeHostCalls(), "showAd"),
              (std::vector<json>{{"showAd", "showAd", 1}}));
    // Until this event arrives the out popup stays closed, so the host has to report the closing
    // for the game to go on.
    g.run("host onInterstitialAdClosed");
    EXPECT_EQ(g.layer->currentPopup, POPUP_OUT);
    EXPECT_TRUE(g.layer->balls.empty());
    EXPECT_TRUE(g.layer->interstitialDue) << "and the one after waits again";
}

TEST(Menus, InningsAfterInningsWithTapsAlone) {
    Game g({"store int SaveMeCount 0"});
    for (int play = 1; play <= 3; ++play) {
        SCOPED_TRACE(play);
        g.startPlay();
        // Lets the new innings be set up before the runs are written, so that the set-up cannot
        // come after them.
        g.frames(1);
        // 10, 20, then 30: the runs differ from play to play, so a label left over from the last
        // innings would be caught.
        g.layer->innings.runs = 10 * play;
        g.wicketToOutPopup();
        ASSERT_EQ(g.layer->currentPopup, POPUP_OUT);
        EXPECT_EQ(g.layer->runsLabel->getString(), std::to_string(10 * play));
        EXPECT_TRUE(g.layer->balls.empty());
        g.settle();
    }
    // Each innings beats the one before, so the best ends at the third one's 30. Three plays at 5
    // energy each take the full 100 down to 85.
    EXPECT_EQ(g.gm()->bestScore, 30);
    EXPECT_DOUBLE_EQ(g.gm()->currentFuel, 85);
}

TEST(Menus, TheTopMenuHoldsTheShopButtonOnlyWhenTheHostOffersIt) {
    struct Case {
        const char* name;
        std::vector<std::string> prime;
        size_t buttons;
    };
    // A missing key counts as false: the top menu then has its three usual buttons, and the shop
    // makes a fourth.
    const Case cases[] = {{"key missing", {}, 3},
                          {"key false", {"store bool ZarvikPelonShop false"}, 3},
                          {"key true", {"store bool ZarvikPelonShop true"}, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Game g(c.prime);
        EXPECT_EQ(g.layer->topMenu->getChildrenCount(), c.buttons);
        // Without the offer the button is not built at all, so shopButton is null rather than
        // hidden and has to be checked before use.
        EXPECT_EQ(g.layer->shopButton != nullptr, c.buttons == 4);
        if (g.layer->shopButton) {
            // The shop button comes first among the children, which moves the indices of the
            // others up by one when it is there.
            EXPECT_EQ(g.layer->topMenu->getChildren()[0], g.layer->shopButton);
            EXPECT_EQ(g.layer->shopButton->getPosition(), engine::Vec2(450, 150));
            EXPECT_EQ(g.layer->shopButton->getNumberOfRunningActions(), 1u) << "it pulses";
        }
    }
}

TEST(Menus, ThePushRewardIsOfferedOnceWhenBothHostKeysAreOn) {
    struct Case {
        const char* name;
        bool push, reward, offered;
    };
    const Case cases[] = {{"both on", true, true, true},
                          {"push only", true, false, false},
                          {"reward only", false, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gametest::useUtc();
        gametest::TempDir dir;
        desktop::Session s(gametest::options(dir.path()));
        for (const std::string& line : menutest::returningPlayer()) gametest::run(s, line);
        gametest::run(s, std::string("store bool ZarvikPelonPushNotification ") +
                             (c.push ? "true" : "false"));
        gametest::run(s, std::string("store bool isRewardOn ") + (c.reward ? "true" : "false"));
        gametest::toGame(s);
        // Nothing has taken the calls before this, so those made while the game scene was being
        // built are still in the list.
        const json calls = s.takeHostCalls();
        const std::vector<json> offered =
            c.offered ? std::vector<json>{{"openReward", "openReward", 10}} : std::vector<json>{};
        EXPECT_EQ(Game::calls(calls, "openReward"), offered);
        // Making the offer turns the stored push key off, which is what keeps it from being made
        // again. With both keys on it ends false; with push alone nothing is offered and it stays
        // true.
        EXPECT_EQ(gametest::store().getBoolForKey(settings::PUSH_NOTIFICATION.name),
                  c.push && !c.offered);
    }
}

TEST(Menus, DumpShowsTheButtonsAndTheRoadIntoPlay) {
    Game g;
    json d = g.dump();
    // The shop is null because it was never built, whereas false marks a button that exists but is
    // hidden.
    EXPECT_EQ(d["menuButtons"], (json{{"play", true},
                                      {"resume", false},
                                      {"restart", false},
                                      {"shop", nullptr},
                                      {"pause", false}}));
    EXPECT_EQ(d["menuLabels"], (json{{"best", "0"}, {"runs", "0"}}));
    EXPECT_EQ(d["newGameRequested"], false);
    g.pressPlay();
    d = g.dump();
    // Read while the menus are still sliding out: both flags are cleared by the end of the slide,
    // so a later dump would miss them.
    EXPECT_EQ(d["newGameRequested"], true);
    EXPECT_EQ(d["paidPlayStarting"], true);
    EXPECT_EQ(d["interstitialDue"], false);
}

}  // namespace

namespace {

// The field's hoardings carry no words where the menus' buttons stand over them (PLAY on the
// main menu, resume and restart on the pause popup): drawn alone, the field shows only the
// board strip and a board without words across each button's width.
TEST(Menus, NoHoardingWordsHideBehindTheMenusButtons) {
    Game g;
    ASSERT_EQ(g.layer->currentPopup, POPUP_MAIN_MENU);
    std::vector<engine::Rect> faces;
    // Resume and restart are hidden on the main menu, but their boxes are measured as well, so
    // that one drawn picture covers both popups.
    for (const engine::MenuItemImage* b :
         {g.layer->playButton, g.layer->resumeButton, g.layer->restartButton}) {
        // A bounding box is in its parent's coordinates, so its lower left corner is converted to
        // the world's. The size is taken over unchanged, which holds while no parent is scaled.
        const engine::Rect box = b->getBoundingBox();
        const engine::Vec2 at =
            b->getParent()->convertToWorldSpace(engine::Vec2(box.getMinX(), box.getMinY()));
        faces.emplace_back(at.x, at.y, box.size.width, box.size.height);
    }
    // The menu layers are children of playLayer too. Left visible, the buttons would cover the
    // very boards to be read.
    for (engine::Node* child : g.layer->playLayer->getChildren())
        child->setVisible(child->getTag() == 1100);  // the sky and the field picture
    // Draws once by hand, since the picture must show the visibility just set.
    engine::Director::getInstance()->drawScene();
    engine::Image image;
    ASSERT_TRUE(g.session().platform().graphics()->readPixels(image));
    ASSERT_EQ(image.width, int(W));
    // The board strip runs from 417 to 447 points under the top edge, its boards from 420 to
    // 444; the strip is dark blue, the board without words a lighter blue.
    // Either blue, or a blend of the two at a board's edge: no white letter, no other board.
    auto blue = [](const uint8_t* p) {
        return p[0] <= 80 && p[2] >= p[0] + 50 && p[2] >= p[1] + 25;
    };
    for (const engine::Rect& face : faces) {
        int off = 0;
        // Stays one row inside the boards' 420 to 444. Rows count down from the top edge, so these
        // distances serve as row numbers without flipping, and of the button's box only the x
        // range matters.
        for (int y = 421; y <= 443; ++y) {
            for (int x = int(face.getMinX()); x <= int(face.getMaxX()); ++x) {
                // Four bytes a pixel, row after row: x 10 in row 421 starts at (421 * 1136 + 10) *
                // 4 = 1913064.
                const uint8_t* p = &image.rgba[(size_t(y) * size_t(image.width) + size_t(x)) * 4];
                if (!blue(p)) ++off;
            }
        }
        // Bad pixels are counted and reported once for a button, as a failure at each one could
        // flood the output.
        EXPECT_EQ(off, 0) << "pixels of a hoarding's words under the button at x " << face.getMinX()
                          << " to " << face.getMaxX();
    }
}

}  // namespace
