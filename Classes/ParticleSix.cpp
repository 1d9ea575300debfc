/*
 * Sets up an endless upward fountain of randomly coloured particles, starting from the centre of
 * the window. The factory and the default init both go through initWithTotalParticles, which lets
 * the base class set up its particles before any setting is applied.
 */
#include "ParticleSix.h"

#include "engine/Director.h"

ParticleSix* ParticleSix::createWithTotalParticles(int count) {
    auto* system = new ParticleSix();
    if (system->initWithTotalParticles(count)) {
        system->autorelease();
        return system;
    }
    // Not yet autoreleased, so a failed system is deleted directly.
    delete system;
    return nullptr;
}

ParticleSix::~ParticleSix() = default;

bool ParticleSix::init() {
    return initWithTotalParticles(500);
}

bool ParticleSix::initWithTotalParticles(int count) {
    if (!ParticleSystem::initWithTotalParticles(count)) return false;
    setDuration(DURATION_INFINITY);
    setEmitterMode(engine::ParticleConfig::Mode::GRAVITY);
    // At the mean speed of 180 straight up, a particle peaks after 180 / 90 = 2 seconds, 180 units
    // above its start.
    setGravity(engine::Vec2(0, -90));
    setRadialAccel(0);
    setRadialAccelVar(0);
    setSpeed(180);
    setSpeedVar(50);
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    setPosition(window.width / 2, window.height / 2);
    setAngle(90);
    setAngleVar(20);
    setLife(3.5f);
    setLifeVar(1.0f);
    // Needs the life set above; 500 particles / 3.5 seconds gives about 143 a second, which keeps
    // the budget in use.
    setEmissionRate(static_cast<float>(getTotalParticles()) / getLife());
    setStartColor(engine::Color4F(0.5f, 0.5f, 0.5f, 1.0f));
    setStartColorVar(engine::Color4F(0.5f, 0.5f, 0.5f, 0.1f));
    setEndColor(engine::Color4F(0.5f, 0.5f, 0.5f, 1.0f));
    setEndColorVar(engine::Color4F(0.5f, 0.5f, 0.5f, 0.1f));
    setStartSize(8);
    setStartSizeVar(2);
    setEndSize(START_SIZE_EQUAL_TO_END_SIZE);
    setBlendAdditive(false);
    return true;
}
