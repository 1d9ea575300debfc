// A full-screen container node. Layers ignore their anchor: the position places their
// bottom-left corner, so a child at (0, 0) sits at the layer's position.
#pragma once

#include "engine/Node.h"

namespace engine {

class Layer : public Node {
  public:
    static Layer* create() { return engine::create<Layer>(); }
    // Sizes the layer to the visible size.
    bool init() override;
};

}  // namespace engine
