/*
 * Checks the quads that sprites and colour layers hand to the graphics backend: corner positions,
 * source texels, colour and texture id. A test builds nodes under the fixture's scene, and
 * onlyQuad() draws one frame and returns the single quad recorded for it. Node positions are in
 * points with y up, while the recorded corners are in target pixels with y down, so expected
 * values are scaled and flipped. The view's frame size and the recorder's target size have to be
 * kept equal, which is why the test that changes one changes both.
 */
#include <gtest/gtest.h>

#include "CoreFixture.h"
#include "engine/LayerColor.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"

using namespace engine;

namespace {

// Drawing into a recording backend whose target is twice the design size.
class SpriteDraw : public coretest::CoreTest {
  protected:
    void SetUp() override {
        CoreTest::SetUp();
        drawInto(graphics);
        director->getView()->setFrameSize(Size(2272, 1280));
    }
    // Draws a frame and returns its quad. The reference points into the recorder's list, so read
    // it before drawing again. A failed EXPECT does not stop the test, hence the static stand-by
    // for an empty list.
    const QuadCommand& onlyQuad() {
        director->drawScene();
        EXPECT_EQ(graphics.quads.size(), 1u);
        static QuadCommand none;
        return graphics.quads.empty() ? none : graphics.quads.front();
    }
    static void expectPoint(Vec2 actual, Vec2 expected) {
        EXPECT_NEAR(actual.x, expected.x, 1e-3);
        EXPECT_NEAR(actual.y, expected.y, 1e-3);
    }
    Texture* texture() {
        Image image;
        image.width = 128;
        image.height = 128;
        image.rgba.assign(128 * 128 * 4, 255);
        return Texture::createFromImage(image, "sheet");
    }
    coretest::RecordingGraphics graphics{2272, 1280};
};

TEST_F(SpriteDraw, RotatedTrimmedFrameSitsInsideItsUntrimmedBox) {
    // 30 x 40 as drawn, stored turned at (10, 20), centred 5 right and 3 down in a 50 x 60 box.
    SpriteFrame* frame =
        SpriteFrame::create(texture(), Rect(10, 20, 30, 40), true, Vec2(5, -3), Size(50, 60));
    Sprite* s = Sprite::createWithSpriteFrame(frame);
    EXPECT_EQ(s->getContentSize(), Size(50, 60));
    s->setPosition(100, 100);  // the centre: the box spans (75, 70) to (125, 130)
    scene->addChild(s);

    // The box centre (100, 100) plus the trim offset (5, -3) puts the picture's centre at (105,
    // 97); half of 30 x 40 on either side gives the spans below.
    const QuadCommand& q = onlyQuad();
    // The picture spans x 90..120, y 77..117 in points; pixels are doubled with y down.
    expectPoint(q.topLeft, Vec2(180, 1280 - 234));
    expectPoint(q.topRight, Vec2(240, 1280 - 234));
    expectPoint(q.bottomLeft, Vec2(180, 1280 - 154));
    expectPoint(q.bottomRight, Vec2(240, 1280 - 154));
    EXPECT_TRUE(q.rotated);
    EXPECT_EQ(q.src, Rect(10, 20, 40, 30));  // the texels as stored
    EXPECT_NE(q.texture, 0u);

    s->setFlippedX(true);  // mirrored inside the box, trim offset included
    // The offset is mirrored from +5 to -5, so the centre moves to x 95 and the picture spans
    // 80..110, or 160..220 in pixels. Left and right corners trade places, which is what turns the
    // picture round.
    const QuadCommand& m = onlyQuad();
    expectPoint(m.topLeft, Vec2(220, 1280 - 234));
    expectPoint(m.topRight, Vec2(160, 1280 - 234));
}

TEST_F(SpriteDraw, TintAndOpacityTravelWithTheQuad) {
    Sprite* s = Sprite::createWithSpriteFrame(
        SpriteFrame::create(texture(), Rect(0, 0, 16, 16), false, Vec2(), Size(16, 16)));
    s->setColor(Color3B(10, 20, 30));
    s->setOpacity(100);
    Node* parent = Node::create();
    parent->setOpacity(51);
    parent->addChild(s);
    scene->addChild(parent);
    const QuadCommand& q = onlyQuad();
    // The parent's opacity scales the sprite's own: 100 * 51 / 255 = 20 exactly, so rounding plays
    // no part.
    EXPECT_EQ(q.color, Color4B(10, 20, 30, 20));
}

TEST_F(SpriteDraw, FullScreenColourLayerCoversTheWholeTargetWhateverItsShape) {
    // Overwritten in place, because this is the object drawInto() was given. A square target
    // differs in shape from the 2272 x 1280 one, so a layer merely scaled to fit would leave bars.
    graphics = coretest::RecordingGraphics(1000, 1000);
    director->getView()->setFrameSize(Size(1000, 1000));
    scene->addChild(LayerColor::create(Color4B(255, 255, 255, 255)));
    const QuadCommand& q = onlyQuad();
    expectPoint(q.topLeft, Vec2(0, 0));
    expectPoint(q.topRight, Vec2(1000, 0));
    expectPoint(q.bottomLeft, Vec2(0, 1000));
    expectPoint(q.bottomRight, Vec2(1000, 1000));
    EXPECT_EQ(q.texture, 0u);
}

TEST_F(SpriteDraw, MissingPictureBecomesAMagentaPlaceholderAndIsNamedInTheLog) {
    std::vector<std::string> lines;
    setLogQuiet(true);
    setLogSink([&](const std::string& line) { lines.push_back(line); });
    Sprite* s = Sprite::createWithSpriteFrameName("no_such_frame.png");
    // The sink refers to the local vector, so it is removed before the first ASSERT, which could
    // leave the test early.
    setLogSink(nullptr);
    setLogQuiet(false);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->isPlaceholder());
    EXPECT_EQ(s->getContentSize(), Size(32, 32));
    EXPECT_EQ(s->getAnchorPoint(), Vec2(0.5f, 0.5f));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("no_such_frame.png"), std::string::npos);

    scene->addChild(s);
    const QuadCommand& q = onlyQuad();
    EXPECT_EQ(q.texture, 0u);
    EXPECT_EQ(q.color, Color4B(255, 0, 255, 255));
}

TEST_F(SpriteDraw, FrameSwapAndTextureRectChangeTheContentSize) {
    Texture* t = texture();
    Sprite* s = Sprite::createWithSpriteFrame(
        SpriteFrame::create(t, Rect(0, 0, 16, 16), false, Vec2(), Size(20, 20)));
    EXPECT_EQ(s->getContentSize(), Size(20, 20));
    // The content size follows the frame's untrimmed size, 20 x 20 and then 40 x 8, whereas
    // setTextureRect() below makes it the size of the rectangle itself.
    s->setSpriteFrame(SpriteFrame::create(t, Rect(16, 0, 40, 8), false, Vec2(), Size(40, 8)));
    EXPECT_EQ(s->getContentSize(), Size(40, 8));
    s->setTextureRect(Rect(16, 0, 10, 8));
    EXPECT_EQ(s->getContentSize(), Size(10, 8));
    EXPECT_EQ(s->getTextureRect(), Rect(16, 0, 10, 8));
    scene->addChild(s);
    EXPECT_EQ(onlyQuad().src, Rect(16, 0, 10, 8));
}

}  // namespace
