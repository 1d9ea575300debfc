// A pressable menu item: a normal and a pressed picture (sheet frames or files). The
// call-back runs when a touch that began on the item is released inside it; "selected" is
// true while such a touch is held on it. Hidden or disabled items take no touches.
#pragma once

#include <functional>
#include <string>

#include "engine/Node.h"
#include "engine/Sprite.h"

namespace engine {

class MenuItemImage : public Node {
  public:
    using Callback = std::function<void(Ref* sender)>;
    // Pictures from the sprite-frame cache.
    static MenuItemImage* createWithFrames(const std::string& normalFrame,
                                           const std::string& pressedFrame, Callback cb) {
        return engine::create<MenuItemImage>(Sprite::createWithSpriteFrameName(normalFrame),
                                             Sprite::createWithSpriteFrameName(pressedFrame),
                                             std::move(cb));
    }
    // Pictures from files.
    static MenuItemImage* createWithFiles(const std::string& normalFile,
                                          const std::string& pressedFile, Callback cb) {
        return engine::create<MenuItemImage>(Sprite::create(normalFile),
                                             Sprite::create(pressedFile), std::move(cb));
    }
    // Pictures given as sprites (adopted as children; either may be null).
    static MenuItemImage* create(Sprite* normal, Sprite* pressed, Callback cb) {
        return engine::create<MenuItemImage>(normal, pressed, std::move(cb));
    }
    // The overloads below add to the base init(), not hide it.
    using Node::init;
    bool init(Sprite* normal, Sprite* pressed, Callback cb);

    // Replaces the picture shown when not pressed.
    void setNormalImage(Sprite* sprite);
    // Shows the cached frame `frameName` as the normal picture; the item takes its size.
    void setNormalSpriteFrame(const std::string& frameName);
    // Replaces the picture shown while the item is held.
    void setSelectedImage(Sprite* sprite);
    Sprite* getNormalImage() const { return normal_; }
    Sprite* getSelectedImage() const { return pressed_; }
    // What a release on the item runs (empty: nothing).
    void setCallback(Callback cb) { callback_ = std::move(cb); }
    // A disabled item takes no touches and its call-back does not run.
    void setEnabled(bool e) { enabled_ = e; }
    bool isEnabled() const { return enabled_; }
    // True while a touch that began on the item is held on it.
    bool isSelected() const { return selected_; }
    // Touch feedback, called by the menu.
    virtual void selected();
    virtual void unselected();
    // Runs the call-back.
    virtual void activate();

  private:
    void updateImages();
    Sprite* normal_ = nullptr;
    Sprite* pressed_ = nullptr;
    Callback callback_;
    bool enabled_ = true;
    bool selected_ = false;
};

using MenuItem = MenuItemImage;

}  // namespace engine
