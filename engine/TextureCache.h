// Textures by file name, loaded once through the file lookup and the graphics backend.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/Ref.h"
#include "engine/Texture.h"

namespace engine {

class TextureCache {
  public:
    static TextureCache& getInstance();
    // The texture of a picture file; null (after one log line naming it) when it is missing
    // or cannot be decoded, or when there is no graphics backend.
    Texture* addImage(const std::string& file);
    // Uploads a decoded picture (one embedded in another file) and keeps it under `key`; the
    // texture already kept under that key when there is one. Null when the upload fails.
    Texture* addImage(const std::string& key, const Image& image);
    // Loads several pictures at once: they are decoded in parallel, then uploaded in order on
    // the calling thread. Missing or broken ones are reported as addImage does.
    void preload(const std::vector<std::string>& files);
    Texture* getTextureForKey(const std::string& file) const;
    // The pictures asked for since the last removeAll that were missing or could not be
    // decoded or uploaded, sorted by file name.
    std::vector<std::string> missingFiles() const;
    void removeAll();

  private:
    // The texture from a decoded picture (false: `decoded` says it failed).
    Texture* upload(const std::string& file, const std::string& path, bool decoded,
                    const Image& image);
    std::map<std::string, RefPtr<Texture>> textures_;
    std::map<std::string, bool> reportedMissing_;
};

}  // namespace engine
