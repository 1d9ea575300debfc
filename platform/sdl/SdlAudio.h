// The engine's audio backend on SDL_mixer: one music track that the next playMusic replaces,
// and effects decoded into memory at the mixer's output format. SDL_mixer cannot change the
// pitch of a chunk, so an effect played at another pitch is resampled once, as if it had been
// recorded at rate x pitch, and kept per effect and pitch step (1/100).
#pragma once

#include <map>
#include <string>

#include "engine/Backend.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace platform {

class SdlAudio : public engine::AudioBackend {
  public:
    enum class Driver {
        Device,  // the machine's sound output (SDL's choice, or SDL_AUDIODRIVER)
        Dummy,   // SDL's "dummy" driver: mixes in time, plays nothing
        Disk,    // SDL's "disk" driver: writes the mix to `diskFile`
    };
    // Starts SDL's audio and the mixer; false (after a log line) when the driver cannot open.
    bool init(Driver driver, const std::string& diskFile = std::string());
    ~SdlAudio() override;

    uint32_t loadEffect(const std::string& path) override;
    void unloadEffect(uint32_t effect) override;
    int playEffect(uint32_t effect, float pitch, float pan, float gain, bool loop) override;
    void stopEffect(int channel) override;
    void stopAllEffects() override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    const engine::Pcm* effectPcm(uint32_t effect, float pitch) override;
    bool playMusic(const std::string& path, bool loop) override;
    void stopMusic() override;
    void pauseMusic() override;
    void resumeMusic() override;
    bool isMusicPlaying() const override;

    int outputRate() const { return rate_; }
    // The pitch step an effect is cached at: pitch x 100, rounded, within 1..800.
    static int pitchStep(float pitch);

  private:
    struct Variant {
        engine::Pcm pcm;
        Mix_Chunk* chunk = nullptr;  // plays pcm.samples in place
    };
    struct Effect {
        std::string path;
        Mix_Chunk* decoded = nullptr;  // owned by the mixer's allocator
        std::map<int, Variant> byStep;
    };
    Variant* variant(Effect& effect, int step);
    void freeEffect(Effect& effect);

    bool open_ = false;
    int rate_ = 0;
    int channels_ = 0;
    std::map<uint32_t, Effect> effects_;
    uint32_t nextId_ = 1;
    Mix_Music* music_ = nullptr;
};

}  // namespace platform
