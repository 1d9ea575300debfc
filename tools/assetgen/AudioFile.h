// Encoders of the synthesised sounds into memory: Ogg Vorbis (libvorbis, with a fixed stream
// serial so the bytes repeat) and MPEG layer III (libsndfile over LAME).
#pragma once

#include <cstdint>
#include <string>

#include "Synth.h"

namespace assetgen {

bool encodeOggVorbis(const Sound& sound, uint32_t serial, std::string& bytes, std::string& error);
bool encodeMp3(const Sound& sound, std::string& bytes, std::string& error);

}  // namespace assetgen
