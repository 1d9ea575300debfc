// A layer filled with one colour (alpha included).
#pragma once

#include "engine/Layer.h"

namespace engine {

class LayerColor : public Layer {
  public:
    // A layer of the visible size filled with `color`.
    static LayerColor* create(Color4B color) { return engine::create<LayerColor>(color); }
    // A layer of the given size filled with `color`.
    static LayerColor* create(Color4B color, float width, float height) {
        return engine::create<LayerColor>(color, width, height);
    }
    // The overloads below add to the base init(), not hide it.
    using Layer::init;
    bool init(Color4B color);
    bool init(Color4B color, float width, float height);
    void draw(Renderer& renderer, const Affine& toWorld, uint8_t opacity) override;
};

}  // namespace engine
