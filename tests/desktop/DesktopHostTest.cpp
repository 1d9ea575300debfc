// The desktop host on a headless SDL platform (real drawing backends and the generated art, no
// window): its panels are dialogs that swallow touches and keys, Escape presses their cancel
// button and Enter or Space their default one; its simulated advertisement and videos call
// back when they run out or are closed, the purchase asks first, no interstitial is offered
// unless asked for, and the local leaderboard is in the settings store before the server
// call-back and shows its ranks. Every answer comes from the scheduler, never inside the touch
// or key.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "HostCallbacks.h"
#include "NativeUtils.h"
#include "SettingsKeys.h"
#include "bridge/InProcessHost.h"
#include "bridge/JniLookup.h"
#include "desktop/HostServices.h"
#include "engine/Director.h"
#include "engine/Engine.h"
#include "engine/EventDispatcher.h"
#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/NotificationCenter.h"
#include "engine/Scene.h"
#include "engine/SettingsStore.h"
#include "engine/Sprite.h"
#include "engine/View.h"
#include "platform/sdl/SdlPlatform.h"
#include "support/TempDir.h"

namespace bridgetest {
namespace {

constexpr float FRAME = 1.0f / 60;

class DesktopHost : public ::testing::Test {
  protected:
    void SetUp() override {
        bridge::jni::setJavaVM(nullptr);
        engine::Director::reset();
        platform::PlatformOptions options;
        options.headless = true;
        options.audio = platform::PlatformOptions::Audio::Off;
        ASSERT_TRUE(platform_.init(options));
        director()->getView()->setDesignResolutionSize(1136, 640,
                                                       engine::ResolutionPolicy::EXACT_FIT);
        scene_ = engine::Scene::create();
        director()->runWithScene(scene_);
        // The game underneath: a touch listener and a menu item covering the screen.
        auto* touches = engine::EventListenerTouchAllAtOnce::create();
        touches->onTouchesBegan = [this](const std::vector<engine::Touch*>& t, engine::Event*) {
            gameTouches_ += int(t.size());
        };
        director()->getEventDispatcher()->addEventListenerWithFixedPriority(touches, 1);
        listener_ = touches;
        // ... and its keys, heard after anything else's.
        auto* keys = engine::EventListenerKeyboard::create();
        keys->onKeyPressed = [this](engine::KeyCode, engine::Event*) { ++gameKeys_; };
        keys->onKeyReleased = [this](engine::KeyCode, engine::Event*) { ++gameKeys_; };
        director()->getEventDispatcher()->addEventListenerWithFixedPriority(keys, 1);
        keyListener_ = keys;
        // The dialogs' pictures and font, as the game finds them.
        engine::FileUtils::getInstance().setResourceRoots({CREASE_RESOURCE_DIR});
        engine::FileUtils::getInstance().setSearchPaths({"iphonehd"});

        engine::FileUtils::getInstance().setWritablePath(data_.path());
        // A real settings file, so that what the host writes is seen on disk.
        engine::SettingsStore::getInstance().open(data_.file("settings.txt"));

        for (const HostCallback& c : HOST_CALLBACKS) {
            std::string name = c.name;
            engine::NotificationCenter::getInstance().addObserver(
                this, [this, name](engine::Ref*) { answers_.push_back(name); }, name);
        }
        host::installDesktopHost();
        director()->frame(FRAME);
    }
    void TearDown() override {
        engine::NotificationCenter::getInstance().removeAllObservers(this);
        bridge::jni::clearHostServices();
        engine::shutdown();
        platform_.shutdown();
    }

    engine::Director* director() { return engine::Director::getInstance(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) director()->frame(FRAME, false);
    }
    // A tap through the platform's touch path, as a script's.
    void tap(engine::Vec2 at) {
        platform_.scriptTouch(platform::InputRecord::Kind::TOUCH_BEGAN, at);
        platform_.scriptTouch(platform::InputRecord::Kind::TOUCH_ENDED, at);
    }
    // The label showing `text` somewhere under the scene, or null.
    static engine::Label* findLabel(engine::Node* node, const std::string& text) {
        if (auto* label = dynamic_cast<engine::Label*>(node))
            if (label->getString() == text) return label;
        for (engine::Node* child : node->getChildren())
            if (engine::Label* found = findLabel(child, text)) return found;
        return nullptr;
    }
    // Taps the panel button labelled `text` (the label sits on the button's centre).
    void press(const std::string& text) {
        engine::Label* label = findLabel(scene_, text);
        ASSERT_NE(label, nullptr) << "no button " << text;
        tap(label->convertToWorldSpace(
            engine::Vec2(label->getContentSize().width / 2, label->getContentSize().height / 2)));
    }
    bool panelShown() const { return scene_->getChildrenCount() > 0; }
    size_t panelsShown() const { return scene_->getChildrenCount(); }
    // A key pressed and released, as the platform delivers it.
    void key(engine::KeyCode code) {
        director()->getEventDispatcher()->dispatchKeyPressed(code);
        director()->getEventDispatcher()->dispatchKeyReleased(code);
    }

    platform::SdlPlatform platform_;
    engine::Scene* scene_ = nullptr;
    engine::RefPtr<engine::EventListener> listener_, keyListener_;
    int gameTouches_ = 0;
    int gameKeys_ = 0;
    std::vector<std::string> answers_;
    // A fresh folder of its own, removed after the fixture (and the store) end.
    support::TempDir data_{"crease-desktop-host"};
};

TEST_F(DesktopHost, ARewardedVideoPlaysToTheEndThenRewards) {
    playIncentVideo();
    EXPECT_TRUE(panelShown());
    frames(60 * 5 - 10);
    EXPECT_TRUE(answers_.empty()) << "the video runs five seconds";
    frames(30);
    EXPECT_EQ(answers_, std::vector<std::string>{"onIncentVideoPlayed"});
    frames(60 * 6);
    EXPECT_EQ(answers_.size(), 1u) << "one answer per video";
    EXPECT_FALSE(panelShown());
}

TEST_F(DesktopHost, ClosingAVideoEarlyAnswersWithoutRewardAfterTheTouch) {
    playIncentVideo();
    frames(60);
    press("Close");
    EXPECT_TRUE(answers_.empty()) << "no answer inside the touch";
    frames(2);
    EXPECT_EQ(answers_, std::vector<std::string>{"onIncentVideoClosed"});
    frames(60 * 6);
    EXPECT_EQ(answers_.size(), 1u);
    EXPECT_FALSE(panelShown());
}

TEST_F(DesktopHost, TheInterstitialClosesItselfOrWhenClosed) {
    NativeUtils::showAd(1);
    frames(60 * 3 + 10);
    EXPECT_EQ(answers_, std::vector<std::string>{"onInterstitialAdClosed"});
    answers_.clear();
    NativeUtils::showAd(1);
    frames(10);
    press("Close");
    frames(2);
    EXPECT_EQ(answers_, std::vector<std::string>{"onInterstitialAdClosed"});
    frames(60 * 4);
    EXPECT_EQ(answers_.size(), 1u);
}

TEST_F(DesktopHost, APanelSwallowsTheTouchesMeantForTheGame) {
    tap(engine::Vec2(100, 100));
    EXPECT_EQ(gameTouches_, 1);
    NativeUtils::showAd(1);
    frames(1);
    tap(engine::Vec2(100, 100));
    tap(engine::Vec2(568, 320));
    EXPECT_EQ(gameTouches_, 1);
    frames(60 * 4);
    tap(engine::Vec2(100, 100));
    EXPECT_EQ(gameTouches_, 2) << "touches reach the game again once the panel is gone";
}

TEST_F(DesktopHost, ThePurchaseConfirmsOnlyWhenBought) {
    doPurchase(0);
    frames(1);
    press("Cancel");
    frames(60);
    EXPECT_TRUE(answers_.empty());
    EXPECT_FALSE(panelShown());
    doPurchase(0);
    frames(1);
    press("Buy");
    frames(2);
    EXPECT_EQ(answers_, std::vector<std::string>{"onResultInAppRefillEnergy"});
}

TEST_F(DesktopHost, ASubmittedScoreIsOnTheLocalBoardBeforeTheServerCallback) {
    engine::SettingsStore& store = engine::SettingsStore::getInstance();
    const int n = store.getIntegerForKey(LEADERBOARD_COUNT_KEY);
    ASSERT_GT(n, 2) << "the board is written when the host starts";
    EXPECT_EQ(store.getStringForKey(leaderboardKey(LeaderboardField::RANK, n - 1)), "-");

    // By the call-back the board is in the store, and once the store is synced in its file.
    const std::string key = leaderboardKey(LeaderboardField::SCORE, n - 1);
    bool boardWritten = false;
    engine::NotificationCenter::getInstance().addObserver(
        &boardWritten, [&](engine::Ref*) { boardWritten = store.getIntegerForKey(key) == 200; },
        "onServerCallbackRecived");
    NativeUtils::submitScore("newleaderboard", 200);
    frames(2);
    EXPECT_TRUE(boardWritten);
    engine::NotificationCenter::getInstance().removeAllObservers(&boardWritten);
    store.sync();
    {
        engine::SettingsStore onDisk;  // read-only beside the game's own store
        onDisk.open(store.path());
        EXPECT_EQ(onDisk.getIntegerForKey(key), 200);
        EXPECT_EQ(onDisk.getIntegerForKey(LEADERBOARD_COUNT_KEY), n);
    }

    // The others by descending score, then the player, ranked among them.
    int above = 0;
    for (int i = 0; i + 1 < n; ++i) {
        const int score = store.getIntegerForKey(leaderboardKey(LeaderboardField::SCORE, i));
        if (i > 0) {
            EXPECT_LE(score,
                      store.getIntegerForKey(leaderboardKey(LeaderboardField::SCORE, i - 1)));
        }
        if (score > 200) ++above;
    }
    EXPECT_EQ(store.getStringForKey(leaderboardKey(LeaderboardField::NAME, n - 1)), "You");
    EXPECT_EQ(store.getStringForKey(leaderboardKey(LeaderboardField::RANK, n - 1)),
              std::to_string(above + 1));

    // A lower score later does not replace the best.
    NativeUtils::submitScore("newleaderboard", 20);
    frames(2);
    EXPECT_EQ(store.getIntegerForKey(leaderboardKey(LeaderboardField::SCORE, n - 1)), 200);
}

TEST_F(DesktopHost, AnalyticsGoToALogFileInTheDataFolder) {
    NativeUtils::LogFlurryEventParam("Play_End", "1s", 2);
    NativeUtils::LogFlurryEvent("Event_Wicket");
    std::ifstream in(data_.file("analytics.log"));
    std::string first, second;
    ASSERT_TRUE(std::getline(in, first));
    ASSERT_TRUE(std::getline(in, second));
    const std::string param = std::string(hostmethod::LogFlurryEventParam.name) + " ";
    const std::string event = std::string(hostmethod::LogFlurryEvent.name) + " ";
    EXPECT_NE(first.find(param + "\"Play_End\" \"1s\" 2"), std::string::npos) << first;
    EXPECT_NE(second.find(event + "\"Event_Wicket\""), std::string::npos) << second;
}

TEST_F(DesktopHost, SharingWithoutAClipboardSaysSoInsteadOfClaimingACopy) {
    // Headless, SDL's video (and with it the clipboard) is not started.
    NativeUtils::showShare(31);
    frames(1);
    const std::string line = "My best in Crease is 31 runs. Beat that!";
    EXPECT_NE(findLabel(scene_, "No clipboard to copy to:\n" + line), nullptr);
    EXPECT_EQ(findLabel(scene_, "Copied, ready to paste:\n" + line), nullptr);
}

TEST_F(DesktopHost, RecordsTheCallsAsTheHeadlessHostDoes) {
    NativeUtils::showShare(31);
    EXPECT_TRUE(isVideoAvailable());
    using nlohmann::json;
    EXPECT_EQ(host::takeCalls(),
              json::array({json::array({hostmethod::showShare.name, "showShare", 31}),
                           json::array({hostmethod::isVideoAvailable.name})}));
}

// Escape on every dialog of the host closes it as its cancel (or only) button would, with
// that button's answer, and no key reaches the game under it.
TEST_F(DesktopHost, EscapeClosesEveryDialogAsItsCancelButtonWould) {
    struct Case {
        const char* name;
        std::function<void()> open;
        std::vector<std::string> answers;
    };
    const Case cases[] = {
        {"rewarded video", [] { playIncentVideo(); }, {"onIncentVideoClosed"}},
        {"interstitial", [] { NativeUtils::showAd(1); }, {"onInterstitialAdClosed"}},
        {"quit prompt", [] { NativeUtils::showAd(2); }, {}},
        {"purchase", [] { doPurchase(0); }, {}},
        {"leaderboard", [] { NativeUtils::showLeaderboard("newleaderboard"); }, {}},
        {"share", [] { NativeUtils::showShare(12); }, {}},
        {"profile", [] { NativeUtils::showProfile(); }, {}},
        {"alert", [] { showMyCustomDialogue("No video available, Try later"); }, {}},
        {"offers", [] { NativeUtils::showTyrooShop(); }, {}},
        {"character shop", [] { NativeUtils::openKurloDastinShop(); }, {}},
        {"daily reward", [] { NativeUtils::openReward(10); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answers_.clear();
        gameKeys_ = 0;
        c.open();
        frames(1);
        ASSERT_EQ(panelsShown(), 1u);
        key(engine::KeyCode::BACK);
        EXPECT_EQ(gameKeys_, 0) << "the game under the dialog hears no key";
        EXPECT_TRUE(answers_.empty()) << "no answer inside the key";
        frames(2);
        EXPECT_FALSE(panelShown());
        EXPECT_EQ(answers_, c.answers);
        frames(60 * 6);
        EXPECT_EQ(answers_, c.answers) << "one answer, and no other later";
        key(engine::KeyCode::BACK);
        EXPECT_EQ(gameKeys_, 2) << "with the dialog gone the keys reach the game again";
    }
}

// Enter and Space press the default button; a dialog without one (the countdown cards) takes
// the key and goes on.
TEST_F(DesktopHost, EnterAndSpacePressTheDefaultButton) {
    struct Case {
        const char* name;
        std::function<void()> open;
        engine::KeyCode key;
        bool closes;
        std::vector<std::string> answers;
    };
    const Case cases[] = {
        {"purchase, Enter buys",
         [] { doPurchase(0); },
         engine::KeyCode::ENTER,
         true,
         {"onResultInAppRefillEnergy"}},
        {"purchase, Space buys",
         [] { doPurchase(0); },
         engine::KeyCode::SPACE,
         true,
         {"onResultInAppRefillEnergy"}},
        {"alert, Space is OK",
         [] { showMyCustomDialogue("No video available, Try later"); },
         engine::KeyCode::SPACE,
         true,
         {}},
        {"leaderboard, Enter is OK",
         [] { NativeUtils::showLeaderboard("newleaderboard"); },
         engine::KeyCode::ENTER,
         true,
         {}},
        {"offers, Enter goes back",
         [] { NativeUtils::showTyrooShop(); },
         engine::KeyCode::ENTER,
         true,
         {}},
        {"video, Enter does not skip it",
         [] { playIncentVideo(); },
         engine::KeyCode::ENTER,
         false,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answers_.clear();
        gameKeys_ = 0;
        c.open();
        frames(1);
        key(c.key);
        frames(2);
        EXPECT_EQ(gameKeys_, 0);
        EXPECT_EQ(panelShown(), !c.closes);
        EXPECT_EQ(answers_, c.answers);
        frames(60 * 6);  // a video plays to its end
        EXPECT_FALSE(panelShown());
    }
    EXPECT_EQ(answers_, std::vector<std::string>{"onIncentVideoPlayed"});
}

// Escape closes the topmost dialog only; the quit prompt never opens over itself.
TEST_F(DesktopHost, EscapeClosesTheTopmostDialogAndTheQuitPromptComesOnce) {
    NativeUtils::showLeaderboard("newleaderboard");
    showMyCustomDialogue("No video available, Try later");
    frames(1);
    ASSERT_EQ(panelsShown(), 2u);
    key(engine::KeyCode::BACK);
    frames(2);
    ASSERT_EQ(panelsShown(), 1u);
    EXPECT_NE(findLabel(scene_, "Leaderboard"), nullptr) << "the one below stays";
    key(engine::KeyCode::BACK);
    frames(2);
    EXPECT_FALSE(panelShown());

    for (int i = 0; i < 4; ++i) NativeUtils::showAd(2);
    frames(1);
    EXPECT_EQ(panelsShown(), 1u) << "one quit prompt, however often it is asked for";
    key(engine::KeyCode::BACK);
    frames(2);
    EXPECT_FALSE(panelShown());
    NativeUtils::showAd(2);
    frames(1);
    EXPECT_EQ(panelsShown(), 1u) << "asked again once the first is gone";
    EXPECT_EQ(gameKeys_, 0);
}

// The desktop answers that no interstitial is available unless told otherwise; videos are.
TEST_F(DesktopHost, NoInterstitialUnlessAskedFor) {
    EXPECT_FALSE(isInterstitialAdAvailable());
    EXPECT_TRUE(isVideoAvailable());
    EXPECT_TRUE(host::setAnswer(hostmethod::isInterstitialAdAvailable.name, "true"));
    EXPECT_TRUE(isInterstitialAdAvailable());
    EXPECT_TRUE(host::setAnswer(hostmethod::isVideoAvailable.name, "false"));
    EXPECT_FALSE(isVideoAvailable());
    host::installDesktopHost();
    EXPECT_FALSE(isInterstitialAdAvailable()) << "a new host starts without them";
    EXPECT_TRUE(isVideoAvailable());
}

// The local board lists the first five by rank and then the player's own row with its rank;
// the dialogs draw the generated pictures, not the placeholder of a missing one.
TEST_F(DesktopHost, TheLeaderboardShowsRanksInTheGamesArt) {
    NativeUtils::submitScore("newleaderboard", 200);
    frames(2);
    NativeUtils::showLeaderboard("newleaderboard");
    frames(1);
    for (const char* shown : {"1.", "Ravi", "640", "5.", "Kofi", "You", "200"})
        EXPECT_NE(findLabel(scene_, shown), nullptr) << shown;
    engine::SettingsStore& store = engine::SettingsStore::getInstance();
    const int n = store.getIntegerForKey(LEADERBOARD_COUNT_KEY);
    const std::string rank = store.getStringForKey(leaderboardKey(LeaderboardField::RANK, n - 1));
    EXPECT_NE(findLabel(scene_, rank + "."), nullptr) << "the player's rank, " << rank;
    EXPECT_EQ(findLabel(scene_, "6."), findLabel(scene_, rank + ".")) << "no sixth other player";

    std::function<int(engine::Node*)> placeholders = [&](engine::Node* node) {
        int n = 0;
        if (auto* sprite = dynamic_cast<engine::Sprite*>(node)) n += sprite->isPlaceholder();
        for (engine::Node* child : node->getChildren()) n += placeholders(child);
        return n;
    };
    EXPECT_EQ(placeholders(scene_), 0);
}

// A name from the store longer than its column keeps to one line of it, cut with an ellipsis.
TEST_F(DesktopHost, ALongNameKeepsToItsColumn) {
    NativeUtils::submitScore("newleaderboard", 200);
    frames(2);
    const std::string name = "Bartholomew Fitzwilliam Montgomery-Smythe the Third";
    engine::SettingsStore::getInstance().setStringForKey(leaderboardKey(LeaderboardField::NAME, 0),
                                                         name);
    NativeUtils::showLeaderboard("newleaderboard");
    frames(1);
    engine::Label* label = findLabel(scene_, name);
    ASSERT_NE(label, nullptr);
    const std::vector<std::string> lines = label->getLines();
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_GE(lines[0].size(), 3u);
    EXPECT_EQ(lines[0].substr(lines[0].size() - 3), "\xE2\x80\xA6");
    EXPECT_LE(label->getTextSize().width, label->getDimensions().width);
}

}  // namespace
}  // namespace bridgetest
