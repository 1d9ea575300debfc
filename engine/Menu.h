// A layer of menu items that takes touches before the game's own listeners: a touch that
// begins on one of its visible, enabled items is swallowed (no other listener sees it) until
// it ends. Like every layer it ignores its anchor; it sits at the centre of the screen unless
// moved, and item positions are relative to it.
#pragma once

#include <initializer_list>
#include <vector>

#include "engine/Layer.h"
#include "engine/MenuItem.h"

namespace engine {

struct Touch;

class Menu : public Layer {
  public:
    // A menu of the given items (none: add them later), at the centre of the screen.
    static Menu* create() { return engine::create<Menu>(std::vector<MenuItemImage*>{}); }
    static Menu* create(std::initializer_list<MenuItemImage*> items) {
        return engine::create<Menu>(std::vector<MenuItemImage*>(items));
    }
    static Menu* createWithArray(const std::vector<MenuItemImage*>& items) {
        return engine::create<Menu>(items);
    }
    // The overloads below add to the base init(), not hide it.
    using Layer::init;
    bool init(const std::vector<MenuItemImage*>& items);
    ~Menu() override;

    // Adds an item as a child, where it takes touches like the others.
    void addItem(MenuItemImage* item) { addChild(item); }
    // Lays the items out in a row centred on the menu's origin, `padding` points apart.
    void alignItemsHorizontallyWithPadding(float padding);
    // A disabled menu takes no touches; its items keep their state.
    void setEnabled(bool e) { enabled_ = e; }
    bool isEnabled() const { return enabled_; }

    void onEnter() override;
    void onExit() override;

    // Touch handling, called by the event dispatcher. Began returns true to claim the touch;
    // moves select or unselect the item under the claimed touch; the end fires it when the
    // touch lifts on it; a cancel only unselects it.
    bool onTouchBegan(const Touch& touch);
    void onTouchMoved(const Touch& touch);
    void onTouchEnded(const Touch& touch);
    void onTouchCancelled(const Touch& touch);
    // True when the menu and all its ancestors are visible and running.
    bool isReachable() const;

  private:
    MenuItemImage* itemForTouch(const Touch& touch) const;
    MenuItemImage* selectedItem_ = nullptr;
    bool enabled_ = true;
    int trackingTouch_ = -1;
};

}  // namespace engine
