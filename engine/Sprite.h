// A textured quad: from a cached sheet frame or from a picture file. The content size is the
// frame's untrimmed size; the anchor defaults to the centre. A missing frame or file logs one
// line naming it and draws a magenta placeholder of 32 x 32 points.
#pragma once

#include <string>

#include "engine/Node.h"
#include "engine/SpriteFrame.h"

namespace engine {

class Sprite : public Node {
  public:
    // From the sprite-frame cache.
    static Sprite* createWithSpriteFrameName(const std::string& frameName) {
        return engine::create<Sprite>(frameName, true);
    }
    // From a frame (retained); null gives the placeholder.
    static Sprite* createWithSpriteFrame(SpriteFrame* frame) {
        return engine::create<Sprite>(frame);
    }
    // From a picture file found through the file lookup (texture cached).
    static Sprite* create(const std::string& file) { return engine::create<Sprite>(file, false); }
    // The overloads below add to the base init(), not hide it.
    using Node::init;
    bool init(const std::string& name, bool isFrameName);
    bool init(SpriteFrame* frame);

    // Swaps the picture; the content size becomes the new frame's (a missing frame, by name
    // or null, gives the placeholder).
    void setSpriteFrame(SpriteFrame* frame);
    void setSpriteFrame(const std::string& frameName);
    SpriteFrame* getSpriteFrame() const { return frame_.get(); }
    // Shows only part of the texture (texels, top-left origin); the content size becomes its size.
    void setTextureRect(Rect rect);
    // The same, for a rectangle stored turned (rect keeps the unturned size) inside a picture
    // of `untrimmed` size; the content size becomes `untrimmed`.
    void setTextureRect(Rect rect, bool rotated, Size untrimmed);
    // The part of the texture shown (the placeholder's own square when there is none).
    Rect getTextureRect() const;
    // Mirrors the picture inside the content rectangle (the node's transform is unchanged).
    void setFlippedX(bool f) { flipX_ = f; }
    // True when the sprite shows the placeholder of a missing picture.
    bool isPlaceholder() const { return !frame_; }

    void draw(Renderer& renderer, const Affine& toWorld, uint8_t opacity) override;

  private:
    RefPtr<SpriteFrame> frame_;
    bool flipX_ = false;
};

}  // namespace engine
