// Delivery works on snapshots: the listeners of an event are collected (and retained) before
// the first handler runs, and each is asked again whether it is still active just before its
// turn, so handlers may add, remove or disable listeners freely. A touch that a menu claims
// on its first phase stays with that menu until it ends.
#include "engine/EventDispatcher.h"

#include <algorithm>

#include "engine/Director.h"
#include "engine/Menu.h"
#include "engine/Node.h"
#include "engine/Scene.h"

namespace engine {

EventDispatcher::~EventDispatcher() {
    // The list owns one reference to each listener. Clearing the flag lets a listener that someone
    // else still holds be registered again.
    for (EventListener* l : listeners_) {
        l->registered_ = false;
        l->release();
    }
}

// --- listeners ------------------------------------------------------------------------------

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int priority) {
    // A listener is in the list at most once. Adding it again changes nothing, not even its
    // priority; it has to be removed first.
    if (!listener || listener->registered_) return;
    listener->retain();
    listener->registered_ = true;
    listener->priority_ = priority;
    listener->node_ = nullptr;
    listeners_.push_back(listener);
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!listener || !node || listener->registered_) return;
    // The node is set afterwards because the call clears it. With priority 0 these listeners run
    // after negative priorities and before positive ones, in order of addition, not of drawing.
    addEventListenerWithFixedPriority(listener, 0);
    listener->node_ = node;
}

// The listener must already be out of listeners_. The release comes last, as it may destroy the
// listener.
void EventDispatcher::detach(EventListener* listener) {
    listener->registered_ = false;
    listener->node_ = nullptr;
    listener->release();
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    // The pointer is only compared until it is found, so null or an unknown listener does nothing.
    auto it = std::find(listeners_.begin(), listeners_.end(), listener);
    if (it == listeners_.end()) return;
    listeners_.erase(it);
    detach(listener);
}

void EventDispatcher::removeEventListenersForTarget(Node* node) {
    std::vector<EventListener*> gone;
    // Stable, because the order of those that stay decides ties of priority in sorted().
    auto keep = std::stable_partition(listeners_.begin(), listeners_.end(),
                                      [node](const EventListener* l) { return l->node_ != node; });
    gone.assign(keep, listeners_.end());
    listeners_.erase(keep, listeners_.end());
    // Released only once the list is whole again: destroying a listener destroys its handlers and
    // what they captured, which may lead back into this class.
    for (EventListener* l : gone) detach(l);
}

void EventDispatcher::removeAllEventListeners() {
    std::vector<EventListener*> gone;
    gone.swap(listeners_);
    for (EventListener* l : gone) detach(l);
}

size_t EventDispatcher::listenerCount() const {
    return listeners_.size();
}

bool EventDispatcher::isActive(const EventListener* l) const {
    // A listener without a node depends on its own flags alone; one with a node falls silent while
    // that node is not running and needs no new registration afterwards.
    return l->registered_ && l->enabled_ && (!l->node_ || l->node_->isRunning());
}

// Each listener returned carries an extra reference, so every call needs a matching releaseAll().
// Added as A(0), B(-1), C(0), they come out as B, A, C.
std::vector<EventListener*> EventDispatcher::sorted(EventListener::Type type) const {
    std::vector<EventListener*> out;
    for (EventListener* l : listeners_) {
        if (l->type_ == type && isActive(l)) out.push_back(l);
    }
    // listeners_ is in order of addition, which breaks ties of priority.
    std::stable_sort(out.begin(), out.end(), [](const EventListener* a, const EventListener* b) {
        return a->priority_ < b->priority_;
    });
    for (EventListener* l : out) l->retain();
    return out;
}

void EventDispatcher::releaseAll(const std::vector<EventListener*>& listeners) {
    for (EventListener* l : listeners) l->release();
}

// --- menus ----------------------------------------------------------------------------------

void EventDispatcher::addMenu(Menu* menu) {
    // Menus are held without a reference, so a menu must be taken out before it is gone;
    // nodeDestroyed() does that for a dying node.
    if (menu && std::find(menus_.begin(), menus_.end(), menu) == menus_.end())
        menus_.push_back(menu);
}

void EventDispatcher::removeMenu(Menu* menu) {
    menus_.erase(std::remove(menus_.begin(), menus_.end(), menu), menus_.end());
    for (Claim& c : claims_) {
        // The claim itself stays, without a menu. The touch is still spoken for, so its later
        // phases are swallowed instead of reaching listeners that never saw it begin.
        if (c.menu == menu) c.menu = nullptr;
    }
}

void EventDispatcher::addTouchClaimant(TouchClaimant* claimant) {
    if (claimant && std::find(claimants_.begin(), claimants_.end(), claimant) == claimants_.end())
        claimants_.push_back(claimant);
}

// As with menus, claims are emptied but kept, so the rest of the touch goes nowhere.
void EventDispatcher::removeTouchClaimant(TouchClaimant* claimant) {
    claimants_.erase(std::remove(claimants_.begin(), claimants_.end(), claimant), claimants_.end());
    for (Claim& c : claims_) {
        if (c.claimant == claimant) c.claimant = nullptr;
    }
}

void EventDispatcher::nodeDestroyed(const Node* node) {
    // The cast only serves the signature: the node is compared by address and not changed.
    removeEventListenersForTarget(const_cast<Node*>(node));
    for (Menu* m : menus_) {
        if (static_cast<const Node*>(m) == node) {
            removeMenu(m);
            // Leaving the loop at once is required, since removeMenu() has just changed the vector
            // being walked. The claimant loop below stops for the same reason.
            break;
        }
    }
    for (TouchClaimant* c : claimants_) {
        // Asks claimants in turn for their node, so each registered claimant must still be valid
        // here, not just the one that is leaving.
        if (c->claimantNode() == node) {
            removeTouchClaimant(c);
            break;
        }
    }
}

namespace {

// Exactly one of the two is set.
struct Candidate {
    Menu* menu;
    TouchClaimant* claimant;
};

// The registered menus and claimants of a tree, in drawing order (later ones are drawn on top).
void collectTakers(Node* node, const std::vector<Menu*>& menus,
                   const std::vector<TouchClaimant*>& claimants, std::vector<Candidate>& out) {
    // An invisible node hides its whole subtree, so nothing below it can take a touch.
    if (!node->isVisible()) return;
    const std::vector<Node*> children = node->sortedChildren();
    size_t i = 0;
    // Children below zero are drawn before the node itself: with orders -1, 0 and 2, the first
    // child comes first, then the node, then the other two. This relies on the children being
    // sorted by that order.
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
        collectTakers(children[i], menus, claimants, out);
    for (Menu* m : menus) {
        if (static_cast<Node*>(m) == node) out.push_back(Candidate{m, nullptr});
    }
    for (TouchClaimant* c : claimants) {
        if (c->claimantNode() == node) out.push_back(Candidate{nullptr, c});
    }
    for (; i < children.size(); ++i) collectTakers(children[i], menus, claimants, out);
}

}  // namespace

EventDispatcher::Taker EventDispatcher::claimingTaker(const Touch& touch) {
    if ((menus_.empty() && claimants_.empty()) || !Director::hasInstance()) return {};
    Scene* scene = Director::getInstance()->getRunningScene();
    if (!scene) return {};
    std::vector<Candidate> candidates;
    collectTakers(scene, menus_, claimants_, candidates);
    // Walks backwards, so what is drawn on top is asked first, and the first to claim ends the
    // search.
    for (auto it = candidates.rbegin(); it != candidates.rend(); ++it) {
        if (Menu* m = it->menu) {
            // An earlier taker's began may have removed this one.
            if (std::find(menus_.begin(), menus_.end(), m) == menus_.end()) continue;
            if (!m->isEnabled() || !m->isReachable()) continue;
            // The handler may drop the menu; the extra reference keeps it alive until the call
            // returns.
            m->retain();
            const bool claimed = m->onTouchBegan(touch);
            m->release();
            if (claimed) return Taker{m, nullptr};
            continue;
        }
        TouchClaimant* c = it->claimant;
        // Candidates were collected before any handler ran, so a claimant is looked up again
        // before it is touched.
        if (std::find(claimants_.begin(), claimants_.end(), c) == claimants_.end()) continue;
        Node* node = c->claimantNode();
        node->retain();
        const bool claimed = c->claimTouchBegan(touch);
        node->release();
        if (claimed) return Taker{nullptr, c};
    }
    return {};
}

bool EventDispatcher::dispatchScroll(Vec2 at, float lines) {
    if (claimants_.empty() || !Director::hasInstance()) return false;
    Scene* scene = Director::getInstance()->getRunningScene();
    if (!scene) return false;
    std::vector<Candidate> candidates;
    collectTakers(scene, menus_, claimants_, candidates);
    for (auto it = candidates.rbegin(); it != candidates.rend(); ++it) {
        TouchClaimant* c = it->claimant;
        // Menu candidates are passed over, so a menu on top does not keep the scroll from a
        // claimant below. Unlike a touch, a scroll leaves no claim behind.
        if (!c || std::find(claimants_.begin(), claimants_.end(), c) == claimants_.end()) continue;
        Node* node = c->claimantNode();
        node->retain();
        const bool taken = c->claimScroll(at, lines);
        node->release();
        if (taken) return true;
    }
    return false;
}

EventDispatcher::Claim* EventDispatcher::findClaim(int touchId) {
    for (Claim& c : claims_) {
        // The pointer leads into claims_ and is good only until that vector changes.
        if (c.touchId == touchId) return &c;
    }
    return nullptr;
}

// --- touches --------------------------------------------------------------------------------

Touch EventDispatcher::track(Phase phase, const Touch& touch) {
    // Only the id and location of the incoming touch count; the other two points are rebuilt from
    // active_. For a touch that begins at x = 10, moves to 15 and ends at 18, the end reports
    // previous 15 and start 10.
    Touch t = touch;
    auto it = std::find_if(active_.begin(), active_.end(),
                           [&](const Touch& a) { return a.id == touch.id; });
    if (phase == Phase::BEGAN) {
        t.previousLocation = t.startLocation = t.location;
        // A touch that begins again without having ended starts afresh in its old entry, so an id
        // is never listed twice.
        if (it != active_.end()) {
            *it = t;
        } else {
            active_.push_back(t);
        }
        return t;
    }
    if (it == active_.end()) {
        // A phase of a touch that never began here: it starts where it is.
        t.previousLocation = t.startLocation = t.location;
        // Nothing is stored, so each further phase of such a touch also reports no movement.
        return t;
    }
    t.previousLocation = it->location;
    t.startLocation = it->startLocation;
    if (phase == Phase::MOVED) {
        it->location = t.location;
    } else {
        active_.erase(it);
    }
    return t;
}

void EventDispatcher::dispatchTouches(Phase phase, const std::vector<Touch>& touches) {
    std::vector<Touch> tracked;
    // `unclaimed` points into this vector, which is filled before the first pointer is taken and
    // not resized after. The pointers die with this call, so handlers must not keep them.
    tracked.reserve(touches.size());
    for (const Touch& t : touches) tracked.push_back(track(phase, t));

    std::vector<Touch*> unclaimed;
    for (Touch& t : tracked) {
        if (phase == Phase::BEGAN) {
            // Drops a claim left from an earlier touch with the same id; findClaim() would
            // otherwise find the old one first.
            claims_.erase(std::remove_if(claims_.begin(), claims_.end(),
                                         [&](const Claim& c) { return c.touchId == t.id; }),
                          claims_.end());
            const Taker taker = claimingTaker(t);
            if (taker.menu || taker.claimant) {
                // Touches are claimed one by one: if one of three lands on a button, the listeners
                // still get the other two.
                claims_.push_back(Claim{t.id, taker.menu, taker.claimant});
            } else {
                unclaimed.push_back(&t);
            }
            continue;
        }
        Claim* claim = findClaim(t.id);
        if (!claim) {
            unclaimed.push_back(&t);
            continue;
        }
        // Copied out because the erase below invalidates `claim`. The claim is gone before the
        // handler runs, so the handler already finds the touch finished.
        Menu* m = claim->menu;
        TouchClaimant* claimant = claim->claimant;
        if (phase != Phase::MOVED) {
            // The pointer difference is the index of the claim, which turns it back into an
            // iterator.
            claims_.erase(claims_.begin() + (claim - claims_.data()));
        }
        if (claimant) {
            Node* node = claimant->claimantNode();
            node->retain();
            if (phase == Phase::MOVED) {
                claimant->claimedTouchMoved(t);
            } else if (phase == Phase::ENDED) {
                claimant->claimedTouchEnded(t);
            } else if (phase == Phase::CANCELLED) {
                claimant->claimedTouchCancelled(t);
            }
            node->release();
            continue;
        }
        // Whoever claimed this touch has been removed, so the phase is dropped.
        if (!m) continue;
        m->retain();
        switch (phase) {
            case Phase::MOVED:
                m->onTouchMoved(t);
                break;
            case Phase::ENDED:
                m->onTouchEnded(t);
                break;
            case Phase::CANCELLED:
                m->onTouchCancelled(t);
                break;
            case Phase::BEGAN:
                break;
        }
        m->release();
    }
    if (unclaimed.empty()) return;

    // Each listener is called once with all unclaimed touches of the phase, and they share one
    // event, so stopping it holds back the whole batch.
    const std::vector<EventListener*> listeners = sorted(EventListener::Type::TOUCH_ALL_AT_ONCE);
    Event event;
    for (EventListener* l : listeners) {
        if (!isActive(l)) continue;
        auto* touch = static_cast<EventListenerTouchAllAtOnce*>(l);
        const EventListenerTouchAllAtOnce::Handler* handler = nullptr;
        switch (phase) {
            case Phase::BEGAN:
                handler = &touch->onTouchesBegan;
                break;
            case Phase::MOVED:
                handler = &touch->onTouchesMoved;
                break;
            case Phase::ENDED:
                handler = &touch->onTouchesEnded;
                break;
            case Phase::CANCELLED:
                handler = &touch->onTouchesCancelled;
                break;
        }
        // A listener need not set every handler; an empty one is passed over.
        if (*handler) (*handler)(unclaimed, &event);
        if (event.isStopped()) break;
    }
    // Covers the listeners that were never reached after a stop, since sorted() retained them all.
    releaseAll(listeners);
}

void EventDispatcher::dispatchTouchesBegan(const std::vector<Touch>& touches) {
    dispatchTouches(Phase::BEGAN, touches);
}

void EventDispatcher::dispatchTouchesMoved(const std::vector<Touch>& touches) {
    dispatchTouches(Phase::MOVED, touches);
}

void EventDispatcher::dispatchTouchesEnded(const std::vector<Touch>& touches) {
    dispatchTouches(Phase::ENDED, touches);
}

void EventDispatcher::dispatchTouchesCancelled(const std::vector<Touch>& touches) {
    dispatchTouches(Phase::CANCELLED, touches);
}

// --- keys and custom events -----------------------------------------------------------------

void EventDispatcher::dispatchKey(KeyCode key, bool released) {
    const std::vector<EventListener*> listeners = sorted(EventListener::Type::KEYBOARD);
    // A new event for each key, so a stop does not carry over to the next one.
    Event event;
    for (EventListener* l : listeners) {
        if (!isActive(l)) continue;
        auto* keyboard = static_cast<EventListenerKeyboard*>(l);
        const EventListenerKeyboard::Handler& handler =
            released ? keyboard->onKeyReleased : keyboard->onKeyPressed;
        if (handler) handler(key, &event);
        if (event.isStopped()) break;
    }
    releaseAll(listeners);
}

void EventDispatcher::dispatchKeyReleased(KeyCode key) {
    dispatchKey(key, true);
}

void EventDispatcher::dispatchKeyPressed(KeyCode key) {
    dispatchKey(key, false);
}

void EventDispatcher::dispatchCustomEvent(const std::string& name, void* data) {
    const std::vector<EventListener*> listeners = sorted(EventListener::Type::CUSTOM);
    // Delivery is finished when this returns, so `data` needs to live only that long; it is passed
    // on as a bare pointer and never freed here.
    EventCustom event(name, data);
    for (EventListener* l : listeners) {
        auto* custom = static_cast<EventListenerCustom*>(l);
        // sorted() selects by type alone, so listeners for other names are in the list too and are
        // filtered out here.
        if (!isActive(l) || custom->getEventName() != name) continue;
        if (custom->handler) custom->handler(&event);
        if (event.isStopped()) break;
    }
    releaseAll(listeners);
}

}  // namespace engine
