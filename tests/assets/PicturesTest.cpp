// The pictures that decide the physics: the batsman's boxes come from his segments' sizes,
// a ball's radius from its width, the wicket from the stump's box. Each joint anchor must
// fall on a drawn part of both pictures it joins (so the limbs visibly meet), the balls must
// fill their pictures edge to edge, and the stump must fill its box from foot to top.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <map>

#include "AssetTestSupport.h"
#include "BatsmanRig.h"
#include "engine/Engine.h"
#include "engine/FileUtils.h"
#include "engine/SpriteFrameCache.h"

namespace {

constexpr float POINTS_PER_METRE = 32.0f;

class Pictures : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        engine::FileUtils::getInstance().setResourceRoots({CREASE_RESOURCE_DIR});
        engine::FileUtils::getInstance().setSearchPaths({"iphonehd"});
        engine::SpriteFrameCache::getInstance().removeAll();
        ASSERT_TRUE(engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("ss.plist"));
        sheet_ = IMG_Load(CREASE_ASSET_DIR "/ss.png");
        ASSERT_NE(sheet_, nullptr) << IMG_GetError();
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(sheet_, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(sheet_);
        sheet_ = rgba;
    }
    static void TearDownTestSuite() {
        SDL_FreeSurface(sheet_);
        engine::shutdown();
    }

    // Coverage (0-255) of the untrimmed picture `frame` at pixel (px, py), top-left origin.
    static int alphaAt(const std::string& frame, float px, float py) {
        engine::SpriteFrame* f =
            engine::SpriteFrameCache::getInstance().getSpriteFrameByName(frame);
        if (!f) return -1;
        engine::Rect r = f->getRect();
        engine::Size full = f->getOriginalSize();
        // Where the stored part starts inside the untrimmed picture.
        float left = full.width / 2 + f->getOffset().x - r.size.width / 2;
        float top = full.height / 2 - f->getOffset().y - r.size.height / 2;
        int x = int(px - left), y = int(py - top);
        if (x < 0 || y < 0 || x >= r.size.width || y >= r.size.height) return 0;
        const uint8_t* row =
            static_cast<const uint8_t*>(sheet_->pixels) + size_t(r.origin.y + y) * sheet_->pitch;
        return row[size_t(r.origin.x + x) * 4 + 3];
    }
    static engine::Size sizeOf(const std::string& frame) {
        engine::SpriteFrame* f =
            engine::SpriteFrameCache::getInstance().getSpriteFrameByName(frame);
        return f ? f->getOriginalSize() : engine::Size();
    }
    // Coverage under a point given in the body's frame (metres, y up, origin at the centre).
    static int alphaAtAnchor(const std::string& frame, b2Vec2 anchor) {
        engine::Size s = sizeOf(frame);
        return alphaAt(frame, s.width / 2 + anchor.x * POINTS_PER_METRE,
                       s.height / 2 - anchor.y * POINTS_PER_METRE);
    }

    static SDL_Surface* sheet_;
};

SDL_Surface* Pictures::sheet_ = nullptr;

TEST_F(Pictures, EveryBatsmanJointFallsOnBothOfItsPictures) {
    // The stance base has no picture of its own: its anchor is checked by the rig's stance.
    for (const rig::Joint& joint : rig::JOINTS) {
        SCOPED_TRACE(joint.key);
        const rig::Segment* a = rig::bodyRow(joint.a).segment;
        const rig::Segment* b = rig::bodyRow(joint.b).segment;
        ASSERT_NE(a, nullptr) << "body A of a joint is a segment of his";
        EXPECT_GT(alphaAtAnchor(a->frame, joint.record.anchorA), 128)
            << "anchor A is not on the drawing of " << a->frame;
        if (b) {
            EXPECT_GT(alphaAtAnchor(b->frame, joint.record.anchorB), 128)
                << "anchor B is not on the drawing of " << b->frame;
        }
    }
}

TEST_F(Pictures, BallsFillTheirPicturesEdgeToEdge) {
    engine::Size first = sizeOf("ball1.png");
    for (const char* ball : {"ball1.png", "ball2.png", "ball3.png", "ball4.png", "ball5.png"}) {
        SCOPED_TRACE(ball);
        engine::Size s = sizeOf(ball);
        ASSERT_GT(s.width, 0);
        EXPECT_EQ(s.width, s.height) << "a ball is as high as it is wide";
        EXPECT_EQ(s.width, first.width) << "all balls are one size";
        // The radius is half the width: the disc reaches each edge's middle, not the corners.
        EXPECT_GT(alphaAt(ball, s.width / 2, 0.5f), 100);
        EXPECT_GT(alphaAt(ball, 0.5f, s.height / 2), 100);
        EXPECT_GT(alphaAt(ball, s.width - 0.5f, s.height / 2), 100);
        EXPECT_EQ(alphaAt(ball, 0.5f, 0.5f), 0);
        EXPECT_EQ(alphaAt(ball, s.width - 0.5f, s.height - 0.5f), 0);
    }
}

TEST_F(Pictures, TheStumpFillsItsBoxFromFootToTop) {
    engine::Size s = sizeOf("stump.png");
    ASSERT_GT(s.height, 80) << "the wicket is the middle stump's box";
    EXPECT_GT(alphaAt("stump.png", s.width / 2, s.height - 0.5f), 128) << "foot";
    EXPECT_GT(alphaAt("stump.png", s.width / 2, 0.5f), 128) << "top";
}

}  // namespace
