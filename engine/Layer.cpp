/*
 * Covers the visible area once the base node setup succeeds.
 */
#include "engine/Layer.h"

namespace engine {

bool Layer::init() {
    if (!Node::init()) return false;
    coverVisibleArea();
    return true;
}

}  // namespace engine
