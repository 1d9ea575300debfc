/*
 * Exercises the event dispatcher directly: touches, keys and custom events go in, and the journal
 * shows which listeners heard them and in what order. Listeners are registered with a fixed
 * priority or tied to a scene node, and the tests change that set before, between and during
 * dispatches. References matter as much as order here, since new objects are also held by the
 * autorelease pool until it is drained. Tests about removal therefore run a frame or drain the
 * pool before they rely on something being gone.
 */
#include <gtest/gtest.h>

#include "CoreFixture.h"
#include "engine/EventDispatcher.h"

using namespace engine;

namespace {

class Events : public coretest::CoreTest {
  protected:
    EventDispatcher* events() { return director->getEventDispatcher(); }
    // A touch listener that notes "<name>:<phase>" for every touch it gets.
    EventListenerTouchAllAtOnce* touchListener(const std::string& name) {
        auto* l = EventListenerTouchAllAtOnce::create();
        // Builds one handler per phase. The name is captured by value because the handlers live on
        // after this function returns; the phase can stay a pointer because string literals last
        // for the whole program.
        auto note = [this, name](const char* phase) {
            return [this, name, phase](const std::vector<Touch*>& touches, Event*) {
                for (const Touch* t : touches)
                    journal.push_back(name + ":" + phase + std::to_string(t->id));
            };
        };
        l->onTouchesBegan = note("began");
        l->onTouchesMoved = note("moved");
        l->onTouchesEnded = note("ended");
        l->onTouchesCancelled = note("cancelled");
        return l;
    }
    static Touch touch(int id, float x, float y) { return coretest::touchAt(id, x, y); }
};

// The listeners are added out of priority order on purpose. The two at -10 share a priority, so
// m10a comes before m10b only because it was added first.
TEST_F(Events, TouchListenersGoLowerPriorityFirstThenInOrderOfAddition) {
    events()->addEventListenerWithFixedPriority(touchListener("p5"), 5);
    events()->addEventListenerWithFixedPriority(touchListener("m10a"), -10);
    events()->addEventListenerWithFixedPriority(touchListener("p1"), 1);
    events()->addEventListenerWithFixedPriority(touchListener("m10b"), -10);
    events()->dispatchTouchesBegan({touch(0, 1, 1)});
    EXPECT_EQ(journal,
              (std::vector<std::string>{"m10a:began0", "m10b:began0", "p1:began0", "p5:began0"}));
}

// The touches handed in carry just an id and a location. The dispatcher follows id 3 from phase to
// phase and fills in the rest, so for the second move the previous point is (15, 25) while the
// start stays (10, 20).
TEST_F(Events, TouchesCarryTheirPreviousAndStartLocations) {
    std::vector<Touch> seen;
    auto* l = EventListenerTouchAllAtOnce::create();
    auto keep = [&](const std::vector<Touch*>& touches, Event*) {
        // Copies each touch, so that later phases cannot alter what this callback saw.
        for (const Touch* t : touches) seen.push_back(*t);
    };
    l->onTouchesBegan = l->onTouchesMoved = l->onTouchesEnded = keep;
    events()->addEventListenerWithFixedPriority(l, 0);

    events()->dispatchTouchesBegan({touch(3, 10, 20)});
    events()->dispatchTouchesMoved({touch(3, 15, 25)});
    events()->dispatchTouchesMoved({touch(3, 30, 5)});
    events()->dispatchTouchesEnded({touch(3, 31, 6)});
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].getStartLocation(), Vec2(10, 20));
    // A touch that has just begun has no earlier point, so its previous location equals its own.
    EXPECT_EQ(seen[0].getPreviousLocation(), Vec2(10, 20));
    EXPECT_EQ(seen[2].getLocation(), Vec2(30, 5));
    EXPECT_EQ(seen[2].getPreviousLocation(), Vec2(15, 25));
    EXPECT_EQ(seen[2].getStartLocation(), Vec2(10, 20));
    EXPECT_EQ(seen[3].getPreviousLocation(), Vec2(30, 5));
    EXPECT_EQ(seen[3].getStartLocation(), Vec2(10, 20));
}

TEST_F(Events, ListenersMayRemoveThemselvesAndOthersWhileAnEventIsDelivered) {
    EventListenerTouchAllAtOnce* later = touchListener("later");
    auto* remover = EventListenerTouchAllAtOnce::create();
    // The callback drops the last reference to its own listener and then goes on using its
    // captures, so the dispatcher has to keep a listener alive until its callback returns. The
    // remover pointer is captured by value.
    remover->onTouchesBegan = [&, remover](const std::vector<Touch*>&, Event*) {
        journal.push_back("remover");
        events()->removeEventListener(later);
        events()->removeEventListener(remover);
        events()->addEventListenerWithFixedPriority(touchListener("added"), -100);
    };
    events()->addEventListenerWithFixedPriority(remover, 0);
    events()->addEventListenerWithFixedPriority(later, 1);
    frames(1);  // the pool lets go: the dispatcher holds the only references now

    events()->dispatchTouchesBegan({touch(0, 1, 1)});
    // "later" was removed before its turn and is skipped. "added" has the lowest priority number
    // but joined during delivery, so it first hears the next event.
    EXPECT_EQ(journal, (std::vector<std::string>{"remover"}));
    events()->dispatchTouchesBegan({touch(1, 1, 1)});
    EXPECT_EQ(journal.back(), "added:began1");
    EXPECT_EQ(events()->listenerCount(), 1u);
}

// A disabled listener hears nothing itself but does not block those behind it. Stopping
// propagation ends only the event being delivered: "after" misses the began phase but still gets
// the ended one, for which the stopper has no handler.
TEST_F(Events, StoppedOrDisabledListenersLetNothingThrough) {
    auto* stopper = EventListenerTouchAllAtOnce::create();
    stopper->onTouchesBegan = [](const std::vector<Touch*>&, Event* e) { e->stopPropagation(); };
    EventListenerTouchAllAtOnce* disabled = touchListener("disabled");
    disabled->setEnabled(false);
    events()->addEventListenerWithFixedPriority(disabled, -1);
    events()->addEventListenerWithFixedPriority(stopper, 0);
    events()->addEventListenerWithFixedPriority(touchListener("after"), 1);
    events()->dispatchTouchesBegan({touch(0, 1, 1)});
    events()->dispatchTouchesEnded({touch(0, 1, 1)});
    EXPECT_EQ(journal, (std::vector<std::string>{"after:ended0"}));
}

TEST_F(Events, SceneGraphListenersHearOnlyWhileTheirNodeRuns) {
    Node* n = Node::create();
    // The extra reference keeps the node alive after removeFromParent, so that touch 2 tests a
    // node that exists but is not running.
    n->retain();
    events()->addEventListenerWithSceneGraphPriority(touchListener("node"), n);
    events()->dispatchTouchesBegan({touch(0, 1, 1)});
    scene->addChild(n);
    events()->dispatchTouchesBegan({touch(1, 1, 1)});
    n->removeFromParent();
    events()->dispatchTouchesBegan({touch(2, 1, 1)});
    EXPECT_EQ(journal, (std::vector<std::string>{"node:began1"}));
    n->release();
    // No frame has run in this test, so the pool still holds its own reference to the node. The
    // node, and its listener with it, goes only once that is drained too.
    AutoreleasePool::instance().drain();
    EXPECT_EQ(events()->listenerCount(), 0u);  // gone with its node
}

TEST_F(Events, KeysAndCustomEventsReachTheirListeners) {
    auto* keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [&](KeyCode k, Event*) {
        journal.push_back("released" + std::to_string(int(k)));
    };
    keys->onKeyPressed = [&](KeyCode k, Event*) {
        journal.push_back("pressed" + std::to_string(int(k)));
    };
    events()->addEventListenerWithFixedPriority(keys, 0);
    // The event carries the address of this variable, and the listener compares addresses, not
    // values.
    int payload = 7;
    events()->addEventListenerWithFixedPriority(
        EventListenerCustom::create("applicationWillEnterForeground",
                                    [&](EventCustom* e) {
                                        journal.push_back(e->getEventName());
                                        EXPECT_EQ(e->getUserData(), &payload);
                                    }),
        1);
    events()->dispatchKeyPressed(KeyCode::BACK);
    events()->dispatchKeyReleased(KeyCode::BACK);
    // No listener has this name, so the event must leave no entry in the journal.
    events()->dispatchCustomEvent("somethingElse");
    events()->dispatchCustomEvent("applicationWillEnterForeground", &payload);
    EXPECT_EQ(journal, (std::vector<std::string>{"pressed6", "released6",
                                                 "applicationWillEnterForeground"}));
    events()->removeAllEventListeners();
    events()->dispatchKeyReleased(KeyCode::BACK);
    // Still the three earlier entries: after the removal the key release reaches nobody.
    EXPECT_EQ(journal.size(), 3u);
}

}  // namespace
