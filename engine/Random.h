// The one source of random numbers: 32-bit values from a seedable generator. The same seed
// gives the same sequence on every machine.
#pragma once

#include <cstdint>

namespace engine {

class Random {
  public:
    // Restarts the sequence.
    static void seed(uint64_t seed);
    // The next value in [0, 2^31 - 1], like the C library's random().
    static uint32_t next();
    // The seed in use.
    static uint64_t currentSeed();
};

}  // namespace engine
