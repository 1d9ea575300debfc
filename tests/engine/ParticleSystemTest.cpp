// The particle system: births at the emission rate within the budget, motion in both modes,
// the end of a duration and the auto-remove, a repeatable generator, each way of moving the
// same to the bit as the whole arithmetic, one batch a draw, and the particle file with its
// embedded texture, whole or damaged.
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "CoreFixture.h"
#include "ServiceFixtures.h"
#include "engine/ParticleFile.h"
#include "engine/ParticleSystem.h"
#include "engine/Random.h"
#include "engine/Renderer.h"
#include "engine/TextureCache.h"

namespace {

using coretest::CoreTest;
using coretest::kFrame;
using engine::ParticleConfig;
using engine::ParticleSystem;

// An emitter with no spread anywhere: every particle is born the same.
ParticleSystem* plainEmitter(int budget, float rate, float life) {
    // The budget caps the live particles, so an emitter with an endless duration stops growing at
    // it. A test sets only the terms it is about on top of this. A test that reads the system
    // after it may have left the scene must hold it in a RefPtr.
    ParticleSystem* p = ParticleSystem::createWithTotalParticles(budget);
    p->setEmissionRate(rate);
    p->setLife(life);
    p->setStartSize(10);
    // The marker makes the end size follow the start size, so a later setStartSize() alone still
    // gives a constant size.
    p->setEndSize(ParticleSystem::START_SIZE_EQUAL_TO_END_SIZE);
    p->setStartColor(engine::Color4F(1, 1, 1, 1));
    p->setEndColor(engine::Color4F(1, 1, 1, 1));
    p->setDuration(ParticleSystem::DURATION_INFINITY);
    return p;
}

// The tests take the scene, the director, frames() to step time and drawInto() to set a recording
// backend from the base fixture.
class Particles : public CoreTest {};

TEST_F(Particles, GravityEmitterBirthsAtItsRateAndFallsUnderGravity) {
    // 60 a second, one a frame; straight up at 300 points/s under a gravity of -200.
    ParticleSystem* p = plainEmitter(1000, 60, 10);
    // The angle is in degrees from the x axis; the cosine of 90 degrees is not exactly 0 in
    // floats, hence the small tolerance on x below.
    p->setAngle(90);
    p->setSpeed(300);
    p->setGravity(engine::Vec2(0, -200));
    scene->addChild(p);
    frames(60);
    // The first frame's time only just reaches one gap, so the births lag it by at most one.
    EXPECT_GE(p->getParticleCount(), 59);
    EXPECT_LE(p->getParticleCount(), 60);
    // The oldest has flown about a second: y = v t + g t^2 / 2 = 300 - 100, with the per-frame
    // steps' error of a few points.
    const engine::Particle& oldest = p->getParticles().front();
    // The life has no spread, so the age is the 10 seconds given at birth less what is left. The
    // checks use this age and not a flat second, which takes the late first birth out of them.
    const float t = oldest.timeToLive > 0 ? 10 - oldest.timeToLive : 0;
    EXPECT_NEAR(t, 1.0f, 2 * kFrame);
    EXPECT_NEAR(oldest.pos.y, 300 * t - 100 * t * t, 4.0f);
    EXPECT_NEAR(oldest.pos.x, 0, 1e-3f);
    // The speed after t seconds is v + g t: 300 - 200 = 100 points/s at one second.
    EXPECT_NEAR(oldest.dir.y, 300 - 200 * t, 1.0f);
}

TEST_F(Particles, BudgetCapsTheLiveParticles) {
    // In 30 frames, half a second, 600 a second would make 300 births. None of the particles dies
    // within its 5 seconds, so only the budget can hold the count at 25.
    ParticleSystem* p = plainEmitter(25, 600, 5);
    scene->addChild(p);
    frames(30);
    EXPECT_EQ(p->getParticleCount(), 25);
}

TEST_F(Particles, RadialAndTangentialAccelerationsPushAlongAndAcrossTheOutwardLine) {
    struct Case {
        const char* name;
        float radial, tangential;
        engine::Vec2 push;  // the direction the particle is pushed, besides its own motion
    };
    // Right of the emitter the outward line is (1, 0), and a quarter turn counter-clockwise from
    // it is (0, 1); these are the two pushes expected.
    for (const Case& c : {Case{"radial", 400, 0, engine::Vec2(1, 0)},
                          Case{"tangential", 0, 400, engine::Vec2(0, 1)}}) {
        SCOPED_TRACE(c.name);
        // Born 20 points right of the emitter, at rest.
        ParticleSystem* p = plainEmitter(1, 60, 10);
        p->setPosVar(engine::Vec2(0, 0));
        p->setRadialAccel(c.radial);
        p->setTangentialAccel(c.tangential);
        scene->addChild(p);
        // The first birth can lag a frame, so two frames make sure of it; the budget of 1 keeps a
        // second particle from joining.
        frames(2);
        ASSERT_EQ(p->getParticleCount(), 1);
        // Nudge it off the emitter so that the outward line exists, then watch it.
        auto& particle = const_cast<engine::Particle&>(p->getParticles().front());
        // The write has to reach the system's own particle, not a copy, because the frames below
        // move it on from here.
        particle.pos = engine::Vec2(20, 0);
        // With the speed cleared, what it moves from here on comes from accelerations alone.
        particle.dir = engine::Vec2(0, 0);
        // Six frames at 400 points/s² add up to 400 / 3600 x (1 + 2 + ... + 6), about 2.3 points,
        // well over the 0.5 asked for.
        frames(6);
        const engine::Vec2 moved = p->getParticles().front().pos - engine::Vec2(20, 0);
        // The dot product with the unit push is the distance moved along it, so one check serves
        // both cases.
        EXPECT_GT(moved.x * c.push.x + moved.y * c.push.y, 0.5f);
        scene->removeChild(p);
    }
}

TEST_F(Particles, RadiusModeCirclesTheEmitterFromTheStartToTheEndRadius) {
    ParticleSystem* p = plainEmitter(1, 60, 2);
    p->setEmitterMode(ParticleConfig::Mode::RADIUS);
    p->setStartRadius(100);
    p->setEndRadius(20);
    // Turning leaves the distance from the emitter alone, so the radius can be checked whatever
    // angle has been reached.
    p->setRotatePerSecond(90);
    scene->addChild(p);
    // One frame for the birth and 60 for a second of flight, half of the 2-second life.
    frames(61);
    ASSERT_EQ(p->getParticleCount(), 1);
    const engine::Particle& q = p->getParticles().front();
    // Half its life: halfway from 100 to 20.
    EXPECT_NEAR(q.pos.length(), 60, 2);
    // Positions are relative to the emitter here, so the length of the position and the stored
    // radius have to agree.
    EXPECT_NEAR(q.radius, 60, 2);
}

TEST_F(Particles, SizesColoursAndSpinRunFromStartToEndOverALife) {
    ParticleSystem* p = plainEmitter(1, 60, 1);
    p->setStartSize(40);
    p->setEndSize(0);
    p->setStartColor(engine::Color4F(1, 0, 0, 1));
    p->setEndColor(engine::Color4F(0, 0, 1, 0));
    p->setStartSpin(0);
    p->setEndSpin(180);
    scene->addChild(p);
    // One frame for the birth and 30 of flight bring the particle to the middle of its one-second
    // life: size 40 to 20, red 1 to 0.5, blue 0 to 0.5, spin 0 to 90.
    frames(31);
    ASSERT_EQ(p->getParticleCount(), 1);
    const engine::Particle& q = p->getParticles().front();
    // A frame changes the size by 40 / 60, about 0.7, a colour by about 0.017 and the spin by 3
    // degrees, so each tolerance allows for about two frames either way.
    EXPECT_NEAR(q.size, 20, 1.5f);
    EXPECT_NEAR(q.color.r, 0.5f, 0.04f);
    EXPECT_NEAR(q.color.b, 0.5f, 0.04f);
    EXPECT_NEAR(q.rotation, 90, 7);

    // An end size of -1 keeps the start size.
    ParticleSystem* same = plainEmitter(1, 60, 1);
    same->setStartSize(12);
    scene->addChild(same);
    // 30 frames are half of its life, so the particle is still there to be measured.
    frames(30);
    ASSERT_EQ(same->getParticleCount(), 1);
    EXPECT_FLOAT_EQ(same->getParticles().front().size, 12);
}

TEST_F(Particles, DurationEndsTheBirthsAndAutoRemoveTakesTheFinishedSystemAway) {
    for (bool autoRemove : {true, false}) {
        SCOPED_TRACE(autoRemove ? "auto-remove" : "kept");
        // Auto-remove drops the parent's hold on the system; this reference keeps it alive for the
        // checks that follow.
        engine::RefPtr<ParticleSystem> p(plainEmitter(100, 60, 0.5f));
        // A quarter of a second at 60 a second is 15 births, with one either way for the frame on
        // which the emitter starts or stops.
        p->setDuration(0.25f);
        p->setAutoRemoveOnFinish(autoRemove);
        scene->addChild(p.get());
        // 20 frames are a third of a second: past the duration of 0.25 but short of the first
        // death at 0.5, so the count read next is that of all births.
        frames(20);
        EXPECT_FALSE(p->isActive());
        const int born = p->getParticleCount();
        EXPECT_GE(born, 14);
        EXPECT_LE(born, 16);
        frames(5);
        EXPECT_LE(p->getParticleCount(), born) << "no births after the duration";
        // The last birth comes at about 0.25 seconds and lives 0.5, so all are dead by about frame
        // 45; this runs on to frame 65.
        frames(40);
        EXPECT_EQ(p->getParticleCount(), 0);
        // The system leaves its parent exactly when auto-remove is on; the kept one stays a child
        // although it is empty.
        EXPECT_EQ(p->getParent() != nullptr, !autoRemove);
        scene->removeChild(p.get());
    }
}

TEST_F(Particles, TheSameSeedGivesTheSameParticlesAndTheGameSourceIsNotDrawn) {
    auto run = [&](uint64_t seed) {
        ParticleSystem* p = plainEmitter(200, 120, 2);
        p->setSpeed(100);
        p->setSpeedVar(80);
        p->setAngleVar(180);
        p->setPosVar(engine::Vec2(30, 30));
        // The seed is set before the first frame, so that every birth draws from it.
        p->setRandomSeed(seed);
        scene->addChild(p);
        // The game's generator is seeded after the system is set up and drawn once after the
        // frames. A draw taken by the particles in between would make that number a later one of
        // the sequence.
        engine::Random::seed(99);
        frames(45);
        const uint32_t gameDraw = engine::Random::next();
        std::vector<float> xs;
        // Folds both coordinates into one float, so a difference in either shows when the lists
        // are compared.
        for (const engine::Particle& q : p->getParticles()) xs.push_back(q.pos.x + 1000 * q.pos.y);
        scene->removeChild(p);
        return std::make_pair(xs, gameDraw);
    };
    const auto a = run(5), b = run(5), c = run(6);
    EXPECT_EQ(a.first, b.first);
    EXPECT_NE(a.first, c.first);
    // Seeded alike and with nothing run in between, the generator's first number has to be the one
    // drawn after 45 frames of particles.
    engine::Random::seed(99);
    EXPECT_EQ(a.second, engine::Random::next()) << "the particles took no game draw";
}

// The update leaves out of a system's loop the terms that are zero for all its live particles
// (a six's stars have no acceleration of their own and keep their size and spin): each way
// must move the particles, to the bit, as the whole arithmetic does, the dead closed up over.
TEST_F(Particles, EveryWayOfMovingGivesTheBitsOfTheWholeArithmetic) {
    using Change = void (*)(ParticleConfig&);
    struct Case {
        const char* name;
        Change born;                     // the system's settings
        void (*later)(ParticleSystem&);  // once the first particles fly (births go on)
    };
    const Change none = [](ParticleConfig&) {};
    const auto same = [](ParticleSystem&) {};
    // Each case after the first brings in a term, a flip or a signed zero that the plain star
    // lacks, so a term wrongly left out shows up under that case's name.
    const Case cases[] = {
        {"a star", none, same},
        {"radial", [](ParticleConfig& c) { c.radialAccel = -200; }, same},
        {"tangential", [](ParticleConfig& c) { c.tangentialAccelVar = 50; }, same},
        {"growing", [](ParticleConfig& c) { c.endSize = 2; }, same},
        {"spinning", [](ParticleConfig& c) { c.endSpinVar = 90; }, same},
        {"turned to the way they move", [](ParticleConfig& c) { c.rotationIsDir = true; }, same},
        {"spin of -0", [](ParticleConfig& c) { c.startSpin = -0.0f; }, same},
        {"flipped", [](ParticleConfig& c) { c.yCoordFlipped = -1; }, same},
        // At rest, a direction of -0 across (cos < 0 times no speed) meets the zeros.
        {"gravity of -0",
         [](ParticleConfig& c) {
             // Adding +0 to -0 gives +0, while adding -0 leaves -0. Skipping a zero term can
             // therefore change the sign bit even though the value stays equal.
             c.gravity.x = -0.0f;
             c.speed = c.speedVar = 0;
         },
         same},
        {"accelerated later", none, [](ParticleSystem& s) { s.setRadialAccel(300); }},
    };
    // Floats are compared by their bits because == takes 0 and -0 for equal; memcpy reads the bits
    // without breaking the aliasing rules.
    auto bits = [](float v) {
        uint32_t b;
        std::memcpy(&b, &v, sizeof b);
        return b;
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ParticleConfig c;
        c.maxParticles = 64;
        // 240 a second is 4 births a frame, so births go on beside the deaths until the rate is
        // set to 0.
        c.emissionRate = 240;
        c.life = 0.3f;
        // Unequal lives make particles die out of the order of their birth, which leaves gaps in
        // the middle of the list to be closed up. No life is longer than 0.3 + 0.25 = 0.55
        // seconds, or 33 frames.
        c.lifeVar = 0.25f;
        c.angle = 90;
        c.angleVar = 180;
        c.speed = 180;
        c.speedVar = 50;
        c.positionVar = engine::Vec2(20, 20);
        c.gravity = engine::Vec2(0, -90);
        c.startColorVar = engine::Color4F(0.5f, 0.5f, 0.5f, 0.1f);
        c.endColorVar = c.startColorVar;
        c.startSize = 8;
        c.startSizeVar = 2;
        // The case's change comes after the common settings so that it can override them, as the
        // one at rest does with the speed.
        k.born(c);
        engine::RefPtr<ParticleSystem> p(ParticleSystem::createWithTotalParticles(0));
        ASSERT_TRUE(p->initWithConfig(c));
        p->setRandomSeed(11);
        // The system is in no scene; update() is called by hand, so each step is exactly one
        // kFrame and the state can be read before and after it.
        for (int i = 0; i < 6; ++i) p->update(kFrame);
        // A term switched on now was zero for the particles already flying, so a choice of loop
        // made at the start must not be kept.
        k.later(*p);
        // Births and deaths under way, then only deaths: every frame's particles against the
        // last frame's moved by the whole arithmetic.
        int compared = 0;
        for (int i = 0; i < 60 && p->getParticleCount() > 0; ++i) {
            // From here on there are only deaths. The 50 frames left are longer than the longest
            // life of 33, so the list runs empty before the loop ends.
            if (i == 10) p->setEmissionRate(0);
            // A copy, because update() moves the system's particles in place.
            const std::vector<engine::Particle> before = p->getParticles();
            p->update(kFrame);
            const engine::Vec2 g = p->getConfig().gravity;
            const float flip = p->getConfig().yCoordFlipped, dt = kFrame;
            std::vector<engine::Particle> expected;
            for (engine::Particle q : before) {
                q.timeToLive -= dt;
                // Life is spent before moving: a particle that reaches 0 in this frame is dropped
                // unmoved, and the survivors keep their order.
                if (q.timeToLive <= 0) continue;
                engine::Vec2 radial;
                const float length = std::sqrt(q.pos.x * q.pos.x + q.pos.y * q.pos.y);
                // At the emitter itself there is no outward direction; radial stays zero there
                // instead of becoming 0 / 0.
                if (length > 0) radial = engine::Vec2(q.pos.x / length, q.pos.y / length);
                // Taken from the unit vector, so it must come before radial is scaled by its own
                // acceleration in the next statement.
                const engine::Vec2 tangential(-radial.y * q.tangentialAccel,
                                              radial.x * q.tangentialAccel);
                radial = radial * q.radialAccel;
                // Velocity first, then the position from the new velocity. The other order, or
                // another grouping of the sums, would round differently and fail the comparison of
                // bits.
                q.dir += (radial + tangential + g) * dt;
                q.pos.x += q.dir.x * dt;
                // The flip acts on the step in y only; the stored velocity keeps its sign.
                q.pos.y += q.dir.y * dt * flip;
                q.color.r += q.deltaColor.r * dt;
                q.color.g += q.deltaColor.g * dt;
                q.color.b += q.deltaColor.b * dt;
                q.color.a += q.deltaColor.a * dt;
                // A shrinking particle stops at size 0 and never goes negative.
                q.size = std::max(0.0f, q.size + q.deltaSize * dt);
                q.rotation += q.deltaRotation * dt;
                expected.push_back(q);
            }
            const std::vector<engine::Particle>& got = p->getParticles();
            // The births of the frame come after the moved ones.
            ASSERT_GE(got.size(), expected.size());
            // Only the survivors are compared, index by index; this also proves that closing up
            // over the dead kept their order.
            for (size_t j = 0; j < expected.size(); ++j) {
                const engine::Particle &e = expected[j], &q = got[j];
                // Both arrays list the same values in the same order, since a failure reports only
                // the index into them.
                const float want[] = {e.pos.x,   e.pos.y,    e.dir.x,     e.dir.y,
                                      e.color.r, e.color.g,  e.color.b,   e.color.a,
                                      e.size,    e.rotation, e.timeToLive};
                const float have[] = {q.pos.x,   q.pos.y,    q.dir.x,     q.dir.y,
                                      q.color.r, q.color.g,  q.color.b,   q.color.a,
                                      q.size,    q.rotation, q.timeToLive};
                for (size_t f = 0; f < std::size(want); ++f)
                    ASSERT_EQ(bits(have[f]), bits(want[f]))
                        << "frame " << i << ", particle " << j << ", value " << f;
            }
            compared += int(expected.size());
        }
        // Guards against a pass with nothing compared, as would happen if no particle were born.
        EXPECT_GT(compared, 300);
        EXPECT_EQ(p->getParticleCount(), 0) << "all died in their time";
    }
}

TEST_F(Particles, AllLiveParticlesGoToTheBackendAsOneBatch) {
    class BatchRecorder : public coretest::RecordingGraphics {
      public:
        BatchRecorder() : RecordingGraphics(1136, 640) {}
        // Records the number of quads and the blend in place of drawing; quads drawn singly go to
        // the base class's list, which has to stay empty.
        void drawQuadBatch(uint32_t texture, const std::vector<engine::QuadCommand>& quads,
                           engine::BlendMode blend) override {
            batches.push_back({quads.size(), blend});
        }
        std::vector<std::pair<size_t, engine::BlendMode>> batches;
    } graphics;
    drawInto(graphics);
    // 6000 a second is 100 births a frame, so five frames are enough to fill the budget of 400,
    // and a life of 5 seconds lets none die before the draw.
    ParticleSystem* p = plainEmitter(400, 6000, 5);
    p->setBlendAdditive(true);
    scene->addChild(p);
    frames(5);
    director->drawScene();
    ASSERT_EQ(graphics.batches.size(), 1u);
    EXPECT_EQ(graphics.batches[0].first, 400u);
    EXPECT_EQ(graphics.batches[0].second, engine::BlendMode::ADDITIVE);
    EXPECT_TRUE(graphics.quads.empty()) << "no quad on its own";
}

// --- the particle file --------------------------------------------------------------------

std::string gzip(const std::string& data) {
    // Zeroed, so that zlib uses its own allocator.
    z_stream s{};
    // 15 is the largest window, and adding 16 asks for a gzip header and trailer in place of the
    // zlib ones.
    deflateInit2(&s, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    // The whole output must fit at once, because deflate() is called a single time with Z_FINISH.
    std::string out(deflateBound(&s, uLong(data.size())) + 32, '\0');
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    s.avail_in = uInt(data.size());
    s.next_out = reinterpret_cast<Bytef*>(out.data());
    s.avail_out = uInt(out.size());
    deflate(&s, Z_FINISH);
    // Cuts the buffer from its estimated size to the bytes really written.
    out.resize(s.total_out);
    deflateEnd(&s);
    return out;
}

std::string base64(const std::string& data) {
    static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < data.size(); i += 3) {
        // Three bytes make 24 bits, read out as four digits of 6 bits. The cast to uint8_t keeps a
        // byte over 127 from spreading its sign over the other bits.
        uint32_t v = uint8_t(data[i]) << 16;
        if (i + 1 < data.size()) v |= uint8_t(data[i + 1]) << 8;
        if (i + 2 < data.size()) v |= uint8_t(data[i + 2]);
        out += digits[(v >> 18) & 63];
        out += digits[(v >> 12) & 63];
        // Missing bytes of the last group become padding: the 5 bytes of "hello" give 7 digits and
        // one "=".
        out += i + 1 < data.size() ? digits[(v >> 6) & 63] : '=';
        out += i + 2 < data.size() ? digits[v & 63] : '=';
    }
    return out;
}

// Stands in for a PNG: the test's decoder knows it by these bytes.
const std::string kPicture = std::string("\x89PNG-test-picture-") + std::string(300, 'x');

// A good particle file; `extraKeys` come after its own, and a key given twice is read as the
// later one, so they can damage a setting.
std::string particleFile(const std::string& extraKeys, const std::string& imageData) {
    // The file names a texture that does not exist, so a picture can only come from the embedded
    // data. It gives no emission rate: 40 particles over a life of 0.8 seconds make 50 a second.
    // An empty imageData leaves the file without any texture.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
           "<key>maxParticles</key><real>40</real>"
           "<key>duration</key><real>0.5</real>"
           "<key>emitterType</key><real>0</real>"
           "<key>particleLifespan</key><real>0.8</real>"
           "<key>speed</key><real>120</real>"
           "<key>gravityx</key><real>0</real><key>gravityy</key><real>-50</real>"
           "<key>startParticleSize</key><real>16</real>"
           "<key>finishParticleSize</key><real>-1</real>"
           "<key>startColorRed</key><real>1</real><key>startColorAlpha</key><real>1</real>"
           "<key>blendFuncSource</key><integer>770</integer>"
           "<key>blendFuncDestination</key><integer>1</integer>"
           "<key>sourcePositionx</key><real>30</real><key>sourcePositiony</key><real>40</real>"
           "<key>textureFileName</key><string>nowhere-to-be-found.png</string>" +
           extraKeys + "<key>textureImageData</key><string>" + imageData +
           "</string></dict></plist>\n";
}

// Decodes only kPicture, into a 4 x 2 picture, and records what it was handed.
class DecodingGraphics : public coretest::RecordingGraphics {
  public:
    DecodingGraphics() : RecordingGraphics(1136, 640) {}
    bool decodeImage(const std::string& bytes, engine::Image& out) override {
        // Recorded before the check, so bytes that are refused count as well.
        decoded.push_back(bytes);
        if (bytes != kPicture) return false;
        out.width = 4;
        out.height = 2;
        // Four bytes a pixel, all 255: opaque white.
        out.rgba.assign(4 * 2 * 4, 255);
        return true;
    }
    std::vector<std::string> decoded;
};

TEST_F(Particles, FileWithAnEmbeddedTextureLoadsGzippedOrPlain) {
    struct Case {
        const char* name;
        std::string imageData;
    };
    const std::string packed = gzip(kPicture);
    // Breaks the digits up with newlines and spaces, which the reader has to skip; the second
    // position counts the characters already inserted by the first.
    const std::string spread = base64(packed).insert(20, "\n   ").insert(60, "\n   ");
    DecodingGraphics graphics;
    // The backend has to be in place before a system is made, since loading the file decodes its
    // picture.
    drawInto(graphics);
    for (const Case& c : {Case{"gzip", base64(packed)}, Case{"plain", base64(kPicture)},
                          Case{"gzip with line breaks", spread}}) {
        SCOPED_TRACE(c.name);
        graphics.decoded.clear();
        engine::RefPtr<ParticleSystem> p(
            ParticleSystem::createWithData(particleFile("", c.imageData), "test.plist"));
        ASSERT_TRUE(p);
        // Exactly one decode, and of the unpacked bytes: the gzip layer is gone before the backend
        // sees the data, and plain data passes through unchanged.
        ASSERT_EQ(graphics.decoded.size(), 1u);
        EXPECT_EQ(graphics.decoded[0], kPicture);
        ASSERT_NE(p->getTexture(), nullptr);
        EXPECT_EQ(p->getTexture()->getPixelsWide(), 4);
        EXPECT_EQ(p->getTotalParticles(), 40);
        EXPECT_FLOAT_EQ(p->getDuration(), 0.5f);
        EXPECT_FLOAT_EQ(p->getEmissionRate(), 50.0f) << "the budget over one life";
        EXPECT_TRUE(p->isBlendAdditive());
        EXPECT_EQ(p->getPosition(), engine::Vec2(30, 40));
        EXPECT_FLOAT_EQ(p->getConfig().gravity.y, -50);
        EXPECT_EQ(p->getConfig().endSize, ParticleConfig::SAME_AS_START);
        // The next case decodes afresh; nothing of this one outlives the graphics.
        p = engine::RefPtr<ParticleSystem>();
        // The pool can still hold the system after the reference is dropped, so it is drained
        // before the cache is emptied.
        engine::AutoreleasePool::instance().drain();
        engine::TextureCache::getInstance().removeAll();
    }
}

TEST_F(Particles, DamagedFileLogsAndMakesNoSystem) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* logged;
    };
    const std::string packed = gzip(kPicture);
    std::string corrupt = packed;
    // XOR with a value other than 0 always changes the byte. The length stays right, so the fault
    // has to be found while inflating or by the checksum in the gzip trailer.
    corrupt[packed.size() / 2] ^= 0x5a;
    corrupt[packed.size() / 2 + 1] ^= 0x33;
    // The cases with a bad number also have no texture, yet expect the number to be named: the
    // settings are checked before the picture, and loading stops at the first fault.
    const Case cases[] = {
        {"bad XML", "<plist><dict><key>maxParticles</key><real>4", "test.plist"},
        {"not a dict", "<plist><array><real>1</real></array></plist>", "not a dict"},
        {"empty", "", "test.plist"},
        {"bad base64", particleFile("", "@@not*base64@@"), "not base64"},
        {"gzip cut short", particleFile("", base64(packed.substr(0, packed.size() / 2))),
         "does not inflate"},
        {"gzip damaged", particleFile("", base64(corrupt)), "does not inflate"},
        {"no picture inside", particleFile("", base64(gzip("not a picture at all"))),
         "not a picture"},
        {"no texture at all", particleFile("", ""), "no texture"},
        {"negative budget", particleFile("<key>maxParticles</key><real>-3</real>", ""),
         "maxParticles"},
        {"huge budget", particleFile("<key>maxParticles</key><real>1e9</real>", ""),
         "maxParticles"},
        {"non-finite speed", particleFile("<key>speed</key><string>nan</string>", ""), "speed"},
    };
    DecodingGraphics graphics;
    drawInto(graphics);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each case, so that lines logged by an earlier one are not counted.
        enginetest::LogCapture log;
        ParticleSystem* p = ParticleSystem::createWithData(c.bytes, "test.plist");
        EXPECT_EQ(p, nullptr);
        EXPECT_EQ(log.count({"particles", c.logged}), 1) << "one line naming the fault";
    }
}

TEST_F(Particles, Base64AndInflateRefuseWhatTheyCannotRead) {
    std::string out;
    EXPECT_TRUE(engine::decodeBase64("aGVsbG8=", out));
    EXPECT_EQ(out, "hello");
    // Seven digits hold 42 bits: five whole bytes and 2 bits left over.
    EXPECT_TRUE(engine::decodeBase64("aGVsbG8", out)) << "padding may be left off";
    EXPECT_EQ(out, "hello");
    EXPECT_FALSE(engine::decodeBase64("aGVsb=G8", out)) << "a digit after padding";
    EXPECT_FALSE(engine::decodeBase64("a", out)) << "one digit is no byte";
    EXPECT_TRUE(engine::inflateBytes(gzip(kPicture), out, 1 << 20));
    EXPECT_EQ(out, kPicture);
    // The limit applies to the unpacked size: the picture is 318 bytes, however small its gzip
    // form is.
    EXPECT_FALSE(engine::inflateBytes(gzip(kPicture), out, 100)) << "larger than the limit";
    // Just the two bytes that open a gzip stream: a header cut short is refused, not taken for
    // empty data.
    EXPECT_FALSE(engine::inflateBytes(std::string("\x1f\x8b", 2), out, 1 << 20));
}

}  // namespace
