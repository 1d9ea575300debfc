// A horizontal bar: a background picture with a filled picture drawn over it from the left
// up to a percentage. It takes no touches. The bar is as big as its background and anchored
// at its centre; the fill is centred on the background and cut at `percent` of its own
// (untrimmed) width, trimmed and rotated sheet frames included.
#pragma once

#include <string>

#include "engine/Node.h"
#include "engine/Sprite.h"

namespace engine {

class ProgressBar : public Node {
  public:
    // Pictures from the sprite-frame cache (isFrame) or from files.
    static ProgressBar* create(const std::string& background, const std::string& fill,
                               bool isFrame = true) {
        return engine::create<ProgressBar>(background, fill, isFrame);
    }
    // The overloads below add to the base init(), not hide it.
    using Node::init;
    bool init(const std::string& background, const std::string& fill, bool isFrame);
    // 0 to 100, clamped.
    void setPercent(float percent);
    // Swaps the fill picture (the percentage stays).
    void setFill(const std::string& fill, bool isFrame = true);
    // The part of the fill's texture shown now (texels, top-left origin, unturned size).
    Rect getFillRect() const { return fillRect_; }
    float getPercent() const { return percent_; }

  private:
    void layout();
    void clip();
    Sprite* background_ = nullptr;
    Sprite* fill_ = nullptr;
    RefPtr<SpriteFrame> fullFill_;  // the fill picture uncut
    Rect fillRect_;
    float percent_ = 0;
};

}  // namespace engine
