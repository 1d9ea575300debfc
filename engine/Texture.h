// A picture uploaded to the graphics backend. Sizes are in texels.
#pragma once

#include <cstdint>
#include <string>

#include "engine/Ref.h"
#include "engine/Types.h"

namespace engine {

struct Image;

class Texture : public Ref {
  public:
    // Uploads an image; null when there is no graphics backend or the upload fails.
    static Texture* createFromImage(const Image& image, const std::string& name);
    ~Texture() override;
    // Backend handle (0 when the backend has none, e.g. a placeholder without graphics).
    uint32_t getId() const { return id_; }
    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    Size getContentSize() const { return Size(float(width_), float(height_)); }
    const std::string& getName() const { return name_; }
    // No texel is transparent (alpha below 255): drawn at full opacity it needs no blending.
    // A picture whose pixels are read on demand is read now, if it was not yet.
    bool isOpaque() const;

    bool init(const Image& image, const std::string& name);

  private:
    uint32_t id_ = 0;
    int width_ = 0, height_ = 0;
    mutable bool opaque_ = false;
    mutable bool opaqueKnown_ = false;
    std::string name_;
};

}  // namespace engine
