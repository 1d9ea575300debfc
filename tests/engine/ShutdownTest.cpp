// The engine's one shutdown: the scene goes first, then the application's hooks (latest
// first, while the caches, the audio player and the settings store still serve them), then
// what they used, and afterwards nothing of the run is left for the next one to find.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CoreFixture.h"
#include "ServiceFixtures.h"
#include "engine/Audio.h"
#include "engine/Clock.h"
#include "engine/Engine.h"
#include "engine/FileUtils.h"
#include "engine/NotificationCenter.h"
#include "engine/SettingsStore.h"
#include "engine/SpriteFrameCache.h"

namespace {

using coretest::RecordingNode;

// Loads the services with state before each test, so that an empty answer after the shutdown shows
// the state was cleared, not that it was never there.
class Shutdown : public coretest::CoreTest {
  protected:
    void SetUp() override {
        CoreTest::SetUp();
        engine::SettingsStore::getInstance().open(dir.file("settings"));
        engine::SettingsStore::getInstance().setIntegerForKey("before", 5);
        engine::SpriteFrameCache::getInstance().addSpriteFrame(
            engine::SpriteFrame::create(nullptr, engine::Rect(0, 0, 4, 4), false, engine::Vec2(),
                                        engine::Size(4, 4)),
            "frame");
        engine::AudioEngine::getInstance().playBackgroundMusic("track.ogg");
        engine::NotificationCenter::getInstance().addObserver(
            this, [](engine::Ref*) {}, "news");
        engine::FileUtils::getInstance().setResourceRoots({dir.path()});
        engine::FileUtils::getInstance().setSearchPaths({"iphonehd"});
        engine::FileUtils::getInstance().setWritablePath(dir.path());
        engine::Clock::setManual(1700000000);
        // The node writes to the journal when it leaves the scene and when it is destroyed.
        // Clearing the journal after one frame drops whatever was recorded on the way in, so a
        // test can compare the complete list.
        scene->addChild(RecordingNode::create("node", &journal));
        frames(1);
        journal.clear();
    }
    enginetest::ScratchDir dir;
    enginetest::LogCapture log;  // the track is a name only: its missing file is logged
};

TEST_F(Shutdown, TheSceneGoesThenTheHooksLatestFirstWhileWhatTheyUseIsStillThere) {
    // Registered first and so due to run last. Its checks sit inside the hook because they hold
    // only while shutdown() is still running, and the setting it writes must still reach the file.
    engine::atShutdown([this] {
        journal.push_back("first hook");
        // Still there for the hooks: the caches, the music, the settings store.
        EXPECT_TRUE(engine::SpriteFrameCache::getInstance().hasFrame("frame"));
        EXPECT_EQ(engine::AudioEngine::getInstance().currentMusic(), "track.ogg");
        EXPECT_EQ(engine::SettingsStore::getInstance().getIntegerForKey("before"), 5);
        engine::SettingsStore::getInstance().setIntegerForKey("writtenByAHook", 1);
    });
    engine::atShutdown([this] { journal.push_back("second hook"); });

    engine::shutdown();
    // Both node entries precede the hooks: the node has not merely left the scene but is already
    // destroyed when the first hook runs.
    EXPECT_EQ(journal, (std::vector<std::string>{"node:exit", "node:destroyed", "second hook",
                                                 "first hook"}));
    // Read from the file because the store has forgotten its path and keys by now.
    const std::string saved = enginetest::readWhole(dir.file("settings"));
    EXPECT_NE(saved.find("before"), std::string::npos);
    EXPECT_NE(saved.find("writtenByAHook"), std::string::npos)
        << "the store is written out after the hooks";
}

TEST_F(Shutdown, LeavesNothingOfTheRunBehind) {
    engine::shutdown();
    // The director is asked for through hasInstance(). The other services are fetched again after
    // the shutdown, so they must still answer, only empty.
    EXPECT_FALSE(engine::Director::hasInstance());
    EXPECT_TRUE(engine::SpriteFrameCache::getInstance().frames().empty());
    EXPECT_EQ(engine::AudioEngine::getInstance().currentMusic(), std::nullopt);
    EXPECT_EQ(engine::SettingsStore::getInstance().path(), "");
    EXPECT_FALSE(engine::SettingsStore::getInstance().hasKey("before"));
    EXPECT_EQ(engine::NotificationCenter::getInstance().observerCount("news"), 0u);
    EXPECT_TRUE(engine::FileUtils::getInstance().getResourceRoots().empty());
    EXPECT_TRUE(engine::FileUtils::getInstance().getSearchPaths().empty());
    EXPECT_EQ(engine::FileUtils::getInstance().getWritablePath(), "");
    EXPECT_FALSE(engine::Clock::isManual());
}

TEST_F(Shutdown, AHookRunsOnceAndOneAddedByAHookWaitsForTheNextShutdown) {
    int outer = 0, inner = 0;
    engine::atShutdown([&] {
        ++outer;
        // Added while the hooks are running, so it must not join the current round. Outer and
        // inner stand at 1 and 0 after the first shutdown and at 1 and 1 after the second; the
        // third finds no hook left to run.
        engine::atShutdown([&] { ++inner; });
    });
    engine::shutdown();
    EXPECT_EQ(outer, 1);
    EXPECT_EQ(inner, 0);
    engine::shutdown();
    EXPECT_EQ(outer, 1);
    EXPECT_EQ(inner, 1);
    engine::shutdown();
    EXPECT_EQ(inner, 1);
}

}  // namespace
