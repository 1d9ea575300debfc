// The game with the desktop host, as a player meets it in the window: Escape on the main menu
// asks to quit once and a second Escape answers "stay" (never a second prompt over the
// first), Escape on a host page goes back to the game, and no advertisement follows a wicket
// unless the interstitials are switched on (then the wait and the out popup as on a phone).
#include "desktop/Options.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "support/GameTestSupport.h"
#include "support/MenusGame.h"

using menutest::Game;
using nlohmann::json;

namespace {

// The host's dialogs on the running scene (everything there besides the game layer).
size_t dialogs() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    return scene ? scene->getChildrenCount() - 1 : 0;
}

}  // namespace

TEST(DesktopDialogs, EscapeOnTheMainMenuAsksToQuitOnceAndAgainClosesTheQuestion) {
    Game g({"hostmode desktop"});
    ASSERT_EQ(g.layer->currentPopup, POPUP_MAIN_MENU);
    g.back();
    g.frames(1);
    json d = g.dump();
    EXPECT_EQ(Game::calls(d["hostCalls"], "showAd"),
              std::vector<json>{json({"showAd", "showAd", 2})});
    EXPECT_EQ(dialogs(), 1u);
    EXPECT_TRUE(d["music"].is_null()) << "the game stops its music before asking";
    g.pressPlay();  // under the dialog, between its two buttons
    g.frames(menutest::kSlideFrames);
    EXPECT_FALSE(g.layer->newGameRequested) << "no touch reaches the menu under the dialog";
    EXPECT_EQ(dialogs(), 1u);

    g.back();
    g.frames(2);
    d = g.dump();
    EXPECT_EQ(dialogs(), 0u) << "the second Escape closes the question";
    EXPECT_TRUE(Game::calls(d["hostCalls"], "showAd").empty()) << "and asks nothing of the game";
    EXPECT_EQ(d["music"], "menu_music.ogg") << "staying brings the menu's music back";
    EXPECT_EQ(d["popup"], int(POPUP_MAIN_MENU));

    g.back();
    g.frames(1);
    EXPECT_EQ(dialogs(), 1u) << "a third asks again";
}

// Four presses of Escape on the offers page: the page closes, then the question comes and
// goes; never two dialogs at once.
TEST(DesktopDialogs, EscapeNeverStacksDialogs) {
    Game g({"hostmode desktop"});
    g.layer->ShowShop(nullptr);
    g.frames(1);
    ASSERT_EQ(dialogs(), 1u);
    const size_t expect[] = {0, 1, 0, 1};
    for (size_t i = 0; i < std::size(expect); ++i) {
        SCOPED_TRACE("Escape " + std::to_string(i + 1));
        g.back();
        g.frames(2);
        EXPECT_EQ(dialogs(), expect[i]);
    }
}

// Desktop by default: a wicket leads straight to the out popup, play after play. With the
// interstitials on, from the second out popup on the advertisement comes first and the popup
// opens when it ends.
TEST(DesktopDialogs, NoAdvertisementFollowsAWicketUnlessSwitchedOn) {
    {
        Game g({"hostmode desktop"});
        for (int play = 0; play < 3; ++play) {
            SCOPED_TRACE("play " + std::to_string(play + 1));
            g.startPlay();
            g.wicketToOutPopup();
            const json d = g.dump();
            EXPECT_EQ(d["popup"], int(POPUP_OUT));
            EXPECT_TRUE(Game::calls(d["hostCalls"], "showAd").empty());
            EXPECT_EQ(dialogs(), 0u);
            g.settle();
        }
    }
    {
        Game g({"hostmode desktop", "hostset isInterstitialAdAvailable true"});
        g.startPlay();
        g.wicketToOutPopup();  // the first out popup never waits for one
        g.settle();
        ASSERT_EQ(g.layer->currentPopup, POPUP_OUT);
        g.dump();
        g.startPlay();
        g.wicketToOutPopup();
        json d = g.dump();
        EXPECT_EQ(Game::calls(d["hostCalls"], "showAd"),
                  std::vector<json>{json({"showAd", "showAd", 1})});
        EXPECT_EQ(d["popup"], int(POPUP_NONE)) << "the out popup waits for the advertisement";
        EXPECT_EQ(dialogs(), 1u);
        g.run("wait 3.2");
        d = g.dump();
        EXPECT_EQ(d["popup"], int(POPUP_OUT));
        EXPECT_EQ(dialogs(), 0u);
    }
}

// The command line: off unless --interstitials; a session started with it answers yes.
TEST(DesktopDialogs, TheCommandLineSwitchesTheInterstitialsOn) {
    desktop::CommandLine plain, withAds;
    std::string error;
    ASSERT_TRUE(desktop::parseCommandLine({}, plain, error)) << error;
    EXPECT_FALSE(plain.session.interstitials);
    ASSERT_TRUE(desktop::parseCommandLine({"--interstitials"}, withAds, error)) << error;
    EXPECT_TRUE(withAds.session.interstitials);
    EXPECT_NE(desktop::usage().find("--interstitials"), std::string::npos);

    gametest::TempDir dir;
    desktop::SessionOptions o = gametest::options(dir.path());
    o.interstitials = true;
    desktop::Session s(o);
    ASSERT_TRUE(s.ok());
    ASSERT_NE(gametest::toGame(s), nullptr);
    EXPECT_TRUE(GameManager::GetGM()->_isInterstitialAdAvailable());
}

// A session recorded with the interstitials on replays with them on.
TEST(DesktopDialogs, ARecordingKeepsTheInterstitialsOn) {
    gametest::TempDir dir;
    desktop::SessionOptions o = gametest::options(dir.path());
    o.interstitials = true;
    o.recordFile = dir.path() + "/record.txt";
    {
        desktop::Session s(o);
        ASSERT_TRUE(s.ok()) << s.error();
        s.runFrames(2);
    }
    const std::string recording = gametest::readFile(o.recordFile);
    EXPECT_NE(recording.find("\nhostmode headless\nhostset isInterstitialAdAvailable true\n"),
              std::string::npos)
        << recording;
}
