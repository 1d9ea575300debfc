// Runs the actions of every node; the director advances it once a frame after the schedules.
// Actions of a node that is not running are paused.
#pragma once

#include <cstddef>
#include <unordered_map>
#include <vector>

namespace engine {

class Action;
class Node;

class ActionManager {
  public:
    ActionManager() = default;
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;
    ~ActionManager();
    // Starts an action on a node (retained until it is done or stopped).
    void addAction(Action* action, Node* target);
    void removeAllActionsFromTarget(Node* target);
    void removeActionByTag(int tag, Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    // Advances every running action of every running node by dt seconds, in the order the
    // actions were started; finished actions are released.
    void update(float dt);

  private:
    struct Entry {
        Action* action;
        Node* target;
        bool removed;
    };
    // Marks an entry finished and stops its action; the release waits for compact().
    void finish(Entry& entry);
    // Drops finished entries (not while update() runs).
    void compact();
    std::vector<Entry> entries_;
    bool updating_ = false;
};

}  // namespace engine
