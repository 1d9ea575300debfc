// The end of a session is the engine's one shutdown: the game's own process-wide state goes
// with it, so that the next session in the process starts as the first one did.
#include "engine/Clock.h"
#include "engine/NotificationCenter.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "support/GameTestSupport.h"

using namespace gametest;

namespace {

TEST(EngineEnd, ASessionLeavesNeitherTheGameNorTheEngineBehind) {
    useUtc();
    TempDir dir;
    {
        desktop::Session s(options(dir.path()));
        ASSERT_TRUE(s.ok()) << s.error();
        ASSERT_NE(toGame(s), nullptr);
        ASSERT_NE(GameManager::existing(), nullptr);
        ASSERT_NE(engine::TextureCache::getInstance().getTextureForKey("ss.png"), nullptr);
        // The score board lowers these for the rest of the run.
        GameManager::existing()->targetSlots[0] = 1;
    }
    EXPECT_EQ(GameManager::existing(), nullptr);
    EXPECT_TRUE(engine::SpriteFrameCache::getInstance().frames().empty());
    EXPECT_EQ(engine::TextureCache::getInstance().getTextureForKey("ss.png"), nullptr);
    EXPECT_EQ(engine::NotificationCenter::getInstance().observerCount("onIncentVideoPlayed"), 0u);
    EXPECT_FALSE(engine::Clock::isManual());
    {
        desktop::Session next(options(dir.path()));
        ASSERT_TRUE(next.ok()) << next.error();
        ASSERT_NE(toGame(next), nullptr);
        EXPECT_EQ(GameManager::existing()->targetSlots, GameManager::LAUNCH_TARGET_SLOTS)
            << "the target bands are back at their launch values";
    }
}

}  // namespace
