// The container moves only through moveTo(), so every change of the offset reaches onScrolled
// and the delegate. The glide after a drag and the spring back from a pull past an end run as
// one per-frame schedule of the view, driven by the frame time alone.
#include "engine/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/Director.h"
#include "engine/PortableMath.h"
#include "engine/Renderer.h"

namespace engine {

namespace {

const char* const kGlideKey = "engine.ScrollView.glide";
// A finger resting this long before it lifts leaves no glide behind.
constexpr double kRestSeconds = 0.1;
constexpr float kFrameSeconds = 1.0f / 60;
// ln DECELERATION_PER_FRAME: the glide slows by e^(frames * this), for any length of frame.
constexpr float kLogDecelerationPerFrame = -0.0512932944f;

EventDispatcher* dispatcher() {
    return Director::getInstance()->getEventDispatcher();
}

double now() {
    return Director::getInstance()->getTotalTime();
}

}  // namespace

bool ScrollView::init(Size viewSize, Node* container) {
    if (!Layer::init()) return false;
    container_ = container ? container : Node::create();
    container_->setAnchorPoint(Vec2(0, 0));
    container_->setPosition(Vec2(0, 0));
    addChild(container_);
    setViewSize(viewSize);
    return true;
}

ScrollView::~ScrollView() {
    if (Director::hasInstance()) dispatcher()->removeTouchClaimant(this);
}

void ScrollView::setViewSize(Size size) {
    viewSize_ = size;
    setContentSize(size);
}

void ScrollView::setContainerSize(Size size) {
    container_->setContentSize(size);
    moveTo(limited(getContentOffset()));
}

Vec2 ScrollView::getMinContainerOffset() const {
    const Size c = container_->getContentSize();
    const float top = viewSize_.height - c.height;
    return Vec2(std::min(0.0f, viewSize_.width - c.width), top);
}

Vec2 ScrollView::getMaxContainerOffset() const {
    const Size c = container_->getContentSize();
    // A container lower than the view stays against the top.
    return Vec2(0, std::max(0.0f, viewSize_.height - c.height));
}

Vec2 ScrollView::limited(Vec2 offset) const {
    const Vec2 lo = getMinContainerOffset(), hi = getMaxContainerOffset();
    return Vec2(std::clamp(offset.x, lo.x, hi.x), std::clamp(offset.y, lo.y, hi.y));
}

Vec2 ScrollView::dragLimited(Vec2 offset) const {
    if (!bounceable_) return limited(offset);
    const float slack = BOUNCE_LIMIT * viewSize_.height;
    const Vec2 lo = getMinContainerOffset(), hi = getMaxContainerOffset();
    return Vec2(std::clamp(offset.x, lo.x, hi.x), std::clamp(offset.y, lo.y - slack, hi.y + slack));
}

bool ScrollView::isOutOfRange() const {
    return limited(getContentOffset()) != getContentOffset();
}

void ScrollView::setContentOffset(Vec2 offset) {
    stopGlide();
    moveTo(limited(offset));
}

void ScrollView::moveTo(Vec2 offset) {
    if (offset == container_->getPosition()) return;
    container_->setPosition(offset);
    onScrolled();
    if (delegate_) delegate_->scrollViewDidScroll(this);
}

Rect ScrollView::getViewRect() const {
    return nodeToWorldTransform().applyToRect(Rect(Vec2(), viewSize_));
}

bool ScrollView::isReachable() const {
    for (const Node* n = this; n; n = n->getParent())
        if (!n->isVisible() || !n->isRunning()) return false;
    return true;
}

void ScrollView::onEnter() {
    Layer::onEnter();
    dispatcher()->addTouchClaimant(this);
    // The game acts on a key's release, and a replay presses and releases at once: the list
    // moves on the release too.
    keys_ = EventListenerKeyboard::create();
    keys_->onKeyReleased = [this](KeyCode key, Event* event) {
        if (scrollByKey(key)) event->stopPropagation();
    };
    dispatcher()->addEventListenerWithSceneGraphPriority(keys_, this);
}

void ScrollView::onExit() {
    if (Director::hasInstance()) {
        dispatcher()->removeTouchClaimant(this);
        if (keys_) dispatcher()->removeEventListener(keys_);
    }
    keys_ = nullptr;
    dragging_ = false;
    touchId_ = -1;
    stopGlide();
    Layer::onExit();
}

bool ScrollView::claimScroll(Vec2 at, float lines) {
    if (!getViewRect().containsPoint(at)) return false;
    return scrollByLines(lines);
}

bool ScrollView::scrollByLines(float lines) {
    if (!isReachable() || dragging_) return false;
    stopGlide();
    moveTo(limited(getContentOffset() + Vec2(0, lines * LINE_POINTS)));
    return true;
}

bool ScrollView::scrollByKey(KeyCode key) {
    const float page = std::max(LINE_POINTS, viewSize_.height - LINE_POINTS) / LINE_POINTS;
    switch (key) {
        case KeyCode::UP_ARROW:
            return scrollByLines(-1);
        case KeyCode::DOWN_ARROW:
            return scrollByLines(1);
        case KeyCode::PAGE_UP:
            return scrollByLines(-page);
        case KeyCode::PAGE_DOWN:
            return scrollByLines(page);
        case KeyCode::HOME:
        case KeyCode::END: {
            if (!isReachable() || dragging_) return false;
            stopGlide();
            // The start of the list is its top: the lowest offset.
            const Vec2 end =
                key == KeyCode::HOME ? getMinContainerOffset() : getMaxContainerOffset();
            moveTo(Vec2(getContentOffset().x, end.y));
            return true;
        }
        default:
            return false;
    }
}

void ScrollView::visit(Renderer& renderer, const Affine& parentToWorld, uint8_t parentOpacity) {
    if (!visible_) return;
    const Affine toWorld = parentToWorld * nodeToParentTransform();
    renderer.pushClip(toWorld.applyToRect(Rect(Vec2(), viewSize_)));
    Layer::visit(renderer, parentToWorld, parentOpacity);
    renderer.popClip();
}

// --- touches --------------------------------------------------------------------------------

bool ScrollView::claimTouchBegan(const Touch& touch) {
    if (touchId_ != -1 || !isReachable()) return false;
    if (!getViewRect().containsPoint(touch.getLocation())) return false;
    // A finger on a gliding list stops it, as on a phone.
    stopGlide();
    touchId_ = touch.id;
    dragging_ = true;
    touchMoved_ = false;
    touchStart_ = lastTouch_ = touch.getLocation();
    dragSpeed_ = 0;
    lastMoveTime_ = now();
    return true;
}

void ScrollView::claimedTouchMoved(const Touch& touch) {
    if (touch.id != touchId_) return;
    const Vec2 p = touch.getLocation();
    if (!touchMoved_) {
        if (p.distance(touchStart_) <= SCROLL_THRESHOLD) return;
        touchMoved_ = true;
        // The list follows the finger from here, without a jump by the threshold.
        lastTouch_ = p;
        lastMoveTime_ = now();
        return;
    }
    const float dy = p.y - lastTouch_.y;
    const double t = now();
    dragSpeed_ = dy / float(std::max(t - lastMoveTime_, double(kFrameSeconds)));
    lastMoveTime_ = t;
    lastTouch_ = p;
    moveTo(dragLimited(getContentOffset() + Vec2(0, dy)));
}

void ScrollView::claimedTouchEnded(const Touch& touch) {
    if (touch.id != touchId_) return;
    touchId_ = -1;
    dragging_ = false;
    if (!touchMoved_) {
        onTap(container_->convertToNodeSpace(touch.getLocation()));
        return;
    }
    glideSpeed_ = now() - lastMoveTime_ > kRestSeconds ? 0.0f : dragSpeed_;
    if (std::fabs(glideSpeed_) < MIN_GLIDE_SPEED) glideSpeed_ = 0;
    if (glideSpeed_ != 0 || isOutOfRange()) {
        schedule([this](float dt) { glide(dt); }, 0, kGlideKey);
    }
}

void ScrollView::claimedTouchCancelled(const Touch& touch) {
    if (touch.id != touchId_) return;
    touchId_ = -1;
    dragging_ = false;
    glideSpeed_ = 0;
    if (isOutOfRange()) schedule([this](float dt) { glide(dt); }, 0, kGlideKey);
}

void ScrollView::glide(float dt) {
    Vec2 offset = getContentOffset();
    if (glideSpeed_ != 0) {
        offset.y += glideSpeed_ * dt;
        glideSpeed_ *= portable::exp(dt / kFrameSeconds * kLogDecelerationPerFrame);
        if (std::fabs(glideSpeed_) < MIN_GLIDE_SPEED) glideSpeed_ = 0;
        const Vec2 bounded = dragLimited(offset);
        // An end stops the glide (past it only as far as a pull may go).
        if (bounded != offset) glideSpeed_ = 0;
        offset = bounded;
    }
    if (glideSpeed_ == 0 && bounceable_) {
        // Springs back from a pull past an end.
        const Vec2 target = limited(offset);
        const float k = std::min(1.0f, dt / BOUNCE_BACK_SECONDS * 3);
        offset = offset + (target - offset) * k;
        if (offset.distance(target) < 0.5f) offset = target;
    }
    moveTo(offset);
    if (glideSpeed_ == 0 && !isOutOfRange()) stopGlide();
}

void ScrollView::stopGlide() {
    glideSpeed_ = 0;
    unschedule(kGlideKey);
}

}  // namespace engine
