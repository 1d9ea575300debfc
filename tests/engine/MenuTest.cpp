// Menus through the real touch path: touches go into the director's event dispatcher, which
// offers them to the running menus before the game's all-at-once listeners.
#include <gtest/gtest.h>

#include "CoreFixture.h"
#include "engine/Event.h"
#include "engine/EventDispatcher.h"
#include "engine/Layer.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/ProgressBar.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture.h"

using namespace engine;

namespace {

// A frame without a texture: the menu tests need only its size, since hit areas and layout follow
// from that and nothing is drawn. The full rectangle and the original size agree, so nothing
// counts as trimmed.
SpriteFrame* blankFrame(float w, float h) {
    return SpriteFrame::create(nullptr, Rect(0, 0, w, h), false, Vec2(), Size(w, h));
}

Sprite* blank(float w, float h) {
    return Sprite::createWithSpriteFrame(blankFrame(w, h));
}

// Sets up one menu with one item, plus a listener that stands for the game behind it. Each touch
// ends up in one of two places, so the tests read `fired` for the menu's side and `seen` for what
// got past it.
class MenuTouch : public coretest::CoreTest {
  protected:
    void SetUp() override {
        // The base fixture must come first, since it creates the director and the scene used
        // below.
        CoreTest::SetUp();
        // The game's own listener: it records every touch phase that reaches it.
        auto* listener = EventListenerTouchAllAtOnce::create();
        listener->onTouchesBegan = [this](const std::vector<Touch*>&, Event*) { seen += "B"; };
        listener->onTouchesMoved = [this](const std::vector<Touch*>&, Event*) { seen += "M"; };
        listener->onTouchesEnded = [this](const std::vector<Touch*>&, Event*) { seen += "E"; };
        director->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);

        // A 100 x 50 item centred at (200, 100): it covers x 150..250, y 75..125.
        item = MenuItemImage::create(blank(100, 50), blank(100, 50), [this](Ref* sender) {
            ++fired;
            EXPECT_EQ(sender, item);
        });
        item->setPosition(200, 100);
        menu = Menu::create({item});
        // A new menu sits at the screen's centre. Moving it to the origin makes the item's
        // position equal to its screen point.
        menu->setPosition(0, 0);
        scene->addChild(menu, 5);
    }

    void down(float x, float y) { events()->dispatchTouchesBegan({touchAt(x, y)}); }
    void move(float x, float y) { events()->dispatchTouchesMoved({touchAt(x, y)}); }
    void up(float x, float y) { events()->dispatchTouchesEnded({touchAt(x, y)}); }
    EventDispatcher* events() { return director->getEventDispatcher(); }
    // The id is always 0, so down, move and up are phases of the same finger.
    static Touch touchAt(float x, float y) { return coretest::touchAt(0, x, y); }

    MenuItemImage* item = nullptr;
    Menu* menu = nullptr;
    int fired = 0;
    std::string seen;  // the phases the game's listener received
};

}  // namespace

// The menu decides at the beginning of a touch whether it takes it, and at the end whether the
// item fires. The item's border counts as inside: the corners (150, 75) and (250, 125) hit, while
// x = 251 misses. A touch that begins elsewhere is never taken over, even when it slides onto the
// item, so the listener sees all of it.
TEST_F(MenuTouch, APressFiresOnReleaseInsideTheItemOnly) {
    struct Step {
        char phase;  // d(own), m(ove), u(p)
        float x, y;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        int fired;
        const char* listenerSaw;
    };
    const Case cases[] = {
        {"tap in the middle", {{'d', 200, 100}, {'u', 200, 100}}, 1, ""},
        {"tap on the border", {{'d', 150, 75}, {'u', 250, 125}}, 1, ""},
        {"slide off and lift outside", {{'d', 200, 100}, {'m', 300, 100}, {'u', 300, 100}}, 0, ""},
        {"slide off and back",
         {{'d', 200, 100}, {'m', 300, 300}, {'m', 210, 90}, {'u', 210, 90}},
         1,
         ""},
        {"lift just outside", {{'d', 200, 100}, {'u', 251, 100}}, 0, ""},
        {"begin outside, lift on it",
         {{'d', 400, 400}, {'m', 200, 100}, {'u', 200, 100}},
         0,
         "BME"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one fixture, so both records are cleared before each.
        fired = 0;
        seen.clear();
        for (const Step& s : c.steps) {
            if (s.phase == 'd') down(s.x, s.y);
            if (s.phase == 'm') move(s.x, s.y);
            if (s.phase == 'u') up(s.x, s.y);
        }
        EXPECT_EQ(fired, c.fired);
        // A touch that began on the item is the menu's for its whole life.
        EXPECT_EQ(seen, c.listenerSaw);
        EXPECT_FALSE(item->isSelected());
    }
}

TEST_F(MenuTouch, TheItemIsSelectedAndShowsItsPressedPictureWhileHeldOnIt) {
    EXPECT_FALSE(item->isSelected());
    EXPECT_TRUE(item->getNormalImage()->isVisible());
    EXPECT_FALSE(item->getSelectedImage()->isVisible());
    down(200, 100);
    EXPECT_TRUE(item->isSelected());
    EXPECT_FALSE(item->getNormalImage()->isVisible());
    EXPECT_TRUE(item->getSelectedImage()->isVisible());
    // Thirty frames are half a second. Time passing must not end the selection; only a move or a
    // release does.
    frames(30);  // held over frames, as the side-step buttons are
    EXPECT_TRUE(item->isSelected());
    // Leaving the item restores the normal picture without ending the touch, so coming back
    // selects it again and the release still fires.
    move(400, 100);
    EXPECT_FALSE(item->isSelected());
    EXPECT_TRUE(item->getNormalImage()->isVisible());
    move(220, 110);
    EXPECT_TRUE(item->isSelected());
    up(220, 110);
    EXPECT_FALSE(item->isSelected());
    EXPECT_EQ(fired, 1);
}

// Each way of blocking must send the whole touch on to the game's listener, and undoing it must
// bring the item back. The cases build on one another: after the parent case the menu stays under
// the holder, and the last case takes it from there and puts it back into the scene.
TEST_F(MenuTouch, HiddenOrDisabledItemsAndMenusTakeNoTouches) {
    Layer* holder = Layer::create();
    scene->addChild(holder);
    struct Case {
        const char* what;
        std::function<void(bool)> block;  // true: block, false: undo
    };
    const Case cases[] = {
        {"item hidden", [this](bool b) { item->setVisible(!b); }},
        {"item disabled", [this](bool b) { item->setEnabled(!b); }},
        {"menu hidden", [this](bool b) { menu->setVisible(!b); }},
        {"menu disabled", [this](bool b) { menu->setEnabled(!b); }},
        {"menu's parent hidden",
         [&](bool b) {
             if (b) {
                 // The menu is moved from one parent to another, and the extra reference keeps it
                 // alive in between. Passing false leaves out the cleanup.
                 menu->retain();
                 menu->removeFromParentAndCleanup(false);
                 holder->addChild(menu);
                 menu->release();
             }
             holder->setVisible(!b);
         }},
        {"menu out of the scene",
         [&](bool b) {
             // Between block and undo the menu has no parent, and this pair of retain and release
             // balances out. The pool's reference then keeps it alive, so no frame may run in this
             // test before the undo.
             menu->retain();
             menu->removeFromParentAndCleanup(false);
             if (!b) scene->addChild(menu);
             menu->release();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fired = 0;
        seen.clear();
        c.block(true);
        down(200, 100);
        EXPECT_FALSE(item->isSelected());
        up(200, 100);
        EXPECT_EQ(fired, 0);
        EXPECT_EQ(seen, "BE");  // the game's listener gets the touch instead
        c.block(false);
        // Forget the "BE" of the blocked tap, so that the empty string below shows the menu has
        // taken the second one.
        seen.clear();
        down(200, 100);
        up(200, 100);
        EXPECT_EQ(fired, 1) << "the item works again once shown";
        EXPECT_EQ(seen, "");
    }
}

// Both items cover the same area, so only the z order of their menus decides. Once the upper item
// is hidden its menu no longer takes the touch, and the menu below gets it.
TEST_F(MenuTouch, TheTopmostMenuTakesATouchOnOverlappingItems) {
    int lowerFired = 0;
    auto* lower = MenuItemImage::create(blank(100, 50), nullptr, [&](Ref*) { ++lowerFired; });
    lower->setPosition(200, 100);
    Menu* below = Menu::create({lower});
    below->setPosition(0, 0);
    scene->addChild(below, 1);  // under the fixture's menu at z 5
    down(200, 100);
    up(200, 100);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(lowerFired, 0);
    item->setVisible(false);
    down(200, 100);
    up(200, 100);
    EXPECT_EQ(lowerFired, 1);
}

TEST_F(MenuTouch, ACallbackMayRemoveItsOwnMenu) {
    // The callback removes the menu while that menu is still handling the release, so the menu and
    // its item must outlast the call.
    item->setCallback([this](Ref*) {
        ++fired;
        menu->removeFromParent();
    });
    down(200, 100);
    up(200, 100);
    // These frames drain the pool, so the second tap comes after the menu has been let go. From
    // here on the fixture's item and menu pointers must not be used.
    frames(2);
    EXPECT_EQ(fired, 1);
    down(200, 100);
    up(200, 100);
    // Only the second tap is recorded; the first belonged to the menu from start to end.
    EXPECT_EQ(seen, "BE");
}

TEST_F(MenuTouch, ItemsFromSheetFramesCanChangeTheirNormalPicture) {
    SpriteFrameCache& cache = SpriteFrameCache::getInstance();
    cache.addSpriteFrame(blankFrame(60, 40), "soundon.png");
    cache.addSpriteFrame(blankFrame(60, 40), "soundoff.png");
    // Both pictures start from the same frame, so the checks below show that changing the normal
    // one leaves the pressed one alone.
    auto* sound = MenuItemImage::createWithFrames("soundon.png", "soundon.png", nullptr);
    EXPECT_EQ(sound->getContentSize(), Size(60, 40));
    sound->setNormalSpriteFrame("soundoff.png");
    EXPECT_EQ(sound->getNormalImage()->getSpriteFrame(),
              cache.getSpriteFrameByName("soundoff.png"));
    EXPECT_EQ(sound->getSelectedImage()->getSpriteFrame(),
              cache.getSpriteFrameByName("soundon.png"));
    // The cache is shared by the whole process, so frames left in it would reach later tests.
    cache.removeAll();
}

// Drawn widths of 100, 60 and 80 with two gaps of 5 make 250, so the row runs from -125 to 125
// around the menu's origin: a ends at -25, b spans -20 to 40 and c starts at 45. The scale of b
// must be set before aligning, since the layout uses its width as drawn.
TEST_F(MenuTouch, ARowIsCentredOnTheMenuWithPaddingBetweenNeighbours) {
    auto* a = MenuItemImage::create(blank(100, 50), nullptr, nullptr);
    auto* b = MenuItemImage::create(blank(120, 50), nullptr, nullptr);
    b->setScale(0.5f);  // 60 wide as drawn
    auto* c = MenuItemImage::create(blank(80, 30), nullptr, nullptr);
    Menu* row = Menu::create({a, b, c});
    const Size visible = director->getVisibleSize();
    row->setPosition(visible.width / 2, visible.height / 2 - visible.height / 2.8f);
    scene->addChild(row);
    row->alignItemsHorizontallyWithPadding(5);
    const Rect ra = a->getBoundingBox(), rb = b->getBoundingBox(), rc = c->getBoundingBox();
    EXPECT_FLOAT_EQ(rb.getMinX() - ra.getMaxX(), 5);
    EXPECT_FLOAT_EQ(rc.getMinX() - rb.getMaxX(), 5);
    EXPECT_FLOAT_EQ(ra.getMinX() + rc.getMaxX(), 0);  // centred on the menu's origin
    EXPECT_FLOAT_EQ(a->getPositionY(), 0);
    EXPECT_FLOAT_EQ(c->getPositionY(), 0);
    // And the item is hit where it now is, in screen points.
    int hits = 0;
    c->setCallback([&](Ref*) { ++hits; });
    // c is centred 85 to the right of the menu, which puts it at x = 568 + 85 = 653 on the screen.
    // Touches are given in screen points, so its position has to be converted first.
    Vec2 onC = row->convertToWorldSpace(c->getPosition());
    down(onC.x, onC.y);
    up(onC.x, onC.y);
    EXPECT_EQ(hits, 1);
}

TEST_F(MenuTouch, AMenuStartsAtTheCentreOfTheScreen) {
    Menu* fresh = Menu::create();
    // Half of the fixture's 1136 x 640 view.
    EXPECT_EQ(fresh->getPosition(), Vec2(568, 320));
}

namespace {

// Draws progress bars into a recording backend, so that the tests can check the quads themselves:
// which texels are used and where they land.
class Bar : public coretest::CoreTest {
  protected:
    void SetUp() override {
        CoreTest::SetUp();
        // This has to follow the base SetUp, which installs an empty backend, and come before the
        // texture is made, so that the texture is created by this backend.
        drawInto(graphics);
        Image image;
        image.width = image.height = 256;
        // Four bytes per pixel, all 255: an opaque white square.
        image.rgba.assign(size_t(256) * 256 * 4, 255);
        texture = Texture::createFromImage(image, "energy.png");
        ASSERT_NE(texture.get(), nullptr);
    }
    void TearDown() override {
        // The cached frames refer to the texture, so they go first, then the fixture's own
        // reference, and only then the engine and its backend.
        SpriteFrameCache::getInstance().removeAll();
        texture = nullptr;
        CoreTest::TearDown();
    }
    // The quad drawn with the texels starting at `origin`, in target pixels.
    const QuadCommand* quadAt(Vec2 origin) const {
        for (const QuadCommand& q : graphics.quads)
            if (q.src.origin == origin) return &q;
        return nullptr;
    }
    coretest::RecordingGraphics graphics{1136, 640};
    RefPtr<Texture> texture;
};

}  // namespace

TEST_F(Bar, TheFillIsCutFromTheLeftAtThePercentage) {
    SpriteFrameCache& cache = SpriteFrameCache::getInstance();
    cache.addSpriteFrame(
        SpriteFrame::create(texture.get(), Rect(0, 0, 200, 20), false, Vec2(), Size(200, 20)),
        "E_bar_5.png");
    // A trimmed fill: 160 of 200 points wide, its opaque part starting 30 points in.
    cache.addSpriteFrame(
        SpriteFrame::create(texture.get(), Rect(0, 40, 160, 16), false, Vec2(10, 0), Size(200, 20)),
        "E_bar_1.png");
    // The same picture stored turned by the packer.
    cache.addSpriteFrame(SpriteFrame::create(texture.get(), Rect(100, 100, 160, 16), true,
                                             Vec2(10, 0), Size(200, 20)),
                         "E_bar_2.png");
    ProgressBar* bar = ProgressBar::create("E_bar_5.png", "E_bar_1.png");
    bar->setPosition(976, 600);
    scene->addChild(bar);
    EXPECT_EQ(bar->getContentSize(), Size(200, 20));
    // The bar is centred on its position: 976 - 100 = 876 and 600 - 10 = 590.
    EXPECT_EQ(bar->getBoundingBox(), Rect(876, 590, 200, 20));

    // The trimmed fill starts (200 - 160) / 2 + 10 = 30 points in. The cut is made in the full 200
    // points, so the texels shown are 2 * percent - 30, kept within 0 and 160. At 50 that gives
    // 70; at 95 the cut falls at 190, the end of the opaque part, so all 160 show; at 10 it falls
    // at 20, before the part begins, and nothing shows.
    struct Case {
        float percent, shownTexels;
    };
    // The opaque part spans 30..190 of the 200 points.
    const Case cases[] = {{50, 70}, {100, 160}, {150, 160}, {95, 160}, {20, 10}, {10, 0}, {-5, 0}};
    for (const char* fill : {"E_bar_1.png", "E_bar_2.png"}) {
        bar->setFill(fill);
        const Vec2 origin = cache.getSpriteFrameByName(fill)->getRect().origin;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(fill) + " at " + std::to_string(c.percent));
            bar->setPercent(c.percent);
            // Values outside 0 to 100 are clamped when set, so 150 reads back as 100 and -5 as 0.
            EXPECT_EQ(bar->getPercent(), std::min(100.f, std::max(0.f, c.percent)));
            // The rectangle keeps the upright size for the turned frame too; the turning shows
            // only in the quad's rotated flag.
            EXPECT_EQ(bar->getFillRect(), Rect(origin, Size(c.shownTexels, 16)));
            director->frame(coretest::kFrame, true);
            const QuadCommand* q = quadAt(origin);
            // An empty fill sends no quad at all, rather than one of zero width.
            if (c.shownTexels == 0) {
                EXPECT_EQ(q, nullptr);
                continue;
            }
            ASSERT_NE(q, nullptr);
            EXPECT_EQ(q->rotated, std::string(fill) == "E_bar_2.png");
            // The left end stays where the full picture has it; the right end follows the cut.
            EXPECT_FLOAT_EQ(q->topLeft.x, 876 + 30);
            EXPECT_FLOAT_EQ(q->topRight.x, 876 + 30 + c.shownTexels);
        }
    }
    // The background is drawn whole.
    const QuadCommand* back = quadAt(Vec2(0, 0));
    ASSERT_NE(back, nullptr);
    EXPECT_FLOAT_EQ(back->topRight.x - back->topLeft.x, 200);
}
