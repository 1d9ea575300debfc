/*
 * Stores the fill as node colour and opacity, and draws it over the content size.
 */
#include "engine/LayerColor.h"

#include "engine/Renderer.h"

namespace engine {

bool LayerColor::init(Color4B color) {
    if (!Layer::init()) return false;
    color_ = Color3B(color.r, color.g, color.b);
    opacity_ = color.a;
    return true;
}

bool LayerColor::init(Color4B color, float width, float height) {
    if (!init(color)) return false;
    // Replaces the visible size set through init(color).
    setContentSize(Size(width, height));
    return true;
}

void LayerColor::draw(Renderer& renderer, const Affine& toWorld, uint8_t opacity) {
    // Alpha is the opacity passed in, not opacity_.
    renderer.drawRect(Rect(Vec2(), contentSize_), toWorld, Color4B(color_, opacity));
}

}  // namespace engine
