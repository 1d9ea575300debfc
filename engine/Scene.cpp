#include "engine/Scene.h"

#include "engine/Director.h"

namespace engine {

bool Scene::init() {
    if (!Node::init()) return false;
    // Like a layer: the position places the bottom-left corner, and scaling or turning
    // happens about the centre.
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(Director::getInstance()->getVisibleSize());
    return true;
}

}  // namespace engine
