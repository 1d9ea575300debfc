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
    static Menu* create() { return engine::create<Menu>(std::vector<MenuItemImage*>{}); }
    static Menu* create(std::initializer_list<MenuItemImage*> items) {
        return engine::create<Menu>(std::vector<MenuItemImage*>(items));
    }
    static Menu* createWithArray(const std::vector<MenuItemImage*>& items) {
        return engine::create<Menu>(items);
    }
    bool init(const std::vector<MenuItemImage*>& items);
    ~Menu() override;

    void addItem(MenuItemImage* item) { addChild(item); }
    // Lays the items out in a row centred on the menu's origin, `padding` points apart.
    void alignItemsHorizontallyWithPadding(float padding);
    void alignItemsVerticallyWithPadding(float padding);
    void setEnabled(bool e) { enabled_ = e; }
    bool isEnabled() const { return enabled_; }

    void onEnter() override;
    void onExit() override;

    // Touch handling, called by the event dispatcher. Began returns true to claim the touch.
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
