/*
 * Keeps a tree of reference-counted nodes, places them through chained transforms and draws them
 * in z order. Adding a child to a running node enters it at once; detaching one exits it, cleans
 * it up if asked, then drops the parent's reference. Actions and schedules are held by the
 * Director's managers under the node's pointer, and the calls here only forward to them. Drawing
 * runs down from visit(), which hands the world transform and opacity from parent to child.
 */
#include "engine/Node.h"

#include <algorithm>
#include <cmath>

#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/PortableMath.h"

namespace engine {

namespace {

// Stamps every addition and z change, so that siblings of equal z draw in the order they
// arrived.
unsigned nextArrival = 0;

constexpr float kRadiansPerDegree = 3.14159265358979323846f / 180.f;

}  // namespace

// The counter is a plain global without a lock, so nodes must be created, added and reordered on
// one thread.
Node::Node() : arrival_(++nextArrival) {}

Node::~Node() {
    // A child retained elsewhere outlives this node, so its parent pointer is cleared before the
    // reference is dropped.
    for (Node* child : children_) {
        child->parent_ = nullptr;
        child->release();
    }
    children_.clear();
    // A node may die with actions, schedules or listeners it never stopped (it never joined
    // a tree, or its owner dropped it without clean-up). After a reset there is nothing to do.
    if (Director::hasInstance()) {
        Director* director = Director::getInstance();
        director->getActionManager()->removeAllActionsFromTarget(this);
        director->getScheduler()->unscheduleAllForTarget(this);
        director->getEventDispatcher()->nodeDestroyed(this);
    }
}

// --- transform ------------------------------------------------------------------------------

Affine Node::nodeToParentTransform() const {
    // The anchor is a fraction of the content size: (0.5, 0.5) on 100 x 40 gives (50, 20).
    const Vec2 anchorPoints(anchor_.x * contentSize_.width, anchor_.y * contentSize_.height);
    // Rotation is clockwise with y up: a point on +x turns towards -y.
    float cosR = 1, sinR = 0;
    if (rotation_ != 0) {
        const float radians = rotation_ * kRadiansPerDegree;
        cosR = portable::cos(radians);
        sinR = portable::sin(radians);
    }
    Affine t;
    t.a = cosR * scaleX_;
    t.b = -sinR * scaleX_;
    t.c = sinR * scaleY_;
    t.d = cosR * scaleY_;
    // Scaling and rotation turn about the anchor; the position places the anchor, or the
    // bottom-left corner when the anchor is ignored for positioning.
    Vec2 placed = position_;
    if (ignoreAnchor_) placed += anchorPoints;
    // Solved so that the anchor lands on `placed`. With that 100 x 40 node at (200, 100) and scale
    // 2, tx = 200 - 2 * 50 = 100 and ty = 100 - 2 * 20 = 60. When the anchor is ignored, `placed`
    // is (250, 120) and the corner falls at (150, 80): it sits exactly on the position only while
    // unscaled and unrotated.
    t.tx = placed.x - (t.a * anchorPoints.x + t.c * anchorPoints.y);
    t.ty = placed.y - (t.b * anchorPoints.x + t.d * anchorPoints.y);
    return t;
}

Affine Node::nodeToWorldTransform() const {
    Affine t = nodeToParentTransform();
    // Ancestors multiply on the left, so the node's own transform applies first. Nothing is
    // cached: the cost grows with depth.
    for (const Node* p = parent_; p; p = p->parent_) t = p->nodeToParentTransform() * t;
    return t;
}

// In the parent's space, from the content size alone; children do not widen it.
Rect Node::getBoundingBox() const {
    return nodeToParentTransform().applyToRect(Rect(Vec2(), contentSize_));
}

Vec2 Node::convertToNodeSpace(Vec2 world) const {
    return nodeToWorldTransform().inverse().apply(world);
}

Vec2 Node::convertToWorldSpace(Vec2 local) const {
    return nodeToWorldTransform().apply(local);
}

// --- tree -----------------------------------------------------------------------------------

void Node::addChild(Node* child) {
    if (child) addChild(child, child->z_, child->tag_);
}

void Node::addChild(Node* child, int z) {
    if (child) addChild(child, z, child->tag_);
}

void Node::addChild(Node* child, int z, int tag) {
    if (!child || child == this) return;
    if (child->parent_) {
        log("Node::addChild: the child already has a parent; ignored");
        return;
    }
    child->retain();
    child->parent_ = this;
    child->z_ = z;
    child->tag_ = tag;
    child->arrival_ = ++nextArrival;
    children_.push_back(child);
    // Comes last so that onEnter finds the parent and z already set. Under a parent that is not
    // running, the child waits for the parent's onEnter.
    if (running_ && !child->running_) child->onEnter();
}

// Searches direct children only; among duplicate tags the one added first wins.
Node* Node::getChildByTag(int tag) const {
    for (Node* child : children_) {
        if (child->tag_ == tag) return child;
    }
    return nullptr;
}

// Exit and clean-up run while the child is still linked and retained, so they can reach the
// parent. The release comes last because it may delete the child.
void Node::detachChild(Node* child, bool cleanup) {
    if (child->running_) child->onExit();
    if (cleanup) child->cleanupSubtree();
    // onExit may have changed the children; find the child again.
    auto it = std::find(children_.begin(), children_.end(), child);
    // A nested removal has already given back the parent's reference; a second release would be
    // one too many.
    if (it == children_.end()) return;
    children_.erase(it);
    child->parent_ = nullptr;
    child->release();
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->parent_ != this) return;
    detachChild(child, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    // An unknown tag yields null, which removeChild ignores.
    removeChild(getChildByTag(tag), cleanup);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    // Detaching erases from children_, so the loop walks a copy; the parent check skips children
    // that a call-back has already removed.
    std::vector<Node*> children = children_;
    for (Node* child : children) {
        if (child->parent_ == this) detachChild(child, cleanup);
    }
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    // This may drop the last reference and delete the node, so nothing here may touch it
    // afterwards.
    if (parent_) parent_->removeChild(this, cleanup);
}

void Node::setLocalZOrder(int z) {
    z_ = z;
    // Even an unchanged z takes a new stamp, which moves the node in front of its equals.
    arrival_ = ++nextArrival;
}

std::vector<Node*> Node::sortedChildren() const {
    std::vector<Node*> sorted = children_;
    // Stamps break ties, so an unstable sort suffices: (z 0, stamp 5), (z 0, stamp 7), (z -1,
    // stamp 9) come out as 9, 5, 7.
    std::sort(sorted.begin(), sorted.end(), [](const Node* l, const Node* r) {
        return l->z_ != r->z_ ? l->z_ < r->z_ : l->arrival_ < r->arrival_;
    });
    return sorted;
}

// --- life cycle -----------------------------------------------------------------------------

void Node::onEnter() {
    // Set before the walk: a child added by a call-back enters at once in addChild, and the
    // running check below keeps it from entering twice.
    running_ = true;
    Director::getInstance()->getScheduler()->resumeTarget(this);
    // A child's onEnter may add or remove siblings: walk a snapshot, entering those still here.
    std::vector<Node*> children = children_;
    for (Node* child : children) {
        if (child->parent_ == this && !child->running_) child->onEnter();
    }
}

void Node::onExit() {
    // Cleared first, so a child added during the exit is not entered. Schedules are only paused,
    // ready for a later onEnter; cleanup() is what removes them.
    running_ = false;
    if (Director::hasInstance()) Director::getInstance()->getScheduler()->pauseTarget(this);
    std::vector<Node*> children = children_;
    for (Node* child : children) {
        if (child->parent_ == this && child->running_) child->onExit();
    }
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
}

void Node::cleanupSubtree() {
    cleanup();
    std::vector<Node*> children = children_;
    for (Node* child : children) {
        if (child->parent_ == this) child->cleanupSubtree();
    }
}

// --- actions --------------------------------------------------------------------------------

Action* Node::runAction(Action* action) {
    if (action) Director::getInstance()->getActionManager()->addAction(action, this);
    return action;
}

void Node::stopAllActions() {
    if (Director::hasInstance())
        Director::getInstance()->getActionManager()->removeAllActionsFromTarget(this);
}

void Node::stopActionByTag(int tag) {
    if (Director::hasInstance())
        Director::getInstance()->getActionManager()->removeActionByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
    if (!Director::hasInstance()) return nullptr;
    return Director::getInstance()->getActionManager()->getActionByTag(tag, this);
}

size_t Node::getNumberOfRunningActions() const {
    if (!Director::hasInstance()) return 0;
    return Director::getInstance()->getActionManager()->getNumberOfRunningActionsInTarget(this);
}

// --- schedules ------------------------------------------------------------------------------

void Node::schedule(std::function<void(float)> callback, float interval, const std::string& key) {
    // The last argument tells the scheduler that the node is not running yet; onEnter later calls
    // resumeTarget for it.
    Director::getInstance()->getScheduler()->schedule(std::move(callback), this, interval, key,
                                                      !running_);
}

void Node::unschedule(const std::string& key) {
    if (Director::hasInstance()) Director::getInstance()->getScheduler()->unschedule(this, key);
}

bool Node::isScheduled(const std::string& key) const {
    return Director::hasInstance() &&
           Director::getInstance()->getScheduler()->isScheduled(this, key);
}

void Node::unscheduleAllCallbacks() {
    if (Director::hasInstance())
        Director::getInstance()->getScheduler()->unscheduleAllForTarget(this);
}

// --- drawing --------------------------------------------------------------------------------

void Node::visit(Renderer& renderer, const Affine& parentToWorld, uint8_t parentOpacity) {
    // Hiding a node hides its whole subtree.
    if (!visible_) return;
    const Affine toWorld = parentToWorld * nodeToParentTransform();
    // Adding 127 rounds to nearest: 200 under a parent at 100 gives 20127 / 255 = 78, and a parent
    // at 255 leaves the value unchanged.
    const uint8_t opacity = uint8_t((unsigned(opacity_) * parentOpacity + 127) / 255);
    const std::vector<Node*> children = sortedChildren();
    size_t i = 0;
    // Relies on the sorted order: negative z draws behind the node itself, and the second loop
    // carries on from the same index.
    for (; i < children.size() && children[i]->z_ < 0; ++i)
        children[i]->visit(renderer, toWorld, opacity);
    draw(renderer, toWorld, opacity);
    for (; i < children.size(); ++i) children[i]->visit(renderer, toWorld, opacity);
}

void Node::coverVisibleArea() {
    // The position then places the bottom-left corner, while scaling and rotation still turn about
    // the middle. The size is read once and does not follow later changes.
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(Director::getInstance()->getVisibleSize());
}

}  // namespace engine
