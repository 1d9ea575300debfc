// Start-up through the real delegate: the splash, the hand-over to the game scene, the
// first and later loads of the game manager, the foreground event and the pieces the
// game layer builds from the start.
#include <functional>
#include <vector>

#include "FrameLoopPlay.h"
#include "SplashScreenLayer.h"
#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/NotificationCenter.h"
#include "jni/main.h"
#include "support/GameTestSupport.h"

using namespace gametest;

namespace {

// Most tests prime the data folder with script lines, run up to the game scene with toGame, and
// then inspect the manager, the store or the layer. Using one folder for two sessions in turn
// stands for a restart.
class StartupTest : public ::testing::Test {
  protected:
    void SetUp() override { useUtc(); }
    TempDir dir;
};

TEST_F(StartupTest, SplashLastsHalfASecondThenTheGameSceneReplacesIt) {
    desktop::Session s(options(dir.path()));
    ASSERT_TRUE(s.ok()) << s.error();
    EXPECT_EQ(engine::FileUtils::getInstance().getSearchPaths(),
              std::vector<std::string>{"iphonehd"});
    EXPECT_EQ(engine::Director::getInstance()->getVisibleSize(), engine::Size(1136, 640));

    // At 60 frames a second this is 0.483 s, one frame short of the hand-over.
    s.runFrames(29);
    EXPECT_EQ(s.sceneName(), "splash");
    // The splash draws nothing of its own: one layer without children.
    engine::Scene* splash = engine::Director::getInstance()->getRunningScene();
    // Guards the access to the first child below.
    ASSERT_EQ(splash->getChildrenCount(), 1u);
    EXPECT_NE(dynamic_cast<SplashScreenLayer*>(splash->getChildren()[0]), nullptr);
    EXPECT_EQ(splash->getChildren()[0]->getChildrenCount(), 0u);
    EXPECT_EQ(GameManager::existing(), nullptr) << "the manager loads with the hand-over";
    s.runFrames(1);  // 0.5 s of scheduler time: the hand-over runs
    ASSERT_NE(GameManager::existing(), nullptr);
    s.runFrames(1);  // the new scene takes over at the start of the next frame
    EXPECT_EQ(s.sceneName(), "game");
    GameLayer* layer = s.gameLayer();
    ASSERT_NE(layer, nullptr);
    ASSERT_NE(layer->playLayer, nullptr);
    EXPECT_EQ(layer->playLayer->getLocalZOrder(), 10);
    EXPECT_EQ(layer->buttonFrameSuffix, ".png");
    EXPECT_NE(layer->world, nullptr);
    EXPECT_NE(layer->currentBall, nullptr);
}

TEST_F(StartupTest, AnyWindowShapeShowsTheWholeDesignArea) {
    // One window is too narrow for the design shape and the other too wide. 800x800 gives scales
    // of about 0.70 and 1.25, and 2000x600 about 1.76 and 0.94, so a common scale for both axes
    // would fail.
    for (auto [w, h] : {std::pair{800, 800}, std::pair{2000, 600}}) {
        desktop::SessionOptions o = options(dir.path());
        o.width = w;
        o.height = h;
        desktop::Session s(o);
        ASSERT_TRUE(s.ok()) << s.error();
        EXPECT_EQ(engine::Director::getInstance()->getVisibleSize(), engine::Size(1136, 640))
            << w << "x" << h;
        // Stretched in x and y independently: nothing cropped, no bars.
        const engine::View* view = engine::Director::getInstance()->getView();
        EXPECT_FLOAT_EQ(view->getScaleX(), w / 1136.0f) << w << "x" << h;
        EXPECT_FLOAT_EQ(view->getScaleY(), h / 640.0f) << w << "x" << h;
    }
}

// One start with a data folder primed by `prime` (script lines run before the first frame).
struct StartCase {
    const char* name;
    std::vector<std::string> prime;
    // Runs once the manager has loaded, and may look at the store as well as at the manager's
    // fields.
    std::function<void(GameManager&)> check;
};

TEST_F(StartupTest, FirstAndLaterStartsEachLoadTheirOwnValues) {
    // Whole minutes, the unit of fuelTime; the seconds are dropped.
    const int nowMinutes = int((kEpoch + 1) / 60);  // the load runs half a second in
    const StartCase cases[] = {
        {"very first start",
         {},
         [&](GameManager& gm) {
             EXPECT_TRUE(store().getBoolForKey(settings::FIRST_TIME.name));
             EXPECT_TRUE(store().getBoolForKey(settings::SOUND_ON.name));
             EXPECT_TRUE(store().getBoolForKey(settings::MUSIC_ON.name));
             EXPECT_EQ(store().getDoubleForKey(settings::CURRENT_FUEL.name), 100.0);
             EXPECT_EQ(store().getDoubleForKey(settings::FUEL_TIME.name), nowMinutes);
             // Checked along with a default of -1 below, because a missing key could otherwise
             // pass for the expected 0.
             ASSERT_TRUE(store().hasKey(settings::HELP_SHOWN.name));
             EXPECT_EQ(store().getIntegerForKey(settings::HELP_SHOWN.name, -1), 0);
             EXPECT_TRUE(gm.soundOn && gm.musicOn && gm.firstTimeDone);
             EXPECT_FALSE(gm.helpShownToday);
             EXPECT_EQ(gm.currentFuel, 100.0);
             EXPECT_EQ(gm.fuelTime, nowMinutes);
             // The first run is generous with rewards.
             EXPECT_EQ(gm.fuelRefillPerVid, 20);
             EXPECT_EQ(gm.fuelRefillPerInapp, 100);
             EXPECT_EQ(gm.fuelRefillInappAmount, 10);
             EXPECT_EQ(gm.saveMeCount, 2);
             EXPECT_EQ(gm.fuelLossForTry, 5);
         }},
        {"very first start ignores what the host configured",
         {"store int FuelLossForTry 20", "store int fuelRefillPerVid 15", "store int SaveMeCount 4",
          "store string NAME5 Asha", "store int SCORE5 31"},
         [&](GameManager& gm) {
             EXPECT_EQ(gm.fuelLossForTry, 5) << "the host's cost counts from the next start";
             EXPECT_EQ(gm.fuelRefillPerVid, 20);
             EXPECT_EQ(gm.saveMeCount, 2);
             // The leaderboard the host left is read on the first start too.
             EXPECT_EQ(gm.players[5].name, "Asha");
             EXPECT_EQ(gm.players[5].score, 31);
         }},
        {"later start, nothing else stored",
         {"store bool firsttime true"},
         [&](GameManager& gm) {
             // Unlike the very first start, a later one takes a switch that is not stored as off.
             EXPECT_FALSE(gm.soundOn);
             EXPECT_FALSE(gm.musicOn);
             EXPECT_EQ(gm.fuelRefillPerVid, 10);
             EXPECT_EQ(gm.fuelRefillPerInapp, 10);
             EXPECT_EQ(gm.fuelRefillInappAmount, 10);
             // This count and the loss per try are the same on a first start; only the refill
             // amounts for a video and a purchase drop, from 20 to 10 and from 100 to 10.
             EXPECT_EQ(gm.saveMeCount, 2);
             EXPECT_EQ(gm.fuelLossForTry, 5);
             // No stamp stored: all the minutes since 1970 are caught up, capped at 100.
             EXPECT_EQ(gm.currentFuel, 100.0);
             EXPECT_EQ(gm.fuelTime, nowMinutes);
             EXPECT_FALSE(store().hasKey(settings::SOUND_ON.name))
                 << "a later start writes no switches";
         }},
        {"later start, host-configured values and progress",
         {"store bool firsttime true", "store bool bSoundOn true", "store int FuelLossForTry 20",
          "store int SaveMeCount 4", "store int fuelRefillPerVid 15",
          "store int fuelRefillPerInapp 60", "store int fuelRefillInappAmount 30",
          "store int hs 40", "store int points 40", "store int std 3", "store int pl 9",
          "store int helpShownforDay 1", "store bool Achievements_3 true",
          "store string NAME7 Ravi Kumar", "store string RANK7 12", "store string IMAGE7 pic7",
          "store int SCORE7 88"},
         [&](GameManager& gm) {
             EXPECT_TRUE(gm.soundOn);
             // Only the sound switch was stored, so this one falls back to off.
             EXPECT_FALSE(gm.musicOn);
             EXPECT_EQ(gm.fuelLossForTry, 20);
             EXPECT_EQ(gm.saveMeCount, 4);
             EXPECT_EQ(gm.fuelRefillPerVid, 15);
             EXPECT_EQ(gm.fuelRefillPerInapp, 60);
             EXPECT_EQ(gm.fuelRefillInappAmount, 30);
             EXPECT_EQ(gm.bestScore, 40) << "the daily reset zeroes only the stored value";
             EXPECT_EQ(gm.lastBestRuns, 40);
             EXPECT_EQ(gm.storedStd, 3);
             EXPECT_EQ(gm.storedPl, 9);
             EXPECT_TRUE(gm.helpShownToday);
             // Only number 3 was stored; checking the rest would reveal an index shifted by one.
             for (int i = 0; i < GameManager::ACHIEVEMENT_COUNT; ++i)
                 EXPECT_EQ(gm.achievementUnlocked[i], i == 3) << "achievement " << i;
             ASSERT_EQ(gm.players.size(), 500u);
             // The value of a stored string runs to the end of the script line, so the space stays
             // in the name.
             EXPECT_EQ(gm.players[7].name, "Ravi Kumar");
             // The rank is kept as text, while the score is a number.
             EXPECT_EQ(gm.players[7].rank, "12");
             EXPECT_EQ(gm.players[7].image, "pic7");
             EXPECT_EQ(gm.players[7].score, 88);
         }},
        {"a 'firsttime' of the wrong type is no completed start",
         {"store string firsttime yes"},
         [&](GameManager& gm) { EXPECT_EQ(gm.fuelRefillPerVid, 20); }},
        {"later start, values of the wrong type or not finite read as absent",
         {"store bool firsttime true", "store string FuelLossForTry 20",
          "store string bSoundOn true", "store double currentFuel nan",
          "store double fuelTime " + std::to_string(nowMinutes), "store bool SCORE2 true",
          "store int NAME2 5"},
         [&](GameManager& gm) {
             // The text "20" is not converted to a number: the default of 5 applies.
             EXPECT_EQ(gm.fuelLossForTry, 5);
             EXPECT_FALSE(gm.soundOn);
             // The stored stamp is the current minute, so no energy is caught up and the 100 can
             // only be the default that replaces the value that is not finite.
             EXPECT_EQ(gm.currentFuel, 100.0);
             EXPECT_EQ(gm.fuelTime, nowMinutes);
             // Row 2 was given a bool for its score and an int for its name, and both read as if
             // nothing were stored.
             EXPECT_EQ(gm.players[2].score, 0);
             EXPECT_EQ(gm.players[2].name, "");
         }},
    };
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh folder for each case: a shared one would already be marked as started, and the
        // later cases would also read values left by the earlier ones.
        TempDir data;
        desktop::Session s(options(data.path()));
        ASSERT_TRUE(s.ok()) << s.error();
        // No frame has run yet, so these lines are in the store before the manager loads during
        // the hand-over.
        for (const std::string& line : c.prime) run(s, line);
        ASSERT_NE(toGame(s), nullptr);
        GameManager& gm = *GameManager::existing();
        c.check(gm);
        ASSERT_EQ(gm.players.size(), 500u);
        // Rows that no case fills with usable values, including the last one, must hold the
        // defaults: empty name and image, a dash for the rank, and score 0.
        for (int i : {0, 1, 2, 499}) {
            EXPECT_EQ(gm.players[i].name, "");
            EXPECT_EQ(gm.players[i].rank, "-");
            EXPECT_EQ(gm.players[i].image, "");
            EXPECT_EQ(gm.players[i].score, 0);
        }
    }
}

// The diagnostic lines of the start, in the order the pieces are built.
TEST_F(StartupTest, StartLogsItsStepsInOrder) {
    std::vector<std::string> lines;
    // The sink refers to the local list, so it has to be removed before the test returns. The
    // prefixes filter out lines logged by other parts.
    engine::setLogSink([&](const std::string& line) {
        if (line.rfind("Game Manager", 0) == 0 || line.rfind("gamemanager :", 0) == 0 ||
            line.rfind("gamelayer :", 0) == 0)
            lines.push_back(line);
    });
    desktop::Session s(options(dir.path()));
    GameLayer* layer = toGame(s);
    engine::setLogSink(nullptr);
    ASSERT_NE(layer, nullptr);
    // The comparison is exact, down to the space at the end of the "now for sounds" line. Moving a
    // step of the start means moving its entry here.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "Game Manager Init", "gamemanager : now for sounds ",
                         "gamemanager : sounds loaded", "gamemanager : init complete",
                         "gamelayer : init called", "gamelayer : setupworld called",
                         "gamelayer : setup ground called", "gamelayer : draw flaps called",
                         "gamelayer : creating player called", "gamelayer : init complete"}));
}

// The native entry point logs its name under the tag "main" and makes the delegate the
// running application.
TEST(NativeEntry, LogsItsNameAndRegistersTheDelegate) {
    std::vector<std::string> lines;
    // No filter this time: the call must log exactly one line in all.
    engine::setLogSink([&](const std::string& line) { lines.push_back(line); });
    // Remembered because an application may already be registered; the check is that the call puts
    // a new one in its place.
    engine::Application* before = engine::Application::getInstance();
    crease_app_init();
    engine::setLogSink(nullptr);
    engine::Application* app = engine::Application::getInstance();
    ASSERT_NE(app, nullptr);
    EXPECT_NE(app, before);
    EXPECT_EQ(lines, std::vector<std::string>{"main: crease_app_init"});
    delete app;  // the phone keeps it for the life of the process
}

// A new best is written with the two kept values unchanged, and loads back at the next start.
TEST_F(StartupTest, SavedBestLoadsBackAtTheNextStart) {
    {
        // The inner scope ends the first session, so the second one gets its values from the
        // folder and not from memory.
        desktop::Session s(options(dir.path()));
        for (const char* line : {"store bool firsttime true", "store int hs 40",
                                 "store int points 40", "store int std 3", "store int pl 9"})
            run(s, line);
        ASSERT_NE(toGame(s), nullptr);
        GameManager& gm = *GameManager::existing();
        // Both values start at 40 and are changed in memory only; saveGameData is what brings them
        // to the store.
        gm.lastBestRuns = gm.bestScore = 57;
        gm.saveGameData();
    }
    desktop::Session s(options(dir.path()));
    ASSERT_NE(toGame(s), nullptr);
    const GameManager& gm = *GameManager::existing();
    EXPECT_EQ(gm.lastBestRuns, 57);
    EXPECT_EQ(gm.bestScore, 57);
    // These two were not touched after loading, so finding them again shows that the save did not
    // reset them.
    EXPECT_EQ(gm.storedStd, 3);
    EXPECT_EQ(gm.storedPl, 9);
}

TEST_F(StartupTest, SecondStartWithTheSameFolderTakesTheLaterBranch) {
    {
        desktop::Session first(options(dir.path()));
        ASSERT_NE(toGame(first), nullptr);
        // The generous refill marks the first-start branch; the same field reads 10 after the
        // restart below.
        EXPECT_EQ(GameManager::existing()->fuelRefillPerVid, 20);
    }
    desktop::Session second(options(dir.path()));
    // Replaces the 100 stored by the first session. That session also left its time stamp, and
    // both sessions start at the same clock time.
    run(second, "store double currentFuel 50");
    ASSERT_NE(toGame(second), nullptr);
    EXPECT_EQ(GameManager::existing()->fuelRefillPerVid, 10);
    EXPECT_EQ(GameManager::existing()->currentFuel, 50.0) << "same minute: nothing to catch up";
}

TEST_F(StartupTest, ForegroundRaisesOneEventAndClearsTheShopFlag) {
    desktop::Session s(options(dir.path()));
    int events = 0;
    auto* counter = engine::EventListenerCustom::create("applicationWillEnterForeground",
                                                        [&](engine::EventCustom*) { ++events; });
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(
        counter, 5);

    // During the splash there is no game layer yet; the call-back creates the manager early.
    run(s, "foreground");
    // The event is raised even though no game layer exists yet.
    EXPECT_EQ(events, 1);
    ASSERT_NE(GameManager::existing(), nullptr);
    GameLayer* layer = toGame(s);
    ASSERT_NE(layer, nullptr);

    // Set by hand, so that the check after the return shows the foreground call clearing it.
    GameManager::existing()->shopOpening = true;
    run(s, "background");
    EXPECT_TRUE(GameManager::existing()->shopOpening) << "going away changes nothing";
    EXPECT_EQ(events, 1);
    run(s, "foreground");
    EXPECT_EQ(events, 2);
    EXPECT_FALSE(GameManager::existing()->shopOpening);
}

// Back from the background: a running play comes back paused; a play held by the continue
// prompt or an overlay, and the menus, stay as they were.
TEST_F(StartupTest, ForegroundPausesARunningPlayOnly) {
    struct Case {
        const char* name;
        bool inPlay;
        // May be empty, in which case nothing is put on top; the loop tests it before calling.
        std::function<void(playtest::Play&)> hold;  // what is up besides the play
        // Also decides the expected pause flag: the game has to be paused exactly when a popup is
        // expected.
        POPUP_SCREEN_IDS expect;
    };
    const Case cases[] = {
        {"a play runs", true, nullptr, POPUP_PAUSE},
        {"the continue prompt is up", true,
         [](playtest::Play& p) {
             // A ball on the stumps of a play of 11 runs.
             p.layer->innings.runs = 11;
             // Keeps a regular delivery from joining the ball placed on the stumps.
             p.layer->framesToNextBall = playtest::kNoDelivery;
             const engine::Rect box = p.layer->stumpMiddle->getBoundingBox();
             p.ballAt(BALL_PLAIN, box.getMidX(), box.getMidY());
             p.frames(1);
             // An ASSERT inside a lambda leaves only the lambda: if it fails, the failure is
             // recorded but the loop still goes on with this case.
             ASSERT_EQ(p.layer->playState(), PlayState::Offered);
         },
         POPUP_NONE},
        {"a tutorial step waits", true,
         [](playtest::Play& p) {
             // Paused and resumed with the tutorial not yet done: its first step is up.
             GameManager::GetGM()->helpShownToday = false;
             p.layer->goPauseButton(nullptr);
             p.layer->resumeGame(nullptr);
             // Lets the slide finish before the overlay is checked.
             p.frames(playtest::kSlideFrames);
             ASSERT_TRUE(p.layer->overlayShown);
         },
         POPUP_NONE},
        {"the main menu is up", false, nullptr, POPUP_MAIN_MENU},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        playtest::Play play;
        ASSERT_NE(play.layer, nullptr);
        if (c.inPlay) {
            play.startPlay();
            play.frames(10);
            // Makes sure the start menu has gone, so that a popup seen later comes from the return
            // to the foreground.
            ASSERT_EQ(play.layer->currentPopup, POPUP_NONE);
        }
        if (c.hold) c.hold(play);
        run(play.session(), "background");
        run(play.session(), "foreground");
        EXPECT_EQ(play.layer->currentPopup, c.expect);
        // For the prompt and the tutorial step this expects an unpaused game without a popup, so
        // the return must not lay the pause menu over them.
        EXPECT_EQ(play.layer->gamePaused, c.expect != POPUP_NONE);
    }
}

// The game layer hears the host's five call-backs while it lives, and no longer once the scene
// is gone (a late call-back must not reach a freed layer).
TEST_F(StartupTest, TheLayerObservesTheHostNotificationsWhileItLives) {
    // Observers are found by these exact strings, so the spelling has to match the one used at
    // registration, letter for letter.
    const char* names[] = {"onServerCallbackRecived", "onIncentVideoPlayed", "onIncentVideoClosed",
                           "onResultInAppRefillEnergy", "onInterstitialAdClosed"};
    auto& centre = engine::NotificationCenter::getInstance();
    {
        desktop::Session s(options(dir.path()));
        ASSERT_NE(toGame(s), nullptr);
        // Exactly one: a second registration would handle the same call-back twice.
        for (const char* name : names) EXPECT_EQ(centre.observerCount(name), 1u) << name;
    }
    for (const char* name : names) {
        EXPECT_EQ(centre.observerCount(name), 0u) << name;
        // Posted after the session has ended, to show that a late call-back runs through without a
        // receiver.
        centre.postNotification(name);
    }
}

TEST_F(StartupTest, RunIndicatorSpritesExistHiddenFromTheStart) {
    desktop::Session s(options(dir.path()));
    GameLayer* layer = toGame(s);
    ASSERT_NE(layer, nullptr);
    // In the dump the nodes are keyed by their tag written as text, hence the std::to_string
    // below.
    const nlohmann::json nodes = s.dump()["nodes"];
    const float w = layer->visibleSize.width;
    struct Indicator {
        int tag;
        float x, y;
    };
    // Four indicators stand 15 units inside the right edge, at x = 1121 on a screen 1136 wide. The
    // left edge has only two, at 440 and 580, since lower balls earn nothing there.
    for (const Indicator& i :
         {Indicator{2131, w - 15, 40}, Indicator{2132, w - 15, 200}, Indicator{2133, w - 15, 440},
          Indicator{2134, w - 15, 580}, Indicator{2135, 15, 440}, Indicator{2136, 15, 580}}) {
        SCOPED_TRACE(i.tag);
        engine::Node* node = layer->playLayer->getChildByTag(i.tag);
        // Has to stop the test, because the node is used right after.
        ASSERT_NE(node, nullptr);
        EXPECT_FALSE(node->isVisible());
        EXPECT_EQ(node->getPosition(), engine::Vec2(i.x, i.y));
        // Checked before the lookup: nodes is const, and reading a missing key from a const json
        // object is undefined.
        ASSERT_TRUE(nodes.contains(std::to_string(i.tag)));
        EXPECT_EQ(nodes[std::to_string(i.tag)]["visible"], false);
    }
}

}  // namespace
