// Particle files in the common particle-designer plist format: the emitter is a text
// template; the generator names the texture file and embeds the same picture, gzipped and
// base64-encoded, as that format allows, so a reader can take either.
#pragma once

#include <string>

namespace assetgen {

bool fillParticleTemplate(std::string& plist, const std::string& textureName,
                          const std::string& pngBytes, std::string& error);

// gzip (stored blocks, no time stamp) and base64, as the format embeds textures.
std::string gzipStored(const std::string& data);
std::string base64(const std::string& data);

}  // namespace assetgen
