#include "engine/Texture.h"

#include "engine/Backend.h"

namespace engine {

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
    name_ = name;
    return true;
}

Texture::~Texture() {
    if (id_ != 0 && backend().graphics) backend().graphics->destroyTexture(id_);
}

}  // namespace engine
