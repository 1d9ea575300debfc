// What the engine was asked for and could not load, kept by kind: the picture, frame and sound
// caches list the names they did not find until they are emptied, and a frame that a later
// sheet adds leaves the list. The game's dump reports these lists; the asset tests' full run
// of the game expects them empty.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ServiceFixtures.h"
#include "engine/Audio.h"
#include "engine/Backend.h"
#include "engine/Engine.h"
#include "engine/FileUtils.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"

using namespace engine;
using enginetest::LogCapture;
using enginetest::ScratchDir;

namespace {

using Names = std::vector<std::string>;

class MissingAssets : public testing::Test {
  protected:
    void SetUp() override {
        setBackend(Backend{});
        FileUtils::getInstance().setResourceRoots({dir.path()});
        FileUtils::getInstance().setSearchPaths({"iphonehd"});
        dir.write("iphonehd/there.png", "a picture (not decoded without graphics)");
        dir.write("iphonehd/there.mp3", "a sound (not decoded without audio)");
    }
    void TearDown() override {
        engine::shutdown();
        FileUtils::getInstance().setResourceRoots({});
        FileUtils::getInstance().setSearchPaths({});
    }
    ScratchDir dir;
    LogCapture log;
};

}  // namespace

TEST_F(MissingAssets, PicturesAreListedByNameUntilTheCacheIsEmptied) {
    TextureCache& cache = TextureCache::getInstance();
    cache.addImage("there.png");
    cache.addImage("b_absent.png");
    cache.addImage("a_absent.png");
    cache.addImage("a_absent.png");
    EXPECT_EQ(cache.missingFiles(), (Names{"a_absent.png", "b_absent.png"}));
    cache.removeAll();
    EXPECT_EQ(cache.missingFiles(), Names{});
}

TEST_F(MissingAssets, FramesLeaveTheListWhenASheetAddsThem) {
    SpriteFrameCache& cache = SpriteFrameCache::getInstance();
    EXPECT_EQ(cache.getSpriteFrameByName("late.png"), nullptr);
    EXPECT_EQ(cache.getSpriteFrameByName("never.png"), nullptr);
    EXPECT_EQ(cache.missingFrames(), (Names{"late.png", "never.png"}));
    cache.addSpriteFrame(SpriteFrame::create(nullptr, Rect(0, 0, 4, 4), false, Vec2(), Size(4, 4)),
                         "late.png");
    EXPECT_EQ(cache.missingFrames(), Names{"never.png"});
    cache.removeAll();
    EXPECT_EQ(cache.missingFrames(), Names{});
}

TEST_F(MissingAssets, SoundsAndTracksAreListedEvenWithoutAudio) {
    AudioEngine& audio = AudioEngine::getInstance();
    audio.playEffect("there.mp3");
    audio.playEffect("absent.mp3");
    audio.playBackgroundMusic("absent.ogg");
    EXPECT_EQ(audio.missingFiles(), (Names{"absent.mp3", "absent.ogg"}));
    audio.reset();
    EXPECT_EQ(audio.missingFiles(), Names{});
}
