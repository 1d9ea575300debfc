// A horizontal bar: a background picture with a filled picture drawn over it from the left
// up to a percentage. It takes no touches.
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
    bool init(const std::string& background, const std::string& fill, bool isFrame);
    // 0 to 100, clamped.
    void setPercent(float percent);
    float getPercent() const { return percent_; }
    Sprite* getBackground() const { return background_; }
    Sprite* getFill() const { return fill_; }

private:
    Sprite* background_ = nullptr;
    Sprite* fill_ = nullptr;
    Rect fillRect_;
    float percent_ = 0;
};

}  // namespace engine
