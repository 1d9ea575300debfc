#include "engine/Layer.h"

#include "engine/Director.h"

namespace engine {

bool Layer::init() {
    if (!Node::init()) return false;
    // The position places the bottom-left corner; scaling or turning happens about the centre.
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(Director::getInstance()->getVisibleSize());
    return true;
}

}  // namespace engine
