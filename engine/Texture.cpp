#include "engine/Texture.h"

#include "engine/Backend.h"

namespace engine {

namespace {

bool everyPixelOpaque(const Image& image) {
    // For these images the flag decides and the pixels are not read.
    if (image.opaque || image.textureLayout) return image.opaque;
    const size_t bytes = size_t(image.width) * size_t(image.height) * 4;
    // A buffer shorter than its dimensions imply counts as not opaque, so the loop stays within
    // it.
    if (image.rgba.size() < bytes) return false;
    // Pictures with any transparency usually show it in their first rows: this stops there.
    for (size_t i = 3; i < bytes; i += 4)
        if (image.rgba[i] != 255) return false;
    return true;
}

}  // namespace

Texture* Texture::createFromImage(const Image& image, const std::string& name) {
    return engine::create<Texture>(image, name);
}

bool Texture::init(const Image& image, const std::string& name) {
    GraphicsBackend* graphics = backend().graphics;
    if (!graphics || image.width <= 0 || image.height <= 0) return false;
    id_ = graphics->createTexture(image);
    if (id_ == 0) return false;
    width_ = image.width;
    height_ = image.height;
    // A picture not read yet says whether it is opaque when it is read (its first draw).
    opaqueKnown_ = image.pendingFile.empty();
    if (opaqueKnown_) opaque_ = everyPixelOpaque(image);
    name_ = name;
    return true;
}

bool Texture::isOpaque() const {
    if (!opaqueKnown_) {
        GraphicsBackend* graphics = backend().graphics;
        opaque_ = graphics && graphics->isTextureOpaque(id_);
        opaqueKnown_ = true;
    }
    return opaque_;
}

Texture::~Texture() {
    // The handle is 0 when init failed, leaving nothing to free.
    if (id_ != 0 && backend().graphics) backend().graphics->destroyTexture(id_);
}

}  // namespace engine
