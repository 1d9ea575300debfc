#include "engine/View.h"

#include <algorithm>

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

float View::getScaleX() const {
    if (design_.width <= 0 || design_.height <= 0) return 1;
    const float x = frame_.width / design_.width;
    return keepsAspect_ ? std::min(x, frame_.height / design_.height) : x;
}

float View::getScaleY() const {
    if (design_.width <= 0 || design_.height <= 0) return 1;
    const float y = frame_.height / design_.height;
    return keepsAspect_ ? std::min(y, frame_.width / design_.width) : y;
}

Rect View::getViewportPixels() const {
    // Exact fit covers the frame exactly (no rounding of scale times size).
    if (!keepsAspect_) return Rect(Vec2(), frame_);
    const float w = design_.width * getScaleX(), h = design_.height * getScaleY();
    return Rect((frame_.width - w) / 2, (frame_.height - h) / 2, w, h);
}

Vec2 View::pixelsToDesign(Vec2 pixels) const {
    const Rect v = getViewportPixels();
    return Vec2((pixels.x - v.origin.x) / getScaleX(), (v.getMaxY() - pixels.y) / getScaleY());
}

Affine View::designToPixels() const {
    // y up in design points, y down in pixels.
    const Rect v = getViewportPixels();
    Affine t;
    t.a = getScaleX();
    t.d = -getScaleY();
    t.tx = v.origin.x;
    t.ty = v.getMaxY();
    return t;
}

}  // namespace engine
