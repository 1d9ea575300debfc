// Actions run in the order they were started. Anything may happen inside a step (a call-back
// removes its node, stops actions, starts new ones), so finished entries are only marked
// during update() and released after it, and actions started during update() wait for the
// next frame.
#include "engine/ActionManager.h"

#include "engine/Action.h"
#include "engine/Node.h"

namespace engine {

ActionManager::~ActionManager() {
    // Targets may be gone by now: release without stopping.
    for (Entry& e : entries_) e.action->release();
}

void ActionManager::addAction(Action* action, Node* target) {
    if (!action || !target) return;
    action->retain();
    entries_.push_back({action, target, false});
    action->startWithTarget(target);
}

void ActionManager::finish(Entry& entry) {
    if (entry.removed) return;
    entry.removed = true;
    entry.action->stop();
}

void ActionManager::compact() {
    if (updating_) return;
    std::vector<Action*> dropped;
    size_t kept = 0;
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].removed) {
            dropped.push_back(entries_[i].action);
        } else {
            entries_[kept++] = entries_[i];
        }
    }
    entries_.resize(kept);
    for (Action* a : dropped) a->release();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    // stop() may itself start or stop actions: index, never iterate by reference.
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].target == target && !entries_[i].removed) finish(entries_[i]);
    }
    compact();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    for (size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        if (e.target == target && !e.removed && e.action->getTag() == tag) {
            finish(e);
            break;
        }
    }
    compact();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    for (const Entry& e : entries_) {
        if (e.target == target && !e.removed && e.action->getTag() == tag) return e.action;
    }
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    size_t n = 0;
    for (const Entry& e : entries_) n += (e.target == target && !e.removed) ? 1 : 0;
    return n;
}

void ActionManager::update(float dt) {
    updating_ = true;
    const size_t count = entries_.size();
    for (size_t i = 0; i < count; ++i) {
        if (entries_[i].removed) continue;
        Node* target = entries_[i].target;
        Action* action = entries_[i].action;
        if (!target->isRunning()) continue;
        // The step may remove the target from its tree; it stays alive until the step is over.
        target->retain();
        action->step(dt);
        // Entries may have moved (actions started inside the step): index again.
        if (!entries_[i].removed && action->isDone()) finish(entries_[i]);
        target->release();
    }
    updating_ = false;
    compact();
}

}  // namespace engine
