// The game's sounds, synthesised: a handful of voices (noise, tones, plucked strings, drums,
// bells) and filters, a recipe per effect and two seamless music loops. Noise comes from a
// fixed-seed generator, so every run makes the same samples.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

struct Sound {
    int rate = 44100;
    int channels = 1;
    std::vector<float> samples;  // interleaved, -1..1
    double seconds() const { return double(samples.size()) / channels / rate; }
};

// The recipe names the pack may use.
std::vector<std::string> soundRecipes();
// Makes the sound of a recipe; false for an unknown name.
bool synthesise(const std::string& recipe, Sound& out);

}  // namespace assetgen
