// A window's first frame, on SDL's "dummy" video driver: drawn on the window's own surface
// while it holds only opaque flat colours, then every frame by the window's renderer. Each
// first frame must be the picture the window's renderer draws of the same scene, also when
// something in it (a picture, a blend) brings that renderer up halfway through the frame.
#include <SDL.h>

#include "PlatformFixture.h"
#include "engine/LayerColor.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture.h"

namespace platformtest {
namespace {

using engine::Color4B;
using engine::Vec2;

class WindowFirstFrameTest : public testing::Test {
  protected:
    void SetUp() override {
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
        engine::Director::reset();
        platform::PlatformOptions options;
        options.width = 568;  // half the design size: whole design points are whole pixels
        options.height = 320;
        options.audio = platform::PlatformOptions::Audio::Off;
        if (!platform_.init(options)) GTEST_SKIP() << "SDL's dummy video driver is missing";
        engine::Director::getInstance()->getView()->setDesignResolutionSize(
            kDesignWidth, kDesignHeight, engine::ResolutionPolicy::EXACT_FIT);
    }
    void TearDown() override {
        engine::shutdown();
        platform_.shutdown();
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    }
    // Draws a frame of the running scene and returns it as shown.
    engine::Image drawn() {
        platform_.graphics()->requestCapture();
        engine::Director::getInstance()->frame(1.0f / 60);
        engine::Image image;
        EXPECT_TRUE(platform_.graphics()->readPixels(image));
        return image;
    }
    platform::SdlPlatform platform_;
};

engine::LayerColor* fill(Color4B colour, Vec2 at, float width, float height) {
    engine::LayerColor* layer = engine::LayerColor::create(colour, width, height);
    layer->setPosition(at);
    return layer;
}

TEST_F(WindowFirstFrameTest, TheFirstFrameIsTheWindowRenderersPicture) {
    engine::Image white;
    white.width = white.height = 8;
    white.rgba.assign(8 * 8 * 4, 255);
    const Color4B background(40, 80, 120, 255), box(250, 20, 90, 255);
    const struct {
        const char* name;
        bool picture;      // a sprite over the box, drawn after it
        uint8_t boxAlpha;  // below 255: blended
        float boxX;        // design points; odd ones end on a pixel's centre
        bool fromSurface;  // the first frame stays on the surface
    } cases[] = {
        {"opaque flat colours", false, 255, 100, true},
        {"a picture after a flat colour", true, 255, 100, false},
        {"a half transparent colour", false, 128, 100, false},
        {"a colour whose edge is on a pixel's centre", false, 255, 101, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(engine::LayerColor::create(background));
        scene->addChild(
            fill(Color4B(box.r, box.g, box.b, c.boxAlpha), Vec2(c.boxX, 100), 300, 200));
        engine::RefPtr<engine::SpriteFrame> frame8;
        if (c.picture) {
            engine::Texture* texture = engine::Texture::createFromImage(white, "white");
            ASSERT_NE(texture, nullptr);
            frame8 = engine::SpriteFrame::create(texture, engine::Rect(0, 0, 8, 8), false, Vec2(),
                                                 engine::Size(8, 8));
            engine::Sprite* s = engine::Sprite::createWithSpriteFrame(frame8.get());
            s->setScale(10);
            s->setColor(engine::Color3B(255, 200, 0));
            s->setPosition(Vec2(200, 150));  // over the box's left half
            scene->addChild(s);
        }
        engine::Director::getInstance()->runWithScene(scene);

        const engine::Image first = drawn();
        EXPECT_EQ(platform_.graphics()->firstFrameFromSurface(), c.fromSurface);
        const engine::Image second = drawn();
        ASSERT_EQ(first.width, 568);
        ASSERT_EQ(first.rgba.size(), second.rgba.size());
        size_t differing = 0;
        for (size_t i = 0; i < first.rgba.size(); ++i) differing += first.rgba[i] != second.rgba[i];
        EXPECT_EQ(differing, 0u);
        // The box drawn before the picture is in the first frame too (at design 350, 250).
        const Rgb inBox = rgbAt(first, Vec2(175, 320 - 125));
        if (c.boxAlpha == 255) {
            EXPECT_TRUE(inBox.near(Rgb{box.r, box.g, box.b}, 0)) << inBox;
        }
        if (c.picture) {
            const Rgb inPicture = rgbAt(first, Vec2(100, 320 - 75));
            EXPECT_TRUE(inPicture.near(Rgb{255, 200, 0}, 1)) << inPicture;
        }
    }
}

TEST_F(WindowFirstFrameTest, AWindowResizedBeforeItsFirstFrameShowsItWhole) {
    const Color4B background(40, 80, 120, 255);
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(engine::LayerColor::create(background));
    engine::Director::getInstance()->runWithScene(scene);
    SDL_SetWindowSize(platform_.window(), 800, 600);
    ASSERT_TRUE(platform_.pumpEvents());
    ASSERT_EQ(platform_.pixelWidth(), 800);

    const engine::Image first = drawn();
    EXPECT_TRUE(platform_.graphics()->firstFrameFromSurface());
    const engine::Image second = drawn();
    ASSERT_EQ(first.width, 800);
    ASSERT_EQ(first.height, 600);
    EXPECT_TRUE(first.rgba == second.rgba);
    EXPECT_TRUE(
        rgbAt(first, Vec2(799, 599)).near(Rgb{background.r, background.g, background.b}, 0));
}

}  // namespace
}  // namespace platformtest
