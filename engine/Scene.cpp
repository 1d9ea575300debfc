/*
 * Sets up the base node before sizing the scene; failure skips the sizing.
 */
#include "engine/Scene.h"

namespace engine {

bool Scene::init() {
    if (!Node::init()) return false;
    coverVisibleArea();
    return true;
}

}  // namespace engine
