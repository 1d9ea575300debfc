// A menu follows one finger at a time: the touch that began on one of its items. That item
// shows as pressed while the finger is on it, and fires when the finger lifts on it.
#include "engine/Menu.h"

#include <algorithm>

#include "engine/Director.h"
#include "engine/Event.h"

namespace engine {

bool Menu::init(const std::vector<MenuItemImage*>& items) {
    if (!Layer::init()) return false;
    const Size visible = Director::getInstance()->getVisibleSize();
    // Child positions count from the menu's own origin, so with the origin at mid-screen an item
    // at (0, 0) is centred there.
    setPosition(Vec2(visible.width / 2, visible.height / 2));
    for (MenuItemImage* item : items)
        if (item) addChild(item);
    return true;
}

// An item is still held here if the menu dies in the middle of a touch. The release balances the
// retain in onTouchBegan.
Menu::~Menu() {
    if (selectedItem_) selectedItem_->release();
    if (Director::hasInstance()) Director::getInstance()->getEventDispatcher()->removeMenu(this);
}

namespace {

float scaledWidth(const Node* n) {
    return n->getContentSize().width * std::abs(n->getScaleX());
}

// Keeps insertion order, which is the order the items are laid out in. Other kinds of child are
// passed over, while hidden items are included and keep their place.
std::vector<MenuItemImage*> itemsOf(const Node* menu) {
    std::vector<MenuItemImage*> items;
    for (Node* child : menu->getChildren())
        if (auto* item = dynamic_cast<MenuItemImage*>(child)) items.push_back(item);
    return items;
}

// Whether a point of world space lies on the item's rectangle, in the item's own space (so
// that a scaled or turned item is hit where it is drawn).
bool contains(const MenuItemImage* item, Vec2 world) {
    const Vec2 local = item->convertToNodeSpace(world);
    return Rect(Vec2(), item->getContentSize()).containsPoint(local);
}

bool takesTouches(const MenuItemImage* item) {
    return item->isVisible() && item->isEnabled();
}

}  // namespace

// Walks a left edge x across the row and puts each item's centre half its width further on, which
// relies on the centred anchor set by MenuItemImage::init. With widths 40 and 60 and padding 10,
// total is 110, x starts at -55, and the centres land at -35 and 25.
void Menu::alignItemsHorizontallyWithPadding(float padding) {
    const std::vector<MenuItemImage*> items = itemsOf(this);
    if (items.empty()) return;
    float total = padding * float(items.size() - 1);
    for (const MenuItemImage* item : items) total += scaledWidth(item);
    float x = -total / 2;
    for (MenuItemImage* item : items) {
        const float w = scaledWidth(item);
        item->setPosition(x + w / 2, 0);
        x += w + padding;
    }
}

void Menu::onEnter() {
    Layer::onEnter();
    Director::getInstance()->getEventDispatcher()->addMenu(this);
}

void Menu::onExit() {
    if (Director::hasInstance()) Director::getInstance()->getEventDispatcher()->removeMenu(this);
    // Leaving the scene drops the touch in progress, so the item is not left looking pressed and
    // the menu can claim a new touch after entering again.
    if (selectedItem_) {
        selectedItem_->unselected();
        selectedItem_->release();
        selectedItem_ = nullptr;
    }
    trackingTouch_ = -1;
    Layer::onExit();
}

bool Menu::isReachable() const {
    for (const Node* n = this; n; n = n->getParent())
        if (!n->isVisible() || !n->isRunning()) return false;
    return true;
}

MenuItemImage* Menu::itemForTouch(const Touch& touch) const {
    // Topmost first: the reverse of the drawing order.
    std::vector<Node*> children = sortedChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItemImage*>(*it);
        // A hidden or disabled item does not block the one beneath it, as the search simply goes
        // on.
        if (item && takesTouches(item) && contains(item, touch.getLocation())) return item;
    }
    return nullptr;
}

bool Menu::onTouchBegan(const Touch& touch) {
    // While one finger is tracked, a second is refused, even on another item.
    if (trackingTouch_ != -1 || !enabled_ || !isReachable()) return false;
    MenuItemImage* item = itemForTouch(touch);
    if (!item) return false;
    // The item may be removed from the menu while the finger is down. This retain keeps the
    // pointer valid until the touch ends, is cancelled, or the menu exits.
    item->retain();
    selectedItem_ = item;
    trackingTouch_ = touch.id;
    item->selected();
    return true;
}

void Menu::onTouchMoved(const Touch& touch) {
    if (touch.id != trackingTouch_ || !selectedItem_) return;
    // The parent test covers an item taken out of the menu during the touch.
    const bool on = selectedItem_->getParent() == this && takesTouches(selectedItem_) &&
                    contains(selectedItem_, touch.getLocation());
    if (on && !selectedItem_->isSelected()) selectedItem_->selected();
    if (!on && selectedItem_->isSelected()) selectedItem_->unselected();
}

void Menu::onTouchEnded(const Touch& touch) {
    if (touch.id != trackingTouch_) return;
    // Both fields are cleared before the call-back runs. If it removes the menu, onExit then finds
    // no held item and does not release it a second time; the local pointer carries the reference
    // to the release below.
    trackingTouch_ = -1;
    MenuItemImage* item = selectedItem_;
    selectedItem_ = nullptr;
    if (!item) return;
    const bool fire = item->getParent() == this && takesTouches(item) && enabled_ &&
                      isReachable() && contains(item, touch.getLocation());
    item->unselected();
    // The call-back may remove this menu; keep it alive until the item has run.
    retain();
    if (fire) item->activate();
    item->release();
    release();
}

void Menu::onTouchCancelled(const Touch& touch) {
    if (touch.id != trackingTouch_) return;
    trackingTouch_ = -1;
    if (selectedItem_) {
        selectedItem_->unselected();
        selectedItem_->release();
        selectedItem_ = nullptr;
    }
}

}  // namespace engine
