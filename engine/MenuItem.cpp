#include "engine/MenuItem.h"

namespace engine {

bool MenuItemImage::init(Sprite* normal, Sprite* pressed, Callback cb) {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    callback_ = std::move(cb);
    setNormalImage(normal);
    setSelectedImage(pressed);
    return true;
}

void MenuItemImage::setNormalImage(Sprite* sprite) {
    if (sprite == normal_) return;
    if (normal_) removeChild(normal_, true);
    normal_ = sprite;
    if (normal_) addChild(normal_);
    updateImages();
}

void MenuItemImage::setNormalSpriteFrame(const std::string& frameName) {
    if (!normal_) {
        setNormalImage(Sprite::createWithSpriteFrameName(frameName));
        return;
    }
    normal_->setSpriteFrame(frameName);
    updateImages();
}

void MenuItemImage::setSelectedImage(Sprite* sprite) {
    if (sprite == pressed_) return;
    if (pressed_) removeChild(pressed_, true);
    pressed_ = sprite;
    if (pressed_) addChild(pressed_);
    updateImages();
}

void MenuItemImage::selected() {
    selected_ = true;
    updateImages();
}

void MenuItemImage::unselected() {
    selected_ = false;
    updateImages();
}

void MenuItemImage::activate() {
    if (!enabled_ || !callback_) return;
    // The call-back may remove the item (or its whole menu) from the tree.
    retain();
    Callback cb = callback_;
    cb(this);
    release();
}

// The item is as big as its normal picture; both pictures are centred on it, and the pressed
// one replaces the normal one while the item is held.
void MenuItemImage::updateImages() {
    Size size =
        normal_ ? normal_->getContentSize() : (pressed_ ? pressed_->getContentSize() : Size());
    setContentSize(size);
    const Vec2 centre(size.width / 2, size.height / 2);
    const bool showPressed = selected_ && pressed_;
    if (normal_) {
        normal_->setAnchorPoint(Vec2(0.5f, 0.5f));
        normal_->setPosition(centre);
        normal_->setVisible(!showPressed);
    }
    if (pressed_) {
        pressed_->setAnchorPoint(Vec2(0.5f, 0.5f));
        pressed_->setPosition(centre);
        pressed_->setVisible(showPressed || !normal_);
    }
}

}  // namespace engine
