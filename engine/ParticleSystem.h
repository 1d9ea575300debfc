// A quad-drawn particle system: an emitter node that gives birth to textured quads at a rate,
// up to a budget, for a duration (or forever), and moves each one for its life in gravity
// mode (gravity plus radial and tangential acceleration) or radius mode (circling the
// emitter). Colour, size and spin run from their start to their end values over a life.
//
// Particles are simulated in the engine's frames, from the scheduler's frame time, with a
// random generator of their own (so that the game's draws are not disturbed): the same seed,
// frames and settings give the same particles every time. Particle positions are in the
// emitter's own space (they move with it). All live particles are drawn as one batch.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/ParticleFile.h"
#include "engine/Texture.h"

namespace engine {

struct Particle {
    Vec2 pos;  // points, from the emitter
    Color4F color, deltaColor;
    float size = 0, deltaSize = 0;
    float rotation = 0, deltaRotation = 0;  // degrees, clockwise
    float timeToLive = 0;                   // seconds
    // Gravity mode.
    Vec2 dir;  // points per second
    float radialAccel = 0, tangentialAccel = 0;
    // Radius mode.
    float angle = 0, degreesPerSecond = 0;  // radians, radians per second
    float radius = 0, deltaRadius = 0;
};

class ParticleSystem : public Node {
  public:
    static constexpr float DURATION_INFINITY = ParticleConfig::FOREVER;
    static constexpr float START_SIZE_EQUAL_TO_END_SIZE = ParticleConfig::SAME_AS_START;

    // An emitter of `count` particles with every setting zero (the caller configures it).
    static ParticleSystem* createWithTotalParticles(int count) {
        return engine::create<ParticleSystem>(count);
    }
    // An emitter from a particle file found through the file lookup; null (after a log line
    // naming the file and the fault) when it is missing or damaged.
    static ParticleSystem* create(const std::string& file) {
        return engine::create<ParticleSystem>(file);
    }
    // The same from the bytes of a particle file; `name` names it in the log. A texture named
    // by the file is looked for through the file lookup first; the embedded one is used when
    // there is no such file.
    static ParticleSystem* createWithData(const std::string& bytes, const std::string& name) {
        auto* system = new ParticleSystem();
        if (system->initWithData(bytes, name)) {
            system->autorelease();
            return system;
        }
        delete system;
        return nullptr;
    }

    ParticleSystem();
    ~ParticleSystem() override;
    // Subclasses set their own defaults here; the base makes an emitter of 150 particles.
    bool init() override { return initWithTotalParticles(150); }
    virtual bool initWithTotalParticles(int count);
    bool init(int count) { return initWithTotalParticles(count); }
    bool init(const std::string& file);
    bool initWithData(const std::string& bytes, const std::string& name);
    // Takes every setting of a config (the budget included: live particles are dropped).
    bool initWithConfig(const ParticleConfig& config);

    // --- running ----------------------------------------------------------------------------
    // Advances the system by dt seconds: births, moves, deaths, and the removal from the
    // parent once finished when auto-remove is on. Scheduled every frame while the node runs.
    void update(float dt);
    // Stops emitting; live particles finish their lives.
    void stopSystem();
    // Emitting (the duration has not run out and stopSystem has not been called).
    bool isActive() const { return active_; }
    // Live particles.
    int getParticleCount() const { return int(particles_.size()); }
    const std::vector<Particle>& getParticles() const { return particles_; }
    // The generator of the particles; the same seed gives the same particles.
    void setRandomSeed(uint64_t seed);
    // Removes itself from its parent when it has stopped emitting and its last particle died.
    void setAutoRemoveOnFinish(bool remove) { autoRemove_ = remove; }

    // --- settings (units as in ParticleConfig) ----------------------------------------------
    const ParticleConfig& getConfig() const { return config_; }
    int getTotalParticles() const { return config_.maxParticles; }
    void setDuration(float seconds) { config_.duration = seconds; }
    float getDuration() const { return config_.duration; }
    void setEmitterMode(ParticleConfig::Mode mode) { config_.mode = mode; }
    void setEmissionRate(float perSecond) { config_.emissionRate = perSecond; }
    float getEmissionRate() const { return config_.emissionRate; }
    void setLife(float seconds) { config_.life = seconds; }
    void setLifeVar(float seconds) { config_.lifeVar = seconds; }
    float getLife() const { return config_.life; }
    void setAngle(float degrees) { config_.angle = degrees; }
    void setAngleVar(float degrees) { config_.angleVar = degrees; }
    void setStartColor(Color4F c) { config_.startColor = c; }
    void setStartColorVar(Color4F c) { config_.startColorVar = c; }
    void setEndColor(Color4F c) { config_.endColor = c; }
    void setEndColorVar(Color4F c) { config_.endColorVar = c; }
    void setStartSize(float points) { config_.startSize = points; }
    void setStartSizeVar(float points) { config_.startSizeVar = points; }
    void setEndSize(float points) { config_.endSize = points; }
    void setStartSpin(float degrees) { config_.startSpin = degrees; }
    void setStartSpinVar(float degrees) { config_.startSpinVar = degrees; }
    void setEndSpin(float degrees) { config_.endSpin = degrees; }
    void setPosVar(Vec2 points) { config_.positionVar = points; }
    // Gravity mode.
    void setGravity(Vec2 g) { config_.gravity = g; }
    void setSpeed(float pointsPerSecond) { config_.speed = pointsPerSecond; }
    void setSpeedVar(float pointsPerSecond) { config_.speedVar = pointsPerSecond; }
    float getSpeed() const { return config_.speed; }
    void setRadialAccel(float a) { config_.radialAccel = a; }
    void setRadialAccelVar(float a) { config_.radialAccelVar = a; }
    void setTangentialAccel(float a) { config_.tangentialAccel = a; }
    // Radius mode.
    void setStartRadius(float points) { config_.startRadius = points; }
    void setEndRadius(float points) { config_.endRadius = points; }
    void setRotatePerSecond(float degrees) { config_.rotatePerSecond = degrees; }
    // Additive blending (light adding up) instead of the normal blend.
    void setBlendAdditive(bool additive) {
        config_.blend = additive ? BlendMode::ADDITIVE : BlendMode::NORMAL;
    }
    bool isBlendAdditive() const { return config_.blend == BlendMode::ADDITIVE; }
    // The picture of every particle (retained); null draws flat squares.
    void setTexture(Texture* texture) { texture_ = texture; }
    Texture* getTexture() const { return texture_.get(); }

    void onEnter() override;
    void draw(Renderer& renderer, const Affine& toWorld, uint8_t opacity) override;

  private:
    void addParticle();
    // Moves the particles in gravity mode, leaving out the terms that are zero for all of
    // them; the dead closed up over. Returns the living.
    size_t moveInGravity(Particle* all, size_t count, float dt, Vec2 gravity, float flip) const;
    // Uniform in [-1, 1].
    float randomMinus1To1();

    ParticleConfig config_;
    std::vector<Particle> particles_;
    RefPtr<Texture> texture_;
    bool active_ = true;
    bool autoRemove_ = false;
    float elapsed_ = 0;
    float emitCounter_ = 0;
    uint64_t random_ = 0;
    // Some live particle has a radial or tangential acceleration; some one's size or spin
    // changes (set at a birth, cleared when the last one dies).
    bool accelerated_ = false;
    bool changing_ = false;
    // Reused by draw() from frame to frame.
    std::vector<QuadCommand> quads_;
};

}  // namespace engine
