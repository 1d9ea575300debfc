// Delivers touches, keys and custom events to listeners. Touches go first to the menus and
// the other touch claimants such as scroll views (topmost first, in drawing order); a touch
// that begins on a visible, enabled menu item, or that a claimant takes, is swallowed by it
// for its whole life. The remaining touches of each phase go to the all-at-once
// listeners in order of fixed priority (lower first; equal priorities in order of addition).
// Listeners may be added or removed while an event is being delivered. Scene-graph listeners
// sort as fixed priority 0.
#pragma once

#include <string>
#include <vector>

#include "engine/Event.h"

namespace engine {

class Menu;

// A node other than a menu that takes whole touches before the listeners (a scroll view). The
// menus and the claimants of the running scene are asked topmost first, in drawing order, on
// a touch's first phase; the one that claims it hears the rest of that touch and no one else
// does.
class TouchClaimant {
  public:
    virtual ~TouchClaimant() = default;
    // The node whose place in the drawing order decides when it is asked.
    virtual Node* claimantNode() = 0;
    // True to take the touch.
    virtual bool claimTouchBegan(const Touch& touch) = 0;
    virtual void claimedTouchMoved(const Touch& touch) = 0;
    virtual void claimedTouchEnded(const Touch& touch) = 0;
    virtual void claimedTouchCancelled(const Touch& touch) = 0;
    // A mouse wheel turned `lines` notches (positive: towards the user, down a list) with the
    // pointer at `at` (design points); true to take it. Most claimants take none.
    virtual bool claimScroll(Vec2 at, float lines) {
        (void)at, (void)lines;
        return false;
    }
};

class EventDispatcher {
  public:
    EventDispatcher() = default;
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;
    ~EventDispatcher();
    // Adds a listener (retained) that is always active.
    void addEventListenerWithFixedPriority(EventListener* listener, int priority);
    // Adds a listener active only while `node` is running.
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    // Removes (and releases) a listener; it hears nothing more, even within the event being
    // delivered.
    void removeEventListener(EventListener* listener);
    // Removes the listeners added for `node` with scene-graph priority.
    void removeEventListenersForTarget(Node* node);
    // Removes every listener of every kind (menus keep their own touch routing).
    void removeAllEventListeners();
    // Listeners registered now, active or not.
    size_t listenerCount() const;

    // Menus register themselves while they run; a touch a removed menu had claimed stays
    // away from the listeners until it ends.
    void addMenu(Menu* menu);
    void removeMenu(Menu* menu);
    // Claimants register themselves while they run, as menus do.
    void addTouchClaimant(TouchClaimant* claimant);
    void removeTouchClaimant(TouchClaimant* claimant);
    // Forgets a node being destroyed: its listeners and, for a menu, its registration.
    void nodeDestroyed(const Node* node);

    // Touch phases, with locations already in design points; previous and start locations
    // are filled in from the touches down. A phase of a touch that never began starts where
    // it is.
    void dispatchTouchesBegan(const std::vector<Touch>& touches);
    void dispatchTouchesMoved(const std::vector<Touch>& touches);
    void dispatchTouchesEnded(const std::vector<Touch>& touches);
    void dispatchTouchesCancelled(const std::vector<Touch>& touches);
    // Delivers a key to the keyboard listeners, in order of priority (the back key is
    // KeyCode::BACK).
    void dispatchKeyReleased(KeyCode key);
    void dispatchKeyPressed(KeyCode key);
    // A mouse wheel: offered to the claimants under the pointer, topmost first, until one
    // takes it (see TouchClaimant::claimScroll); false when none did.
    bool dispatchScroll(Vec2 at, float lines);
    // Delivers a custom event to the listeners of that name, in order of priority.
    void dispatchCustomEvent(const std::string& name, void* data = nullptr);

  private:
    enum class Phase { BEGAN, MOVED, ENDED, CANCELLED };
    // Whoever took a touch: a menu or a claimant. Both null once it has gone: the touch
    // stays away from the listeners until it ends.
    struct Claim {
        int touchId;
        Menu* menu;
        TouchClaimant* claimant;
    };
    struct Taker {
        Menu* menu;
        TouchClaimant* claimant;
    };
    void dispatchTouches(Phase phase, const std::vector<Touch>& touches);
    void dispatchKey(KeyCode key, bool released);
    // Fills in the previous and start locations from the touches already down.
    Touch track(Phase phase, const Touch& touch);
    // The topmost reachable menu or claimant that claims a new touch (both null: none).
    Taker claimingTaker(const Touch& touch);
    Claim* findClaim(int touchId);
    void detach(EventListener* listener);
    // Active listeners of a type in delivery order, each retained (release with releaseAll).
    std::vector<EventListener*> sorted(EventListener::Type type) const;
    static void releaseAll(const std::vector<EventListener*>& listeners);
    bool isActive(const EventListener* l) const;
    std::vector<EventListener*> listeners_;
    std::vector<Menu*> menus_;
    std::vector<TouchClaimant*> claimants_;
    std::vector<Claim> claims_;
    std::vector<Touch> active_;  // touches currently down, with their start locations
};

}  // namespace engine
