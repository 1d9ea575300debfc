#include "engine/TextureCache.h"

#include "engine/Backend.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace engine {

TextureCache& TextureCache::getInstance() {
    static TextureCache instance;
    return instance;
}

Texture* TextureCache::addImage(const std::string& file) {
    auto it = textures_.find(file);
    if (it != textures_.end()) return it->second.get();
    if (reportedMissing_.count(file)) return nullptr;

    // A missing picture is reported even without graphics, so headless runs catch it too.
    std::string path = FileUtils::getInstance().fullPathForFilename(file);
    if (path.empty()) {
        reportedMissing_[file] = true;
        log("TextureCache: cannot find the picture %s", file.c_str());
        return nullptr;
    }
    GraphicsBackend* graphics = backend().graphics;
    if (!graphics) return nullptr;
    Image image;
    if (!graphics->loadImage(path, image)) {
        reportedMissing_[file] = true;
        log("TextureCache: cannot decode the picture %s", path.c_str());
        return nullptr;
    }
    Texture* texture = Texture::createFromImage(image, file);
    if (!texture) {
        reportedMissing_[file] = true;
        log("TextureCache: cannot upload the picture %s", path.c_str());
        return nullptr;
    }
    textures_[file] = RefPtr<Texture>(texture);
    return texture;
}

Texture* TextureCache::addImage(const std::string& key, const Image& image) {
    auto it = textures_.find(key);
    if (it != textures_.end()) return it->second.get();
    Texture* texture = Texture::createFromImage(image, key);
    if (texture) textures_[key] = RefPtr<Texture>(texture);
    return texture;
}

Texture* TextureCache::getTextureForKey(const std::string& file) const {
    auto it = textures_.find(file);
    return it == textures_.end() ? nullptr : it->second.get();
}

void TextureCache::removeAll() {
    textures_.clear();
    reportedMissing_.clear();
}

}  // namespace engine
