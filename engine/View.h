// The rendering view: the frame size in pixels and the design resolution mapped onto it.
// Exact fit stretches the design area over the whole frame, x and y independently.
#pragma once

#include <string>

#include "engine/Ref.h"
#include "engine/Types.h"

namespace engine {

enum class ResolutionPolicy { EXACT_FIT };

class View : public Ref {
  public:
    // A view of a target `framePixels` in size; the design area is the same until set.
    static View* create(const std::string& name, Size framePixels) {
        return engine::create<View>(name, framePixels);
    }
    bool init(const std::string& name, Size framePixels);
    // The target's size in pixels (a resized window); the design area stays.
    void setFrameSize(Size pixels) { frame_ = pixels; }
    Size getFrameSize() const { return frame_; }
    // The area in points the game draws in, stretched over the whole target.
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    Size getDesignResolutionSize() const { return design_; }
    // With exact fit, the visible size is the design size.
    Size getVisibleSize() const { return design_; }
    Vec2 getVisibleOrigin() const { return Vec2(); }
    // Pixels per point across and down; they differ when the target's shape does.
    float getScaleX() const { return design_.width > 0 ? frame_.width / design_.width : 1; }
    float getScaleY() const { return design_.height > 0 ? frame_.height / design_.height : 1; }
    // Window pixels (top-left origin) to design points (bottom-left origin).
    Vec2 pixelsToDesign(Vec2 pixels) const;
    // World points to target pixels.
    Affine designToPixels() const;
    // The name given at creation (the window title).
    const std::string& getName() const { return name_; }

  private:
    std::string name_;
    Size frame_;
    Size design_;
};

}  // namespace engine
