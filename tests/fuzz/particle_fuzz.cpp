// The particle file reader on any bytes, then an emitter made from what it read, run for a
// second and a half of frames: no crash, a failure always says why, what loads is within the
// ranges the reader promises, and the emitter keeps to its budget with finite particles.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "engine/Backend.h"
#include "engine/FileUtils.h"
#include "engine/ParticleFile.h"
#include "engine/ParticleSystem.h"
#include "engine/Ref.h"

namespace {

bool finite(float v) {
    return std::isfinite(v);
}

bool finiteParticle(const engine::Particle& p) {
    return finite(p.pos.x) && finite(p.pos.y) && finite(p.size) && finite(p.rotation) &&
           finite(p.color.r) && finite(p.color.g) && finite(p.color.b) && finite(p.color.a) &&
           finite(p.timeToLive);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    // No graphics: the texture is never decoded, so the run is the reader's and the emitter's.
    engine::setBackend(engine::Backend{});
    engine::FileUtils::getInstance().setResourceRoots({fuzz::scratchDir()});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::ParticleConfig config;
    std::string error;
    const bool parsed = engine::parseParticleFile(data, size, config, error);
    FUZZ_CHECK(parsed == error.empty(), "a failed read gives no reason, or a good one gives one");
    if (!parsed) return 0;
    FUZZ_CHECK(config.maxParticles >= 0 && config.maxParticles <= 10000,
               "a particle budget out of range was kept");
    FUZZ_CHECK(finite(config.life) && finite(config.emissionRate) && config.emissionRate >= 0,
               "a lifespan or an emission rate that is not finite was kept");

    const std::string bytes(reinterpret_cast<const char*>(data), size);
    engine::RefPtr<engine::ParticleSystem> system(
        engine::ParticleSystem::createWithData(bytes, "fuzz.plist"));
    FUZZ_CHECK(system, "a file that reads made no emitter");
    system->setRandomSeed(size);
    for (int frame = 0; frame < 90; ++frame) {
        system->update(1.0f / 60.0f);
        FUZZ_CHECK(system->getParticleCount() <= system->getTotalParticles(),
                   "more live particles than the budget");
    }
    for (const engine::Particle& p : system->getParticles())
        FUZZ_CHECK(finiteParticle(p), "a live particle with a number that is not finite");
    engine::AutoreleasePool::instance().drain();
    return 0;
}
