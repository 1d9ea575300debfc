// The generated explosion as the engine reads it: through the file lookup with its named
// texture, and from its bytes alone with the texture it embeds (gzip of the same PNG), as a
// particle file made by an editor would come.
#include <gtest/gtest.h>

#include "AssetTestSupport.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/ParticleSystem.h"
#include "engine/TextureCache.h"
#include "platform/sdl/SdlPlatform.h"

namespace {

class GeneratedParticles : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Director::reset();
        platform::PlatformOptions options;
        options.headless = true;
        options.width = 64;
        options.height = 64;
        options.audio = platform::PlatformOptions::Audio::Off;
        ASSERT_TRUE(platform_.init(options));
        engine::TextureCache::getInstance().removeAll();
    }
    void TearDown() override {
        engine::AutoreleasePool::instance().drain();
        engine::TextureCache::getInstance().removeAll();
        engine::FileUtils::getInstance().setResourceRoots({});
        engine::FileUtils::getInstance().setSearchPaths({});
        engine::Director::reset();
        platform_.shutdown();
    }
    platform::SdlPlatform platform_;
};

TEST_F(GeneratedParticles, ExplosionLoadsWithItsNamedOrItsEmbeddedTexture) {
    const std::string folder = std::string(CREASE_RESOURCE_DIR) + "/iphonehd/";
    int width = 0, height = 0;
    ASSERT_TRUE(
        assettest::pngSize(assettest::readFile(folder + "bomb4wayexplode.png"), width, height));
    const std::string bytes = assettest::readFile(folder + "bomb4wayexplode.plist");
    ASSERT_FALSE(bytes.empty());

    // Through the lookup: the named picture.
    engine::FileUtils::getInstance().setResourceRoots({CREASE_RESOURCE_DIR});
    engine::FileUtils::getInstance().setSearchPaths({"iphonehd"});
    engine::RefPtr<engine::ParticleSystem> named(
        engine::ParticleSystem::create("bomb4wayexplode.plist"));
    ASSERT_TRUE(named);
    ASSERT_NE(named->getTexture(), nullptr);
    EXPECT_EQ(named->getTexture()->getPixelsWide(), width);
    EXPECT_GT(named->getTotalParticles(), 0);
    EXPECT_GT(named->getEmissionRate(), 0);

    // From the bytes alone, where no picture file can be found: the embedded one.
    engine::FileUtils::getInstance().setResourceRoots({});
    engine::FileUtils::getInstance().setSearchPaths({});
    engine::TextureCache::getInstance().removeAll();
    engine::RefPtr<engine::ParticleSystem> embedded(
        engine::ParticleSystem::createWithData(bytes, "bomb4wayexplode.plist"));
    ASSERT_TRUE(embedded);
    ASSERT_NE(embedded->getTexture(), nullptr);
    EXPECT_EQ(embedded->getTexture()->getPixelsWide(), width);
    EXPECT_EQ(embedded->getTexture()->getPixelsHigh(), height);
    EXPECT_EQ(embedded->getTotalParticles(), named->getTotalParticles());
}

}  // namespace
