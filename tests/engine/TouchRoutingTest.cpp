// The real touch path: dispatcher, menus in the running scene, and the game's all-at-once
// listener behind them.
#include <gtest/gtest.h>

#include "CoreFixture.h"
#include "engine/EventDispatcher.h"
#include "engine/Menu.h"

using namespace engine;

namespace {

class TouchRouting : public coretest::CoreTest {
  protected:
    void SetUp() override {
        CoreTest::SetUp();
        auto* game = EventListenerTouchAllAtOnce::create();
        // Builds one handler for each phase. An entry joins the phase and the touch id, such as
        // "game:began1", so the journal shows the order of events and which finger caused them.
        auto note = [this](const char* phase) {
            return [this, phase](const std::vector<Touch*>& touches, Event*) {
                for (const Touch* t : touches)
                    journal.push_back(std::string("game:") + phase + std::to_string(t->id));
            };
        };
        game->onTouchesBegan = note("began");
        game->onTouchesMoved = note("moved");
        game->onTouchesEnded = note("ended");
        game->onTouchesCancelled = note("cancelled");
        events()->addEventListenerWithFixedPriority(game, -10);
    }
    EventDispatcher* events() { return director->getEventDispatcher(); }
    // A menu at the centre of the screen (568, 320) holding one 100 x 50 item there.
    Menu* menuWithItem(const std::string& name, int z) {
        auto picture = [] {
            return Sprite::createWithSpriteFrame(
                SpriteFrame::create(nullptr, Rect(0, 0, 100, 50), false, Vec2(), Size(100, 50)));
        };
        // Menu presses go into the same journal as the game's touches, so one comparison checks
        // the order between the two.
        MenuItemImage* item = MenuItemImage::create(
            picture(), picture(), [this, name](Ref*) { journal.push_back(name + ":pressed"); });
        Menu* menu = Menu::create({item});
        scene->addChild(menu, z);
        return menu;
    }
    static Touch at(int id, float x, float y) { return coretest::touchAt(id, x, y); }
    void tap(int id, float x, float y) {
        events()->dispatchTouchesBegan({at(id, x, y)});
        events()->dispatchTouchesEnded({at(id, x, y)});
    }
};

TEST_F(TouchRouting, TouchesOfOnePhaseAreSplitBetweenMenuAndGame) {
    menuWithItem("menu", 0);
    // The item covers 518 to 618 by 295 to 345, so touch 0 starts on it and touch 1 does not. The
    // game must hear only touch 1, even while touch 0 is off the item, because the menu keeps a
    // touch it has claimed.
    events()->dispatchTouchesBegan({at(0, 560, 310), at(1, 50, 50)});
    events()->dispatchTouchesMoved({at(0, 900, 600), at(1, 60, 60)});  // off the item
    events()->dispatchTouchesMoved({at(0, 561, 311)});                 // and back on it
    events()->dispatchTouchesEnded({at(0, 561, 311), at(1, 60, 60)});
    EXPECT_EQ(journal, (std::vector<std::string>{"game:began1", "game:moved1", "menu:pressed",
                                                 "game:ended1"}));
}

TEST_F(TouchRouting, TheTopmostReachableMenuTakesTheTouch) {
    Menu* low = menuWithItem("low", 1);
    Menu* high = menuWithItem("high", 2);
    menuWithItem("lowest", -1);
    tap(0, 568, 320);
    high->setVisible(false);
    tap(1, 568, 320);
    low->setEnabled(false);
    tap(2, 568, 320);
    high->setVisible(true);
    // Order is now low at 1, high at 0 and lowest at -1. A disabled menu does not block the ones
    // below it, so the touch passes low and stops at high.
    high->setLocalZOrder(0);  // now below low, which is disabled
    tap(3, 568, 320);
    EXPECT_EQ(journal, (std::vector<std::string>{"high:pressed", "low:pressed", "lowest:pressed",
                                                 "high:pressed"}));
}

TEST_F(TouchRouting, AClaimedTouchStaysAwayFromTheGameWhenItsMenuGoes) {
    Menu* menu = menuWithItem("menu", 0);
    // The claim is made here and outlives the menu: the later phases are dropped instead of
    // reaching the game, which never saw this touch begin.
    events()->dispatchTouchesBegan({at(0, 568, 320)});
    menu->removeFromParent();
    events()->dispatchTouchesMoved({at(0, 100, 100)});
    events()->dispatchTouchesEnded({at(0, 100, 100)});
    EXPECT_TRUE(journal.empty());
}

}  // namespace
