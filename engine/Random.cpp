#include "engine/Random.h"

#include <utility>

namespace engine {

namespace {

// PCG32 (XSH-RR, 64-bit state) with a fixed stream: a small, well-tested generator whose
// output depends on nothing but the seed.
constexpr uint64_t MULTIPLIER = 6364136223846793005ULL;
constexpr uint64_t INCREMENT = 1442695040888963407ULL;  // odd: the stream constant

struct State {
    uint64_t state = 0;
    uint64_t seed = 0;
    std::function<uint32_t()> replacement;  // a test's source, used instead when set
};

uint32_t step(State& s) {
    uint64_t old = s.state;
    s.state = old * MULTIPLIER + INCREMENT;
    uint32_t xorshifted = uint32_t(((old >> 18u) ^ old) >> 27u);
    uint32_t rot = uint32_t(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

void reseed(State& s, uint64_t seed) {
    s.seed = seed;
    s.state = 0;
    step(s);
    s.state += seed;
    step(s);
}

State& state() {
    // Unseeded runs behave as seed 1, like the C library's random().
    static State s = [] {
        State init;
        reseed(init, 1);
        return init;
    }();
    return s;
}

}  // namespace

void Random::seed(uint64_t seed) {
    state().replacement = nullptr;
    reseed(state(), seed);
}

uint32_t Random::next() {
    State& s = state();
    if (s.replacement) return s.replacement() & 0x7fffffffu;
    return step(s) >> 1;
}

void Random::setSource(std::function<uint32_t()> source) {
    state().replacement = std::move(source);
}

uint64_t Random::currentSeed() {
    return state().seed;
}

}  // namespace engine
