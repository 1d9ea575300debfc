// One named picture inside a texture: a rectangle (possibly stored rotated 90 degrees
// clockwise by the packer), with the trimmed-off transparent border described by an offset
// and the untrimmed size.
#pragma once

#include "engine/Ref.h"
#include "engine/Texture.h"
#include "engine/Types.h"

namespace engine {

class SpriteFrame : public Ref {
  public:
    // rect: texels in the texture, top-left origin, size as drawn (unrotated);
    // offset: centre of the trimmed rect relative to the centre of the original, y up;
    // originalSize: the untrimmed size, which becomes a sprite's content size.
    static SpriteFrame* create(Texture* texture, Rect rect, bool rotated, Vec2 offset,
                               Size originalSize) {
        return engine::create<SpriteFrame>(texture, rect, rotated, offset, originalSize);
    }
    bool init(Texture* texture, Rect rect, bool rotated, Vec2 offset, Size originalSize);
    Texture* getTexture() const { return texture_.get(); }
    Rect getRect() const { return rect_; }
    bool isRotated() const { return rotated_; }
    Vec2 getOffset() const { return offset_; }
    Size getOriginalSize() const { return originalSize_; }

  private:
    RefPtr<Texture> texture_;
    Rect rect_;
    bool rotated_ = false;
    Vec2 offset_;
    Size originalSize_;
};

}  // namespace engine
