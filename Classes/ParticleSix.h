// The fireworks of a six: the engine's particle system with the game's own defaults, a slow
// fountain of stars falling back under gravity. No texture is set here; the caller sets one.
#pragma once

#include "engine/ParticleSystem.h"

class ParticleSix : public engine::ParticleSystem {
  public:
    // Allocates and initialises a system of `count` particles, autoreleased; null when the
    // initialisation fails.
    static ParticleSix* createWithTotalParticles(int count);

    ~ParticleSix() override;
    // The default budget is 500 particles.
    bool init() override;
    bool initWithTotalParticles(int count) override;
};
