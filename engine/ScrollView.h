// A clipped window onto a taller container that a finger drags up and down. Like every layer
// it ignores its anchor: the position places the bottom-left corner of the view. Only what
// lies inside the view's rectangle is drawn. A touch that begins inside the view (while it and
// its ancestors are visible and running) is the view's alone, before any menu under it; once
// it has moved more than SCROLL_THRESHOLD points it scrolls the container, and when it lifts
// the container glides on and slows down as a phone list does. A touch that lifts without
// having scrolled is a tap (see onTap). A mouse wheel over the view, and the arrow, Page and
// Home/End keys while it is shown, scroll it too, as a desktop list does.
#pragma once

#include "engine/EventDispatcher.h"
#include "engine/Layer.h"

namespace engine {

class ScrollView;

// Told of every change of the container's offset (and of zooming, which this view never does).
class ScrollViewDelegate {
  public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView* view) = 0;
    virtual void scrollViewDidZoom(ScrollView* view) = 0;
};

class ScrollView : public Layer, public TouchClaimant {
  public:
    // Points a finger must travel before its touch scrolls instead of tapping.
    static constexpr float SCROLL_THRESHOLD = 10.0f;
    // The glide after a drag: the speed is multiplied by this every 1/60 s ...
    static constexpr float DECELERATION_PER_FRAME = 0.95f;
    // ... and the glide stops below this speed (points per second).
    static constexpr float MIN_GLIDE_SPEED = 6.0f;
    // How far past an end a bounceable view can be pulled, as a fraction of the view height,
    // and how long it takes to spring back (seconds).
    static constexpr float BOUNCE_LIMIT = 0.25f;
    static constexpr float BOUNCE_BACK_SECONDS = 0.15f;
    // Points a wheel notch or an arrow key moves the container; a Page key moves the view's
    // height less one line.
    static constexpr float LINE_POINTS = 40.0f;

    // A view of `viewSize` points over `container` (an empty node when null); the overload
    // adds to the base init(), not hide it.
    using Node::init;
    bool init(Size viewSize, Node* container);
    ~ScrollView() override;

    // The size of the visible window, in points.
    void setViewSize(Size size);
    Size getViewSize() const { return viewSize_; }
    // The node that scrolls; its content size is the scrollable area.
    Node* getContainer() const { return container_; }
    // Sets the container's size (points); the offset is kept within the new limits.
    void setContainerSize(Size size);
    // Where the container's bottom-left corner sits in the view, in points. Values are
    // limited to [getMinContainerOffset(), getMaxContainerOffset()] unless the view is
    // bounceable and a finger is pulling it.
    void setContentOffset(Vec2 offset);
    Vec2 getContentOffset() const { return container_->getPosition(); }
    // The offsets that show the top and the bottom of the container. When the container is
    // lower than the view both are the offset that puts its top at the top of the view.
    Vec2 getMinContainerOffset() const;
    Vec2 getMaxContainerOffset() const;
    // Whether a finger may pull the container past its ends (it springs back); default true.
    void setBounceable(bool bounceable) { bounceable_ = bounceable; }
    // Not owned; may be null.
    void setDelegate(ScrollViewDelegate* delegate) { delegate_ = delegate; }
    // A finger has scrolled the view since it went down.
    bool isTouchMoved() const { return touchMoved_; }
    // The glide after a drag is under way (points per second, 0 when still).
    float getGlideSpeed() const { return glideSpeed_; }
    // The view's rectangle in world points.
    Rect getViewRect() const;

    void onEnter() override;
    void onExit() override;
    void visit(Renderer& renderer, const Affine& parentToWorld, uint8_t parentOpacity) override;

    // TouchClaimant
    Node* claimantNode() override { return this; }
    bool claimTouchBegan(const Touch& touch) override;
    void claimedTouchMoved(const Touch& touch) override;
    void claimedTouchEnded(const Touch& touch) override;
    void claimedTouchCancelled(const Touch& touch) override;
    bool claimScroll(Vec2 at, float lines) override;

    // Moves the container `lines` lines down the list (negative: up), within its limits, as a
    // wheel does; any glide stops. False (and nothing moves) while the view is not shown.
    bool scrollByLines(float lines);
    // The keys of a list: a line, a page, or the start or the end; false for any other key
    // or while the view is not shown.
    bool scrollByKey(KeyCode key);

  protected:
    // A touch that lifted without scrolling, at a point of the container's space.
    virtual void onTap(Vec2 containerPoint) { (void)containerPoint; }
    // Called after every change of the offset, before the delegate hears of it.
    virtual void onScrolled() {}

  private:
    bool isReachable() const;
    bool isOutOfRange() const;
    // The offset a finger may drag to: limited, or a little past the ends when bounceable.
    Vec2 dragLimited(Vec2 offset) const;
    Vec2 limited(Vec2 offset) const;
    void moveTo(Vec2 offset);
    void glide(float dt);
    void stopGlide();

    // The list keys, while the view runs.
    EventListenerKeyboard* keys_ = nullptr;
    Size viewSize_;
    Node* container_ = nullptr;
    ScrollViewDelegate* delegate_ = nullptr;
    bool bounceable_ = true;
    bool dragging_ = false;
    bool touchMoved_ = false;
    int touchId_ = -1;
    Vec2 touchStart_;
    Vec2 lastTouch_;
    // Points per second along y: the finger's last move, then the glide.
    float dragSpeed_ = 0;
    float glideSpeed_ = 0;
    // When the finger last moved (the director's frame time, seconds).
    double lastMoveTime_ = 0;
};

}  // namespace engine
