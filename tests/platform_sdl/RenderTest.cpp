// Offscreen frames drawn through the whole engine path (scene, renderer, SDL backend) at
// 800 x 600, where the exact-fit stretch scales x and y differently.
#include <SDL.h>

#include <cmath>

#include "PlatformFixture.h"
#include "engine/LayerColor.h"
#include "engine/Renderer.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture.h"

namespace platformtest {
namespace {

using engine::Vec2;

const Rgb kBackground{40, 80, 120};
const Rgb kTopLeft{255, 0, 0}, kTopRight{0, 255, 0}, kBottomLeft{0, 0, 255},
    kBottomRight{255, 255, 0};

// A 40 x 20 picture with a different colour in each quadrant, so that any wrong turn or
// mirror shows. The sheet holds it once as drawn at (0, 0) and once stored turned 90 degrees
// clockwise at (64, 0), as packers store rotated frames.
constexpr int kW = 40, kH = 20;

Rgb quadrant(int u, int v) {
    if (v < kH / 2) return u < kW / 2 ? kTopLeft : kTopRight;
    return u < kW / 2 ? kBottomLeft : kBottomRight;
}

engine::Image sheet() {
    engine::Image img;
    img.width = 128;
    img.height = 64;
    img.rgba.assign(size_t(img.width) * img.height * 4, 0);
    auto put = [&](int x, int y, Rgb c) {
        uint8_t* p = img.pixel(x, y);
        p[0] = uint8_t(c.r), p[1] = uint8_t(c.g), p[2] = uint8_t(c.b), p[3] = 255;
    };
    for (int v = 0; v < kH; ++v) {
        for (int u = 0; u < kW; ++u) {
            put(u, v, quadrant(u, v));
            // Turned clockwise: the picture's top row becomes the stored right column.
            put(64 + (kH - 1 - v), u, quadrant(u, v));
        }
    }
    return img;
}

class RenderTest : public HeadlessPlatform {};

TEST_F(RenderTest, SceneHasExpectedColoursUnderNonUniformStretch) {
    ASSERT_TRUE(start(800, 600));
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u) << "headless must not start SDL's video";
    ASSERT_EQ(platform_.pixelWidth(), 800);
    ASSERT_EQ(platform_.pixelHeight(), 600);

    engine::Texture* texture = engine::Texture::createFromImage(sheet(), "quadrants");
    ASSERT_NE(texture, nullptr);
    engine::RefPtr<engine::SpriteFrame> plain = engine::SpriteFrame::create(
        texture, engine::Rect(0, 0, kW, kH), false, Vec2(), engine::Size(kW, kH));
    engine::RefPtr<engine::SpriteFrame> turned = engine::SpriteFrame::create(
        texture, engine::Rect(64, 0, kW, kH), true, Vec2(), engine::Size(kW, kH));

    engine::Scene* scene = engine::Scene::create();
    scene->addChild(engine::LayerColor::create(engine::Color4B(
        uint8_t(kBackground.r), uint8_t(kBackground.g), uint8_t(kBackground.b), 255)));
    struct Placement {
        const char* name;
        engine::SpriteFrame* frame;
        Vec2 position;
        float rotation;
        bool flipX;
        Rgb tint;
        int opacity;
    };
    const Rgb white{255, 255, 255};
    const Placement placements[] = {
        {"plain frame", plain.get(), Vec2(200, 450), 0, false, white, 255},
        {"frame stored turned", turned.get(), Vec2(450, 450), 0, false, white, 255},
        {"node turned 90 degrees", plain.get(), Vec2(900, 450), 90, false, white, 255},
        {"mirrored", plain.get(), Vec2(250, 200), 0, true, white, 255},
        {"stored turned, node turned 30 degrees, tinted", turned.get(), Vec2(650, 200), 30, false,
         Rgb{255, 255, 128}, 255},
        {"tinted", plain.get(), Vec2(900, 150), 0, false, Rgb{128, 255, 255}, 255},
        {"half transparent", plain.get(), Vec2(420, 100), 0, false, white, 128},
    };
    std::vector<engine::Sprite*> sprites;
    for (const Placement& p : placements) {
        engine::Sprite* s = engine::Sprite::createWithSpriteFrame(p.frame);
        s->setPosition(p.position);
        s->setScale(3);
        s->setRotation(p.rotation);
        s->setFlippedX(p.flipX);
        s->setColor(engine::Color3B(uint8_t(p.tint.r), uint8_t(p.tint.g), uint8_t(p.tint.b)));
        s->setOpacity(uint8_t(p.opacity));
        scene->addChild(s);
        sprites.push_back(s);
    }
    const long copiesBefore = platform_.graphics()->copyCount();
    const long geometriesBefore = platform_.graphics()->geometryCount();
    drawOneFrame(scene);
    const engine::Image image = frame();

    EXPECT_TRUE(rgbAt(image, Vec2(3, 3)).near(kBackground, 1)) << rgbAt(image, Vec2(3, 3));
    EXPECT_TRUE(rgbAt(image, Vec2(796, 596)).near(kBackground, 1));
    // Quadrant centres in each sprite's own space (the picture is 40 x 20, y up).
    const struct {
        Vec2 local;
        Rgb colour, mirrored;
    } quadrants[] = {
        {Vec2(10, 15), kTopLeft, kTopRight},
        {Vec2(30, 15), kTopRight, kTopLeft},
        {Vec2(10, 5), kBottomLeft, kBottomRight},
        {Vec2(30, 5), kBottomRight, kBottomLeft},
    };
    for (size_t i = 0; i < sprites.size(); ++i) {
        for (const auto& q : quadrants) {
            const Vec2 pixel = toPixel(sprites[i]->convertToWorldSpace(q.local));
            const Placement& p = placements[i];
            const Rgb picture = p.flipX ? q.mirrored : q.colour;
            // Tint multiplies; opacity blends over the background.
            auto channel = [&](int c, int tint, int back) {
                const float tinted = float(c * tint) / 255;
                return int(std::lround(tinted * p.opacity / 255 + back * (1 - p.opacity / 255.f)));
            };
            const Rgb want{channel(picture.r, p.tint.r, kBackground.r),
                           channel(picture.g, p.tint.g, kBackground.g),
                           channel(picture.b, p.tint.b, kBackground.b)};
            const Rgb got = rgbAt(image, pixel);
            EXPECT_TRUE(got.near(want, 3)) << p.name << ": quadrant at local (" << q.local.x << ", "
                                           << q.local.y << ") pixel (" << pixel.x << ", " << pixel.y
                                           << ") is " << got << ", expected " << want;
        }
    }
    // The same check by hand for the sprite turned 90 degrees: its top-left quadrant ends up
    // right of and above the centre, stretched by 800/1136 across and 600/640 down.
    const Vec2 handPixel((900 + 15) * 800.f / 1136, (640 - (450 + 30)) * 600.f / 640);
    EXPECT_TRUE(rgbAt(image, handPixel).near(kTopLeft, 3)) << rgbAt(image, handPixel);

    // Only the sprite turned 30 degrees is skewed by the stretch; everything else is a
    // rectangle and goes through SDL_RenderCopyEx.
    EXPECT_EQ(platform_.graphics()->geometryCount() - geometriesBefore, 1);
    EXPECT_EQ(platform_.graphics()->copyCount() - copiesBefore, 7);
}

// Particle batches reach SDL as triangles: one SDL_RenderGeometry call per batch, vertices
// in world points mapped through the stretch, each vertex colour tinting the texture.
TEST_F(RenderTest, ATriangleBatchIsOneGeometryCallInWorldPoints) {
    ASSERT_TRUE(start(800, 600));
    engine::Texture* texture = engine::Texture::createFromImage(sheet(), "quadrants");
    ASSERT_NE(texture, nullptr);
    engine::Director* director = engine::Director::getInstance();
    engine::Renderer renderer(platform_.graphics(), director->getView()->designToPixels());
    // Two particles: the sheet's top-left quadrant (red) on a square, tinted half dark, and an
    // untextured green square. Each square is two triangles; texture coordinates are 0..1.
    auto square = [](Vec2 at, float side, engine::Vec2 uv0, engine::Vec2 uv1, engine::Color4B c) {
        const engine::Vertex bl{at, Vec2(uv0.x, uv1.y), c};
        const engine::Vertex br{at + Vec2(side, 0), uv1, c};
        const engine::Vertex tl{at + Vec2(0, side), uv0, c};
        const engine::Vertex tr{at + Vec2(side, side), Vec2(uv1.x, uv0.y), c};
        return std::vector<engine::Vertex>{bl, br, tl, br, tr, tl};
    };
    const Vec2 redAt(100, 100), greenAt(700, 300);
    std::vector<engine::Vertex> batch = square(redAt, 100, Vec2(0, 0), Vec2(10.f / 128, 5.f / 64),
                                               engine::Color4B(128, 128, 128, 255));
    const std::vector<engine::Vertex> flat =
        square(greenAt, 100, Vec2(), Vec2(), engine::Color4B(0, 255, 0, 255));
    const long copiesBefore = platform_.graphics()->copyCount();
    const long geometriesBefore = platform_.graphics()->geometryCount();
    platform_.graphics()->beginFrame(engine::Color4B(0, 0, 0, 255));
    renderer.drawTriangles(texture, batch);
    renderer.drawTriangles(nullptr, flat);
    renderer.finish();
    platform_.graphics()->endFrame();
    EXPECT_EQ(platform_.graphics()->geometryCount() - geometriesBefore, 2);
    EXPECT_EQ(platform_.graphics()->copyCount() - copiesBefore, 0);

    const engine::Image image = frame();
    const Rgb red = rgbAt(image, toPixel(redAt + Vec2(50, 50)));
    EXPECT_TRUE(red.near(Rgb{128, 0, 0}, 3)) << red;
    const Rgb green = rgbAt(image, toPixel(greenAt + Vec2(50, 50)));
    EXPECT_TRUE(green.near(Rgb{0, 255, 0}, 1)) << green;
    // Outside both squares the clear colour stays: the stretch put them where they belong.
    EXPECT_TRUE(rgbAt(image, toPixel(redAt + Vec2(-5, 50))).near(Rgb{0, 0, 0}, 1));
    EXPECT_TRUE(rgbAt(image, toPixel(greenAt + Vec2(105, 50))).near(Rgb{0, 0, 0}, 1));
}

// An opaque picture may be copied without blending, but one turned by other than a right
// angle comes out the same as blended: SDL turns it inside a bigger upright picture, and its
// smoothed edges must mix with the background rather than replace it.
TEST_F(RenderTest, AnOpaquePictureTurnedDrawsAsBlended) {
    ASSERT_TRUE(start(kDesignWidth, kDesignHeight));  // one scale: a turned quad is a copy
    engine::Image white;
    white.width = white.height = 8;
    white.rgba.assign(8 * 8 * 4, 255);
    engine::Texture* texture = engine::Texture::createFromImage(white, "opaque-white");
    ASSERT_NE(texture, nullptr);
    ASSERT_TRUE(texture->isOpaque());
    engine::RefPtr<engine::SpriteFrame> frame8 = engine::SpriteFrame::create(
        texture, engine::Rect(0, 0, 8, 8), false, Vec2(), engine::Size(8, 8));

    engine::Scene* scene = engine::Scene::create();
    scene->addChild(engine::LayerColor::create(engine::Color4B(
        uint8_t(kBackground.r), uint8_t(kBackground.g), uint8_t(kBackground.b), 255)));
    // A wide square and a thin line, both turned.
    const struct {
        Vec2 at;
        float scaleX, scaleY, rotation;
    } shapes[] = {{Vec2(400, 320), 20, 20, 30}, {Vec2(800, 320), 40, 0.4f, -57}};
    for (const auto& shape : shapes) {
        engine::Sprite* s = engine::Sprite::createWithSpriteFrame(frame8.get());
        s->setScale(shape.scaleX, shape.scaleY);
        s->setRotation(shape.rotation);
        s->setColor(engine::Color3B(255, 200, 0));
        s->setPosition(shape.at);
        scene->addChild(s);
    }
    engine::Renderer::setDrawEverything(true);  // nothing marked opaque: everything blended
    drawOneFrame(scene);
    const engine::Image blended = frame();
    engine::Renderer::setDrawEverything(false);
    const long geometriesBefore = platform_.graphics()->geometryCount();
    drawOneFrame(scene);
    const engine::Image copied = frame();
    EXPECT_EQ(platform_.graphics()->geometryCount(), geometriesBefore) << "both are copies";

    EXPECT_TRUE(rgbAt(copied, toPixel(shapes[0].at)).near(Rgb{255, 200, 0}, 1));
    ASSERT_EQ(copied.rgba.size(), blended.rgba.size());
    size_t differing = 0;
    for (size_t i = 0; i < copied.rgba.size(); ++i) differing += copied.rgba[i] != blended.rgba[i];
    EXPECT_EQ(differing, 0u);
}

TEST_F(RenderTest, ScreenshotWritesTheFrameAsPng) {
    ASSERT_TRUE(start(320, 200));
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(engine::LayerColor::create(engine::Color4B(10, 200, 30, 255)));
    auto* half = engine::LayerColor::create(engine::Color4B(250, 20, 90, 255), kDesignWidth / 2,
                                            kDesignHeight);
    scene->addChild(half);
    drawOneFrame(scene);

    const std::string path = testing::TempDir() + "crease-screenshot-test.png";
    ASSERT_TRUE(platform_.saveScreenshot(path));
    engine::Image written;
    ASSERT_TRUE(platform_.graphics()->loadImage(path, written));
    std::remove(path.c_str());
    const engine::Image drawn = frame();
    ASSERT_EQ(written.width, 320);
    ASSERT_EQ(written.height, 200);
    EXPECT_TRUE(written.rgba == drawn.rgba);
    EXPECT_TRUE(rgbAt(written, Vec2(40, 100)).near(Rgb{250, 20, 90}, 0));
    EXPECT_TRUE(rgbAt(written, Vec2(280, 100)).near(Rgb{10, 200, 30}, 0));
}

}  // namespace
}  // namespace platformtest
