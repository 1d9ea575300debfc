// The one source of random numbers: a seedable 32-bit generator (PCG32) whose values are
// handed out in the range of the C library's random(), [0, 2^31 - 1]. The same seed gives the
// same sequence on every machine. Tests may put a source of their own in its place.
#pragma once

#include <cstdint>
#include <functional>

namespace engine {

class Random {
  public:
    // Restarts the generator's sequence and makes it the source again.
    static void seed(uint64_t seed);
    // The next value in [0, 2^31 - 1], like the C library's random().
    static uint32_t next();
    // The seed in use.
    static uint64_t currentSeed();
    // Puts `source` in place of the generator: next() returns its values with the top bit
    // cleared, so callers see the usual range. An empty function, or seed(), brings the
    // generator back where it was left.
    static void setSource(std::function<uint32_t()> source);
};

}  // namespace engine
