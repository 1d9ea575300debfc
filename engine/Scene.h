// The root of a node tree that the director runs; its size is the visible size.
#pragma once

#include "engine/Node.h"

namespace engine {

class Scene : public Node {
  public:
    static Scene* create() { return engine::create<Scene>(); }
    bool init() override;
};

}  // namespace engine
