// The rendering view: the frame size in pixels and the design resolution mapped onto it.
// Exact fit stretches the design area over the whole frame, x and y independently (a phone's
// screen). A view that keeps the aspect (a desktop window, set by its platform) scales the
// design area by one factor to fit inside the frame and centres it; the margins left over are
// painted with the margin colours after the scene, over anything drawn outside the design area.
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
    // Keep the design area's shape inside the frame (true), or stretch it (false, the default).
    void setKeepsAspect(bool keeps) { keepsAspect_ = keeps; }
    bool keepsAspect() const { return keepsAspect_; }
    // The margins' paint: `above` over the design height `horizon` (points), `below` under it.
    struct Margins {
        Color4B above = Color4B(0, 0, 0, 255);
        Color4B below = Color4B(0, 0, 0, 255);
        float horizon = 0;
    };
    void setMargins(const Margins& margins) { margins_ = margins; }
    const Margins& getMargins() const { return margins_; }
    // Where the design area lies in the frame, in pixels (top-left origin).
    Rect getViewportPixels() const;
    // The visible size is the design size either way: a kept aspect shows all of it.
    Size getVisibleSize() const { return design_; }
    // Pixels per point across and down; with exact fit they differ when the target's shape does.
    float getScaleX() const;
    float getScaleY() const;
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
    bool keepsAspect_ = false;
    Margins margins_;
};

}  // namespace engine
