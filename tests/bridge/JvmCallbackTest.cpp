// The host's answers called from Java, as the phone's host calls them: through the native
// methods of UtilActivity, bound to the game's exported functions, on the main thread, into a
// headless game session.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "GameLayer.h"
#include "GameManager.h"
#include "HostCallbacks.h"
#include "JavaVm.h"
#include "SettingsKeys.h"
#include "desktop/Session.h"
#include "engine/NotificationCenter.h"
#include "engine/SettingsStore.h"
#include "support/HeadlessGame.h"
#include "support/TempDir.h"

namespace bridgetest {
namespace {

constexpr int FRAMES_TO_GAME = support::kFramesToGame;

// A fresh data folder for each session.
class DataDir : public support::TempDir {
  public:
    // The text is passed to TempDir, which supplies the path that the sessions use.
    DataDir() : support::TempDir("crease-bridge") {}
};

desktop::SessionOptions sessionOptions(const std::string& dataDir) {
    return support::sessionOptions(dataDir);
}

const char* const CALLBACKS[] = {"onServerCallbackRecived", "onInterstitialAdClosed",
                                 "onIncentVideoPlayed", "onIncentVideoClosed",
                                 "onResultInAppRefillEnergy"};

class JvmCallbacks : public ::testing::Test {
  protected:
    void SetUp() override {
        // Fixes local time, so that nothing computed from it depends on the machine's zone.
        setenv("TZ", "UTC", 1);
        // Stops here when there is no VM, because registerCallbacks() uses the environment without
        // checking it.
        ASSERT_NE(javaEnv(), nullptr);
        registerCallbacks();
    }
    void TearDown() override { expectNoJniWarnings(); }
};

TEST_F(JvmCallbacks, EachPostsItsNotificationInsideTheJavaCall) {
    auto& centre = engine::NotificationCenter::getInstance();
    std::vector<std::string> posted;
    // Its address is the key for adding and removing the observers; its value is not used.
    const char observer = 0;
    for (const char* name : CALLBACKS) {
        std::string n = name;
        centre.addObserver(
            &observer,
            [&posted, n](engine::Ref* object) {
                EXPECT_EQ(object, nullptr) << n;
                posted.push_back(n);
            },
            n);
    }
    for (const char* name : CALLBACKS) {
        posted.clear();
        answerFromJava(name);
        // Comparing the whole list shows that the answer posted its own notification once and none
        // of the other four.
        EXPECT_EQ(posted, std::vector<std::string>{name});
    }
    // The centre outlives this test and the observers refer to posted, so they have to go before
    // it does.
    centre.removeAllObservers(&observer);
}

TEST_F(JvmCallbacks, AnswersBeforeTheGameSceneAreLostAndNotReplayed) {
    nlohmann::json control;
    {
        DataDir data;
        desktop::Session session(sessionOptions(data.path()));
        ASSERT_TRUE(session.ok()) << session.error();
        // The control runs FRAMES_TO_GAME + 60 frames without a break. The second session runs 5,
        // takes the answers, then runs FRAMES_TO_GAME + 55: the same total, so the two dumps can
        // be compared.
        session.runFrames(FRAMES_TO_GAME + 60);
        control = session.dump();
    }
    DataDir data;
    desktop::Session session(sessionOptions(data.path()));
    ASSERT_TRUE(session.ok()) << session.error();
    session.runFrames(5);
    ASSERT_EQ(session.sceneName(), "splash");
    // No game scene exists yet to take these answers.
    for (const char* name : CALLBACKS) answerFromJava(name);
    session.runFrames(FRAMES_TO_GAME + 55);
    ASSERT_EQ(session.sceneName(), "game");
    EXPECT_EQ(session.dump(), control);
}

TEST_F(JvmCallbacks, AnAnswerFromJavaReachesTheGameLayerInsideTheCall) {
    DataDir data;
    desktop::Session session(sessionOptions(data.path()));
    ASSERT_TRUE(session.ok()) << session.error();
    session.runFrames(FRAMES_TO_GAME);
    GameLayer* layer = session.gameLayer();
    ASSERT_NE(layer, nullptr);
    // If the reload were already scheduled, finding it scheduled after the answer would prove
    // nothing.
    ASSERT_FALSE(layer->isScheduled(&GameLayer::onRefreshServerCallback));

    // The host stores fresh leaderboard data, then tells the game from Java.
    auto& store = engine::SettingsStore::getInstance();
    store.setStringForKey("NAME0", "Asha");
    store.setIntegerForKey("SCORE0", 77);
    store.setIntegerForKey(LEADERBOARD_COUNT_KEY, 1);
    const unsigned long frame = session.frameCount();
    answerFromJava("onServerCallbackRecived");
    // The observer ran inside the call: the reload is already on its way, no frame has passed.
    EXPECT_TRUE(layer->isScheduled(&GameLayer::onRefreshServerCallback));
    EXPECT_EQ(session.frameCount(), frame);
    // Still empty: the answer schedules the reload and does not read the store itself.
    EXPECT_EQ(GameManager::GetGM()->players[0].name, "");

    // 5 * 60 + 1 = 301 frames, after which the reload has run, is no longer scheduled and has
    // copied the stored name and score.
    session.runFrames(5 * 60 + 1);
    EXPECT_FALSE(layer->isScheduled(&GameLayer::onRefreshServerCallback));
    EXPECT_EQ(GameManager::GetGM()->players[0].name, "Asha");
    EXPECT_EQ(GameManager::GetGM()->players[0].score, 77);
}

}  // namespace
}  // namespace bridgetest
