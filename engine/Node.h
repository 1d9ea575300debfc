// The scene-graph node: transform, children ordered by z then insertion, tags, visibility,
// opacity, per-node schedules and actions. Coordinates are points in the parent's space,
// origin at the bottom left, y up; rotation is in degrees, clockwise.
#pragma once

#include <cstring>
#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/Ref.h"
#include "engine/Types.h"

namespace engine {

class Action;
class Renderer;
class Scene;

class Node : public Ref {
  public:
    // An empty node, autoreleased.
    static Node* create() { return engine::create<Node>(); }
    // Public so that the two-phase create<Node>() can construct one.
    Node();
    // The second phase of creation; false makes create() fail. Overrides call the base first.
    virtual bool init() { return true; }
    // Releases the children and forgets the node's actions, schedules and listeners.
    ~Node() override;

    // --- transform ------------------------------------------------------------------------
    // Where the anchor sits in the parent's space (the bottom-left corner when the anchor is
    // ignored for positioning); the X and Y forms change one coordinate.
    virtual void setPosition(Vec2 p) { position_ = p; }
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    Vec2 getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    // Anchor as a fraction of the content size; the position places this point.
    void setAnchorPoint(Vec2 a) { anchor_ = a; }
    Vec2 getAnchorPoint() const { return anchor_; }
    // When set, the anchor is not used to place the node (layers and scenes).
    void setIgnoreAnchorPointForPosition(bool ignore) { ignoreAnchor_ = ignore; }
    // The untransformed size of the node's own rectangle, from (0, 0).
    virtual void setContentSize(Size s) { contentSize_ = s; }
    Size getContentSize() const { return contentSize_; }
    // Scale factors about the anchor (negative mirrors); setScale(s) sets both.
    void setScale(float s) { scaleX_ = scaleY_ = s; }
    void setScale(float sx, float sy) {
        scaleX_ = sx;
        scaleY_ = sy;
    }
    void setScaleX(float s) { scaleX_ = s; }
    // The x scale; getScale() is meaningful only when x and y scale agree.
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    // Degrees, clockwise, about the anchor.
    void setRotation(float degrees) { rotation_ = degrees; }
    float getRotation() const { return rotation_; }

    // Maps the node's own space (content rectangle from (0,0)) into the parent's space.
    Affine nodeToParentTransform() const;
    // Maps the node's own space into world (scene) space.
    Affine nodeToWorldTransform() const;
    // Bounding box of the content rectangle in the parent's space.
    Rect getBoundingBox() const;
    // Converts a world point into the node's own space.
    Vec2 convertToNodeSpace(Vec2 world) const;
    // Converts a point of the node's own space into world space.
    Vec2 convertToWorldSpace(Vec2 local) const;

    // --- tree -----------------------------------------------------------------------------
    // Adds a child (retained) with z-order z and tag (when not given, the child's own: 0 and
    // -1 unless set). Equal z keeps the order of insertion. A running parent makes the child
    // enter at once. A child that already has a parent is refused (logged).
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int z);
    virtual void addChild(Node* child, int z, int tag);
    // First child with the tag, or null.
    Node* getChildByTag(int tag) const;
    // Children in insertion order (not sorted by z).
    const std::vector<Node*>& getChildren() const { return children_; }
    size_t getChildrenCount() const { return children_.size(); }
    // The node this one is a child of, or null.
    Node* getParent() const { return parent_; }
    // Removes a child; with cleanup its actions and schedules (and those of its subtree) stop.
    virtual void removeChild(Node* child, bool cleanup = true);
    // Removes the first child with the tag, if any.
    void removeChildByTag(int tag, bool cleanup = true);
    // Removes every child, with or without their clean-up.
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    // Removes this node from its parent, if it has one (removeFromParent: with clean-up).
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    // Changes the z-order; the node goes after the siblings already at that z.
    void setLocalZOrder(int z);
    int getLocalZOrder() const { return z_; }
    // The integer the game finds the node by (-1: none); need not be unique.
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    // A name for diagnostics; nothing looks nodes up by it.
    void setName(const std::string& name) { name_ = name; }
    const std::string& getName() const { return name_; }
    // Opaque pointer for the game's own use; never owned.
    void setUserData(void* data) { userData_ = data; }
    void* getUserData() const { return userData_; }

    // --- appearance -----------------------------------------------------------------------
    // A hidden node draws nothing of its subtree, and its menus take no touches.
    virtual void setVisible(bool v) { visible_ = v; }
    bool isVisible() const { return visible_; }
    // 0 to 255; multiplies into the children's opacity.
    virtual void setOpacity(uint8_t o) { opacity_ = o; }
    uint8_t getOpacity() const { return opacity_; }
    // Tint multiplied into the node's own picture (white: none); not passed to children.
    virtual void setColor(Color3B c) { color_ = c; }
    Color3B getColor() const { return color_; }

    // --- life cycle -----------------------------------------------------------------------
    // Called when the node (or an ancestor) joins the running scene; resumes its schedules
    // and actions. Overrides must call the base.
    virtual void onEnter();
    // Called when the node leaves the running scene; pauses its schedules and actions.
    virtual void onExit();
    // Whether the node is in the running scene (between onEnter and onExit).
    bool isRunning() const { return running_; }
    // Stops every action and schedule of this node (not of its children).
    virtual void cleanup();
    // cleanup() on this node and every node below it.
    void cleanupSubtree();

    // --- actions --------------------------------------------------------------------------
    // Runs an action (retained) on this node; returns it.
    Action* runAction(Action* action);
    // Stops (and releases) every action of this node, or the first with the tag.
    void stopAllActions();
    void stopActionByTag(int tag);
    // The first running action with the tag, or null.
    Action* getActionByTag(int tag) const;
    // Actions started on this node and not yet done or stopped.
    size_t getNumberOfRunningActions() const;

    // --- schedules ------------------------------------------------------------------------
    // A schedule calls back with the elapsed seconds every `interval` seconds (0: every
    // frame). Schedules of a node run only while it is running. Scheduling the same key
    // again replaces the interval. A callback may unschedule itself (the one-shot pattern).
    void schedule(std::function<void(float)> callback, float interval, const std::string& key);
    // Removes the schedule of `key`, if any (also from inside its own call-back).
    void unschedule(const std::string& key);
    // Whether `key` is scheduled (a paused schedule counts).
    bool isScheduled(const std::string& key) const;
    // Removes every schedule of this node.
    void unscheduleAllCallbacks();
    // Member-function forms, keyed by the member.
    template <class T>
    void schedule(void (T::*method)(float), float interval = 0) {
        T* self = static_cast<T*>(this);
        schedule([self, method](float dt) { (self->*method)(dt); }, interval, keyOf(method));
    }
    template <class T>
    void unschedule(void (T::*method)(float)) {
        unschedule(keyOf(method));
    }
    template <class T>
    bool isScheduled(void (T::*method)(float)) const {
        return isScheduled(keyOf(method));
    }
    // Runs the member once after `delay` seconds (a schedule that unschedules itself).
    template <class T>
    void scheduleOnce(void (T::*method)(float), float delay) {
        T* self = static_cast<T*>(this);
        std::string key = keyOf(method);
        schedule(
            [self, method, key](float dt) {
                self->unschedule(key);
                (self->*method)(dt);
            },
            delay, key);
    }
    template <class T>
    static std::string keyOf(void (T::*method)(float)) {
        char bytes[sizeof(method)];
        std::memcpy(bytes, &method, sizeof(method));
        return std::string(typeid(T).name()) + "#" + std::string(bytes, sizeof(bytes));
    }

    // --- drawing --------------------------------------------------------------------------
    // Draws this node and its subtree: children with z < 0, then the node, then the rest.
    virtual void visit(Renderer& renderer, const Affine& parentToWorld, uint8_t parentOpacity);
    // Draws the node itself; `toWorld` maps its own space to world points.
    virtual void draw(Renderer& renderer, const Affine& toWorld, uint8_t opacity) {}
    // Children sorted by z, then insertion (the drawing order).
    std::vector<Node*> sortedChildren() const;

  protected:
    void detachChild(Node* child, bool cleanup);
    // Makes the node a full-screen container (scenes and layers): sized to the visible area,
    // the position places its bottom-left corner, scaling or turning happens about its centre.
    void coverVisibleArea();

    Vec2 position_;
    Vec2 anchor_;
    Size contentSize_;
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0;
    bool ignoreAnchor_ = false;
    int z_ = 0;
    unsigned arrival_ = 0;
    int tag_ = -1;
    std::string name_;
    void* userData_ = nullptr;
    bool visible_ = true;
    uint8_t opacity_ = 255;
    Color3B color_;
    bool running_ = false;
    Node* parent_ = nullptr;
    std::vector<Node*> children_;
};

}  // namespace engine
