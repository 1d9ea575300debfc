#include "engine/View.h"

namespace engine {

bool View::init(const std::string& name, Size framePixels) {
    name_ = name;
    frame_ = framePixels;
    // Until the game sets one, the design area is the frame itself.
    design_ = framePixels;
    return true;
}

void View::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    // Exact fit is the only policy: the scales of x and y follow from the two sizes.
    (void)policy;
    design_ = Size(width, height);
}

Vec2 View::pixelsToDesign(Vec2 pixels) const {
    return Vec2(pixels.x / getScaleX(), (frame_.height - pixels.y) / getScaleY());
}

Affine View::designToPixels() const {
    // y up in design points, y down in pixels.
    Affine t;
    t.a = getScaleX();
    t.d = -getScaleY();
    t.ty = frame_.height;
    return t;
}

}  // namespace engine
