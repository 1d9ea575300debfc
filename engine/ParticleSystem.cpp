#include "engine/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <deque>

#include "engine/Backend.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/PortableMath.h"
#include "engine/Random.h"
#include "engine/Renderer.h"
#include "engine/TextureCache.h"

namespace engine {

namespace {

constexpr float kRadiansPerDegree = 3.14159265358979323846f / 180.f;
// Shared by onEnter(), which schedules under this key, and update(), which unschedules by it; the
// two must use the same string.
const std::string kUpdateKey = "engine.particles.update";

float clamp01(float v) {
    return std::min(1.0f, std::max(0.0f, v));
}

// Clamping comes first because a value outside 0 to 255 would wrap in the cast. Halves round up:
// 0.5 gives 127.5 and so 128.
uint8_t toByte(float v) {
    return uint8_t(std::lround(clamp01(v) * 255.0f));
}

// splitmix64: spreads a seed over the generator's whole state.
uint64_t mix(uint64_t x) {
    x += 0x9E3779B97F4A7C15ULL;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
    return x ^ (x >> 31);
}

// A new system's seed: the game's seed and the frame it is made in, nothing else (no count
// kept from earlier runs in the process), so that a run and its replay make the same
// particles. Nothing is drawn from the game's own source.
uint64_t nextSystemSeed() {
    const unsigned long frame =
        Director::hasInstance() ? Director::getInstance()->getTotalFrames() : 0;
    // The frame is mixed before the XOR so that neighbouring frames, which differ in a few low
    // bits, give unrelated states. Systems made in the same frame under the same game seed start
    // alike; setRandomSeed() sets them apart.
    return mix(Random::currentSeed() ^ mix(uint64_t(frame)));
}

// The last four arguments are draws from -1 to 1, one per channel. Clamping here keeps both ends
// of a fade displayable: base 0.9 with variance 0.3 and a draw of 1 gives 1.2, stored as 1.
Color4F spread(Color4F base, Color4F var, float r, float g, float b, float a) {
    return Color4F(clamp01(base.r + var.r * r), clamp01(base.g + var.g * g),
                   clamp01(base.b + var.b * b), clamp01(base.a + var.a * a));
}

// The texture of a particle file: the named picture when the lookup finds it, else the one
// embedded in the file. Null when there is neither.
Texture* textureFor(const ParticleConfig& config, const std::string& name) {
    const std::string& file = config.textureFileName;
    if (!file.empty() && FileUtils::getInstance().isFileExist(file)) {
        if (Texture* t = TextureCache::getInstance().addImage(file)) return t;
    }
    if (config.textureImageBytes.empty()) return nullptr;
    // An unnamed embedded picture is cached under the particle file's own name plus a suffix, so a
    // second system from the same file finds it on the next line and skips the decoding.
    const std::string key = file.empty() ? name + "#texture" : file;
    if (Texture* cached = TextureCache::getInstance().getTextureForKey(key)) return cached;
    GraphicsBackend* graphics = backend().graphics;
    if (!graphics) return nullptr;
    Image image;
    if (!graphics->decodeImage(config.textureImageBytes, image)) {
        log("particles: %s: the embedded texture is not a picture", name.c_str());
        return nullptr;
    }
    return TextureCache::getInstance().addImage(key, image);
}

// The colour, and the size and spin when any live particle's change (`Changing`), over dt.
template <bool Changing>
inline void changeLooks(Particle& p, float dt) {
    p.color.r += p.deltaColor.r * dt;
    p.color.g += p.deltaColor.g * dt;
    p.color.b += p.deltaColor.b * dt;
    p.color.a += p.deltaColor.a * dt;
    if (Changing) {
        p.size = std::max(0.0f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
    }
}

// Gravity mode: the particles' own accelerations (`Accelerated`), gravity, and the flip of y
// (`Flipped`); the dead closed up over. Returns the living.
template <bool Accelerated, bool Changing, bool Flipped>
size_t moveInGravityAs(Particle* const all, const size_t count, const float dt, const Vec2 gravity,
                       const float flip) {
    size_t alive = 0;
    for (size_t i = 0; i < count; ++i) {
        Particle& p = all[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0) continue;
        if (Accelerated) {
            Vec2 radial;
            const float length = std::sqrt(p.pos.x * p.pos.x + p.pos.y * p.pos.y);
            if (length > 0) radial = Vec2(p.pos.x / length, p.pos.y / length);
            const Vec2 tangential(-radial.y * p.tangentialAccel, radial.x * p.tangentialAccel);
            radial = radial * p.radialAccel;
            p.dir += (radial + tangential + gravity) * dt;
        } else {
            p.dir += gravity * dt;
        }
        p.pos.x += p.dir.x * dt;
        p.pos.y += Flipped ? p.dir.y * dt * flip : p.dir.y * dt;
        changeLooks<Changing>(p, dt);
        if (alive != i) all[alive] = p;
        ++alive;
    }
    return alive;
}

// A zero that is not -0: adding it to a float changes no bit of a sum but -0's.
bool plainZero(float v) {
    return v == 0 && !std::signbit(v);
}

}  // namespace

size_t ParticleSystem::moveInGravity(Particle* all, size_t count, float dt, Vec2 gravity,
                                     float flip) const {
    // When no live particle has an acceleration of its own, the radial and tangential terms
    // are zeros added to gravity: left out, the sum is the same to the bit, but where a
    // component of gravity is -0 (the zeros may be +0, and -0 + +0 is +0). (A particle whose
    // position has overflowed to infinity, drawn nowhere, keeps an infinite direction instead
    // of the NaN that inf / inf made of it.)
    const bool accelerated = accelerated_ || (gravity.x == 0 && !plainZero(gravity.x)) ||
                             (gravity.y == 0 && !plainZero(gravity.y));
    // A size or spin that does not change adds zero times dt: a NaN when dt is not finite.
    const bool changing = changing_ || !std::isfinite(dt);
    // Times 1 is the same float.
    const bool flipped = flip != 1;
    const int variant = (accelerated ? 4 : 0) | (changing ? 2 : 0) | (flipped ? 1 : 0);
    switch (variant) {
        case 0:
            return moveInGravityAs<false, false, false>(all, count, dt, gravity, flip);
        case 1:
            return moveInGravityAs<false, false, true>(all, count, dt, gravity, flip);
        case 2:
            return moveInGravityAs<false, true, false>(all, count, dt, gravity, flip);
        case 3:
            return moveInGravityAs<false, true, true>(all, count, dt, gravity, flip);
        case 4:
            return moveInGravityAs<true, false, false>(all, count, dt, gravity, flip);
        case 5:
            return moveInGravityAs<true, false, true>(all, count, dt, gravity, flip);
        case 6:
            return moveInGravityAs<true, true, false>(all, count, dt, gravity, flip);
        default:
            return moveInGravityAs<true, true, true>(all, count, dt, gravity, flip);
    }
}

ParticleSystem::ParticleSystem() : random_(nextSystemSeed()) {}

ParticleSystem::~ParticleSystem() = default;

bool ParticleSystem::initWithTotalParticles(int count) {
    if (!Node::init() || count < 0) return false;
    config_ = ParticleConfig();
    config_.maxParticles = count;
    particles_.clear();
    particles_.reserve(size_t(count));
    accelerated_ = changing_ = false;
    active_ = true;
    elapsed_ = 0;
    emitCounter_ = 0;
    return true;
}

bool ParticleSystem::initWithConfig(const ParticleConfig& config) {
    // This has to run before the copy below, since it replaces config_ with defaults. It leaves
    // random_ alone, so a seed set earlier still holds.
    if (!initWithTotalParticles(config.maxParticles)) return false;
    config_ = config;
    config_.textureImageBytes.clear();  // uploaded, or not needed: not kept twice
    setPosition(config.sourcePosition);
    return true;
}

bool ParticleSystem::init(const std::string& file) {
    std::string bytes;
    if (!FileUtils::getInstance().readFile(file, bytes)) {
        log("particles: cannot read the particle file %s", file.c_str());
        return false;
    }
    return initWithData(bytes, file);
}

bool ParticleSystem::initWithData(const std::string& bytes, const std::string& name) {
    // A blast reads the same particle file each time it goes off; parsing it (its embedded
    // picture with it) took a good part of a millisecond on the frame of the blast. The last
    // files read are kept with their bytes, and the same bytes under the same name are not
    // parsed again.
    struct Parsed {
        std::string name, bytes;
        ParticleConfig config;
    };
    static std::deque<Parsed> parsed;
    constexpr size_t KEPT = 8;
    auto known = std::find_if(parsed.begin(), parsed.end(),
                              [&](const Parsed& p) { return p.name == name && p.bytes == bytes; });
    ParticleConfig config;
    if (known != parsed.end()) {
        config = known->config;
    } else {
        std::string error;
        if (!parseParticleFile(bytes, config, error)) {
            log("particles: %s: %s", name.c_str(), error.c_str());
            return false;
        }
        if (parsed.size() >= KEPT) parsed.pop_front();
        parsed.push_back(Parsed{name, bytes, config});
    }
    Texture* texture = textureFor(config, name);
    // Without a graphics backend no texture can exist; the particles still run.
    if (!texture && backend().graphics) {
        log("particles: %s: no texture (%s is missing and none is embedded)", name.c_str(),
            config.textureFileName.empty() ? "no file is named" : config.textureFileName.c_str());
        return false;
    }
    if (!initWithConfig(config)) return false;
    setTexture(texture);
    return true;
}

void ParticleSystem::setRandomSeed(uint64_t seed) {
    random_ = mix(seed);
}

// The top 24 bits give an integer from 0 to 16777215. Dividing by 2^23 maps it to 0 up to just
// under 2, so the result runs from -1 to just under 1; 8388608 gives exactly 0.
float ParticleSystem::randomMinus1To1() {
    // xorshift64* on the system's own state; 24 bits give an even spread of floats.
    random_ ^= random_ >> 12;
    random_ ^= random_ << 25;
    random_ ^= random_ >> 27;
    const uint64_t r = random_ * 0x2545F4914F6CDD1DULL;
    return float(r >> 40) / float(1 << 23) - 1.0f;
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    // The check keeps a node that enters again from being scheduled twice, which would run its
    // particles at double speed.
    if (!isScheduled(kUpdateKey)) schedule([this](float dt) { update(dt); }, 0, kUpdateKey);
}

void ParticleSystem::stopSystem() {
    active_ = false;
    elapsed_ = config_.duration;
    emitCounter_ = 0;
}

void ParticleSystem::addParticle() {
    const ParticleConfig& c = config_;
    Particle p;
    p.timeToLive = std::max(0.0f, c.life + c.lifeVar * randomMinus1To1());
    p.pos.x = c.positionVar.x * randomMinus1To1();
    p.pos.y = c.positionVar.y * randomMinus1To1();

    // Colours: four draws each, start then end.
    const float sr = randomMinus1To1(), sg = randomMinus1To1(), sb = randomMinus1To1(),
                sa = randomMinus1To1();
    const float er = randomMinus1To1(), eg = randomMinus1To1(), eb = randomMinus1To1(),
                ea = randomMinus1To1();
    const Color4F start = spread(c.startColor, c.startColorVar, sr, sg, sb, sa);
    const Color4F end = spread(c.endColor, c.endColorVar, er, eg, eb, ea);
    p.color = start;
    // A particle born dead changes nothing before it goes.
    const float perSecond = p.timeToLive > 0 ? 1.0f / p.timeToLive : 0.0f;
    p.deltaColor = Color4F((end.r - start.r) * perSecond, (end.g - start.g) * perSecond,
                           (end.b - start.b) * perSecond, (end.a - start.a) * perSecond);

    const float startSize = std::max(0.0f, c.startSize + c.startSizeVar * randomMinus1To1());
    p.size = startSize;
    if (c.endSize != ParticleConfig::SAME_AS_START) {
        const float endSize = std::max(0.0f, c.endSize + c.endSizeVar * randomMinus1To1());
        p.deltaSize = (endSize - startSize) * perSecond;
    }
    const float startSpin = c.startSpin + c.startSpinVar * randomMinus1To1();
    const float endSpin = c.endSpin + c.endSpinVar * randomMinus1To1();
    p.rotation = startSpin;
    p.deltaRotation = (endSpin - startSpin) * perSecond;

    const float angle = (c.angle + c.angleVar * randomMinus1To1()) * kRadiansPerDegree;
    if (c.mode == ParticleConfig::Mode::GRAVITY) {
        const float speed = c.speed + c.speedVar * randomMinus1To1();
        p.dir = Vec2(portable::cos(angle) * speed, portable::sin(angle) * speed);
        p.radialAccel = c.radialAccel + c.radialAccelVar * randomMinus1To1();
        p.tangentialAccel = c.tangentialAccel + c.tangentialAccelVar * randomMinus1To1();
        if (c.rotationIsDir) p.rotation = -portable::atan2(p.dir.y, p.dir.x) / kRadiansPerDegree;
    } else {
        const float startRadius = c.startRadius + c.startRadiusVar * randomMinus1To1();
        const float endRadius = c.endRadius + c.endRadiusVar * randomMinus1To1();
        p.radius = startRadius;
        p.deltaRadius = c.endRadius == ParticleConfig::SAME_AS_START
                            ? 0.0f
                            : (endRadius - startRadius) * perSecond;
        p.angle = angle;
        p.degreesPerSecond =
            (c.rotatePerSecond + c.rotatePerSecondVar * randomMinus1To1()) * kRadiansPerDegree;
    }
    // A term that is zero for every live particle is left out of the loop (update). A size or
    // spin that does not change adds a zero: that leaves every size as it is (never -0) and
    // every rotation but -0, which turns +0.
    if (p.radialAccel != 0 || p.tangentialAccel != 0) accelerated_ = true;
    if (p.deltaSize != 0 || p.deltaRotation != 0 || std::signbit(p.rotation)) changing_ = true;
    particles_.push_back(p);
}

void ParticleSystem::update(float dt) {
    const size_t budget = size_t(std::max(0, config_.maxParticles));
    if (active_ && config_.emissionRate > 0) {
        const float gap = 1.0f / config_.emissionRate;
        if (particles_.size() < budget) emitCounter_ += dt;
        while (particles_.size() < budget && emitCounter_ > gap) {
            addParticle();
            emitCounter_ -= gap;
        }
        elapsed_ += dt;
        if (config_.duration != ParticleConfig::FOREVER && config_.duration < elapsed_)
            stopSystem();
    } else if (active_ && config_.duration != ParticleConfig::FOREVER) {
        // An emitter that emits nothing still runs out.
        elapsed_ += dt;
        if (config_.duration < elapsed_) stopSystem();
    }

    // Each particle is moved in place; the living ones close up over the dead. The mode is
    // the same for every particle, so each mode has its own loop.
    const float flip = config_.yCoordFlipped;
    Particle* const all = particles_.data();
    const size_t count = particles_.size();
    size_t alive = 0;
    if (config_.mode == ParticleConfig::Mode::GRAVITY) {
        alive = moveInGravity(all, count, dt, config_.gravity, flip);
    } else {
        for (size_t i = 0; i < count; ++i) {
            Particle& p = all[i];
            p.timeToLive -= dt;
            if (p.timeToLive <= 0) continue;
            p.angle += p.degreesPerSecond * dt;
            p.radius += p.deltaRadius * dt;
            p.pos.x = -portable::cos(p.angle) * p.radius;
            p.pos.y = -portable::sin(p.angle) * p.radius * flip;
            changeLooks<true>(p, dt);
            if (alive != i) all[alive] = p;
            ++alive;
        }
    }
    particles_.resize(alive);
    if (alive == 0) accelerated_ = changing_ = false;

    if (autoRemove_ && !active_ && particles_.empty() && getParent()) {
        unschedule(kUpdateKey);
        // The parent may hold the last reference: nothing of this may be touched after it.
        removeFromParentAndCleanup(true);
    }
}

void ParticleSystem::draw(Renderer& renderer, const Affine& toWorld, uint8_t opacity) {
    if (particles_.empty() || opacity == 0) return;
    const float tw = texture_ ? float(texture_->getPixelsWide()) : 0;
    const float th = texture_ ? float(texture_->getPixelsHigh()) : 0;
    const float tint[3] = {color_.r / 255.f, color_.g / 255.f, color_.b / 255.f};
    quads_.clear();
    quads_.reserve(particles_.size());
    for (const Particle& p : particles_) {
        const float h = p.size / 2;
        if (h <= 0) continue;
        // Clockwise spin with y up: +x turns towards -y.
        const float radians = p.rotation * kRadiansPerDegree;
        const float cs = portable::cos(radians) * h, sn = portable::sin(radians) * h;
        const Vec2 ax(cs, -sn);  // half the picture's x axis
        const Vec2 ay(sn, cs);   // half its y axis (up)
        QuadCommand q;
        q.src = Rect(0, 0, tw, th);
        q.topLeft = toWorld.apply(p.pos - ax + ay);
        q.topRight = toWorld.apply(p.pos + ax + ay);
        q.bottomLeft = toWorld.apply(p.pos - ax - ay);
        q.bottomRight = toWorld.apply(p.pos + ax - ay);
        q.color = Color4B(toByte(p.color.r * tint[0]), toByte(p.color.g * tint[1]),
                          toByte(p.color.b * tint[2]), toByte(p.color.a * opacity / 255.f));
        if (q.color.a == 0) continue;
        quads_.push_back(q);
    }
    renderer.drawQuadBatch(texture_.get(), quads_, config_.blend);
}

}  // namespace engine
