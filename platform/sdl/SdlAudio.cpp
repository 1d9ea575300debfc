/*
 * Plays effects and one music track through SDL_mixer functions looked up at run time. init
 * selects the SDL driver, loads the function table into M and opens the mixer in one fixed 16-bit
 * format; open_ then lets the other methods use M. An effect is decoded once under a numeric id,
 * and both playEffect and effectPcm draw on the same per-pitch variants. A mixer channel reads
 * sample memory owned by the effect, so channels are halted before that memory goes.
 */
#include "platform/sdl/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/Log.h"

namespace platform {

namespace {

// SDL_mixer, and the twenty-odd decoder and sound-server libraries it pulls in, are loaded only
// when audio starts: a headless run, which never plays a sound, does not pay for them.
#define CREASE_MIXER_FUNCTIONS(X) \
    X(Mix_AllocateChannels)       \
    X(Mix_CloseAudio)             \
    X(Mix_FreeChunk)              \
    X(Mix_FreeMusic)              \
    X(Mix_GetChunk)               \
    X(Mix_GroupAvailable)         \
    X(Mix_GroupOldest)            \
    X(Mix_HaltChannel)            \
    X(Mix_HaltMusic)              \
    X(Mix_Init)                   \
    X(Mix_LoadMUS)                \
    X(Mix_LoadWAV)                \
    X(Mix_OpenAudioDevice)        \
    X(Mix_Pause)                  \
    X(Mix_PauseMusic)             \
    X(Mix_PausedMusic)            \
    X(Mix_PlayChannel)            \
    X(Mix_PlayMusic)              \
    X(Mix_Playing)                \
    X(Mix_PlayingMusic)           \
    X(Mix_QuickLoad_RAW)          \
    X(Mix_Quit)                   \
    X(Mix_Resume)                 \
    X(Mix_ResumeMusic)            \
    X(Mix_SetPanning)             \
    X(Mix_Volume)

// One pointer per listed function, typed from SDL_mixer's own header. decltype does not evaluate
// its operand, so naming the functions here creates no link-time need for the library.
struct Mixer {
#define CREASE_MIXER_DECLARE(name) decltype(&::name) name = nullptr;
    CREASE_MIXER_FUNCTIONS(CREASE_MIXER_DECLARE)
#undef CREASE_MIXER_DECLARE
};

// The mixer's functions, loaded on the first call; null (after one log line) when the library
// or one of its functions is missing.
const Mixer* loadMixer() {
    // The static runs the loader once and keeps its result, a failure included, so later calls
    // neither retry nor log again.
    static const Mixer* loaded = []() -> const Mixer* {
        void* library = SDL_LoadObject(CREASE_SDL_MIXER_LIBRARY);
        if (!library) {
            engine::log("audio: cannot load %s: %s", CREASE_SDL_MIXER_LIBRARY, SDL_GetError());
            return nullptr;
        }
        auto* m = new Mixer();
        bool complete = true;
#define CREASE_MIXER_LOAD(name)                                                      \
    m->name = reinterpret_cast<decltype(m->name)>(SDL_LoadFunction(library, #name)); \
    complete = complete && m->name != nullptr;
        // Looks each function up by its own name; a single missing one clears `complete`, and the
        // whole table is then given up.
        CREASE_MIXER_FUNCTIONS(CREASE_MIXER_LOAD)
#undef CREASE_MIXER_LOAD
        if (!complete) {
            engine::log("audio: %s lacks a function: %s", CREASE_SDL_MIXER_LIBRARY, SDL_GetError());
            delete m;
            SDL_UnloadObject(library);
            return nullptr;
        }
        // The table and the library stay loaded until the process ends, because M and later
        // SdlAudio objects keep using them.
        return m;
    }();
    return loaded;
}

// Set by the first SdlAudio::init that finds the mixer; every call below runs only once a
// mixer is open.
const Mixer* M = nullptr;

constexpr int kRate = 44100;
constexpr int kChannels = 2;
constexpr int kBufferFrames = 1024;
// Sounds that can play at once; when all 16 are busy, playEffect takes over the one started
// longest ago.
constexpr int kMixChannels = 16;

}  // namespace

// The driver hint has to be set before SDL_InitSubSystem, which is where SDL picks its audio
// driver. Each failure undoes the steps already taken and leaves open_ false, so the other methods
// do nothing and the destructor has nothing to close.
bool SdlAudio::init(Driver driver, const std::string& diskFile) {
    switch (driver) {
        case Driver::Device:
            // Drops a driver forced by an earlier init, so that the environment or SDL's own
            // choice counts again.
            SDL_ResetHint(SDL_HINT_AUDIODRIVER);
            break;
        case Driver::Dummy:
            SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
            break;
        case Driver::Disk:
            SDL_SetHint(SDL_HINT_AUDIODRIVER, "disk");
            if (!diskFile.empty()) SDL_setenv("SDL_DISKAUDIOFILE", diskFile.c_str(), 1);
            break;
    }
    M = loadMixer();
    if (!M) return false;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        engine::log("audio: SDL audio does not start: %s", SDL_GetError());
        return false;
    }
    const int wanted = MIX_INIT_OGG | MIX_INIT_MP3;
    const int got = M->Mix_Init(wanted);
    // A missing decoder is only logged: the mixer can still play the formats it does have.
    if ((got & wanted) != wanted)
        engine::log("audio: some decoders are missing: %s", SDL_GetError());
    // No changes allowed: SDL converts to exactly this format, which is what effectPcm promises.
    if (M->Mix_OpenAudioDevice(kRate, AUDIO_S16SYS, kChannels, kBufferFrames, nullptr, 0) != 0) {
        engine::log("audio: the mixer does not open: %s", SDL_GetError());
        M->Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    M->Mix_AllocateChannels(kMixChannels);
    // variant() resamples to these values and labels its PCM with them, so they must match the
    // format the device was opened with.
    rate_ = kRate;
    channels_ = kChannels;
    open_ = true;
    engine::log("audio: driver %s, %d Hz", SDL_GetCurrentAudioDriver(), rate_);
    return true;
}

// Goes in the reverse order of init: playback stops, then music and effects are freed while the
// mixer is still open, since freeEffect asks it about its channels.
SdlAudio::~SdlAudio() {
    if (!open_) return;
    M->Mix_HaltChannel(-1);
    M->Mix_HaltMusic();
    if (music_) M->Mix_FreeMusic(music_);
    for (auto& e : effects_) freeEffect(e.second);
    effects_.clear();
    M->Mix_CloseAudio();
    M->Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int SdlAudio::pitchStep(float pitch) {
    // Written as a negation so that NaN, like zero and negative pitches, falls back to normal
    // pitch.
    if (!(pitch > 0)) return 100;
    // 1.256 becomes step 126; 0.001 rounds to 0 and is raised to 1; 20 is held at 800.
    return std::clamp(int(std::lround(pitch * 100)), 1, 800);
}

// The mixer must be open because Mix_LoadWAV converts to its output format, which variant() relies
// on when it reads the chunk as 16-bit samples. Ids start at 1, leaving 0 to mean failure.
uint32_t SdlAudio::loadEffect(const std::string& path) {
    if (!open_) return 0;
    Mix_Chunk* chunk = M->Mix_LoadWAV(path.c_str());
    if (!chunk) {
        engine::log("audio: cannot decode %s: %s", path.c_str(), SDL_GetError());
        return 0;
    }
    uint32_t id = nextId_++;
    Effect& e = effects_[id];
    e.path = path;
    e.decoded = chunk;
    return id;
}

void SdlAudio::freeEffect(Effect& effect) {
    // A channel still playing one of these chunks would read freed memory.
    for (int ch = 0; ch < M->Mix_AllocateChannels(-1); ++ch) {
        Mix_Chunk* playing = M->Mix_GetChunk(ch);
        if (!playing || !M->Mix_Playing(ch)) continue;
        bool ours = playing == effect.decoded;
        for (auto& v : effect.byStep) ours = ours || playing == v.second.chunk;
        if (ours) M->Mix_HaltChannel(ch);
    }
    for (auto& v : effect.byStep) {
        // The step 100 variant borrows the decoded chunk, which is freed once below; freeing it
        // here too would be a double free.
        if (v.second.chunk != effect.decoded) M->Mix_FreeChunk(v.second.chunk);
    }
    // The resampled chunks only point into these sample vectors, so the vectors go after the
    // chunks.
    effect.byStep.clear();
    M->Mix_FreeChunk(effect.decoded);
    effect.decoded = nullptr;
}

void SdlAudio::unloadEffect(uint32_t effect) {
    auto it = effects_.find(effect);
    if (it == effects_.end()) return;
    freeEffect(it->second);
    effects_.erase(it);
}

// Returns the cached variant of a step or builds it. Map entries do not move, so the pointer holds
// until the effect is freed; null means that resampling could not start.
SdlAudio::Variant* SdlAudio::variant(Effect& effect, int step) {
    auto it = effect.byStep.find(step);
    if (it != effect.byStep.end()) return &it->second;
    Variant v;
    v.pcm.rate = rate_;
    v.pcm.channels = channels_;
    const auto* in = reinterpret_cast<const int16_t*>(effect.decoded->abuf);
    const size_t inSamples = effect.decoded->alen / sizeof(int16_t);
    // Normal pitch needs no resampling: the samples are copied for effectPcm, while playback
    // shares the decoded chunk.
    if (step == 100) {
        v.pcm.samples.assign(in, in + inSamples);
        v.chunk = effect.decoded;
    } else {
        // Played back at the output rate, samples taken as if recorded at rate x pitch come
        // out pitch times higher and 1/pitch times as long.
        const int sourceRate = int(std::lround(double(rate_) * step / 100.0));
        // At step 200 the samples are declared to be 88200 Hz and converted to 44100 Hz, which
        // halves their number.
        SDL_AudioStream* stream = SDL_NewAudioStream(AUDIO_S16SYS, Uint8(channels_), sourceRate,
                                                     AUDIO_S16SYS, Uint8(channels_), rate_);
        if (!stream) {
            engine::log("audio: cannot resample %s: %s", effect.path.c_str(), SDL_GetError());
            return nullptr;
        }
        // The stream's flush drops the last few hundred frames that sit in its resampling
        // filter, so silence goes in after the effect and the result is cut to its length.
        const size_t inFrames = inSamples / size_t(channels_);
        // 44100 frames become 22050 at step 200 and 88200 at step 50.
        const size_t outFrames = inFrames * 100 / size_t(step);
        // The padding grows with the step so that over 4096 frames of it remain after conversion:
        // step 200 adds 12288 frames, which come out as 6144.
        const std::vector<int16_t> silence(size_t(4096 + 4096 * step / 100) * channels_, 0);
        SDL_AudioStreamPut(stream, effect.decoded->abuf, int(effect.decoded->alen));
        SDL_AudioStreamPut(stream, silence.data(), int(silence.size() * sizeof(int16_t)));
        SDL_AudioStreamFlush(stream);
        const int bytes = SDL_AudioStreamAvailable(stream);
        v.pcm.samples.resize(size_t(bytes) / sizeof(int16_t));
        const int got = SDL_AudioStreamGet(stream, v.pcm.samples.data(), bytes);
        SDL_FreeAudioStream(stream);
        // A failed read returns a negative count, which is taken as no frames.
        const size_t gotFrames = size_t(std::max(got, 0)) / sizeof(int16_t) / size_t(channels_);
        v.pcm.samples.resize(std::min(gotFrames, outFrames) * size_t(channels_));
    }
    auto& stored = effect.byStep[step] = std::move(v);
    // The chunk is made last, once the samples have their final size and place, because it plays
    // that buffer without copying it. Resizing the vector later could leave the mixer reading
    // freed memory.
    if (!stored.chunk) {
        // An effect too short to leave a frame gets one silent frame, so the chunk has something
        // to point at.
        if (stored.pcm.samples.empty()) stored.pcm.samples.assign(size_t(channels_), 0);
        stored.chunk = M->Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(stored.pcm.samples.data()),
                                            Uint32(stored.pcm.samples.size() * sizeof(int16_t)));
    }
    return &stored;
}

// Gives the samples playEffect would use at this pitch, before volume and panning. They belong to
// the effect and vanish with unloadEffect.
const engine::Pcm* SdlAudio::effectPcm(uint32_t effect, float pitch) {
    auto it = effects_.find(effect);
    if (it == effects_.end()) return nullptr;
    Variant* v = variant(it->second, pitchStep(pitch));
    return v ? &v->pcm : nullptr;
}

// Returns the mixer channel, to be handed to stopEffect, or -1 when nothing was started. An id
// that is unknown or already unloaded is simply not played.
int SdlAudio::playEffect(uint32_t effect, float pitch, float pan, float gain, bool loop) {
    auto it = effects_.find(effect);
    if (it == effects_.end()) return -1;
    const int step = pitchStep(pitch);
    Mix_Chunk* chunk = it->second.decoded;
    if (step != 100) {
        Variant* v = variant(it->second, step);
        if (!v || !v->chunk) return -1;
        chunk = v->chunk;
    }
    // Volume and panning are set on the channel before it starts, so no sample of this play
    // comes out with the settings of the previous one.
    int channel = M->Mix_GroupAvailable(-1);
    if (channel < 0) {
        // No free channel: the longest-playing sound gives way to the new one.
        channel = M->Mix_GroupOldest(-1);
        if (channel < 0) return -1;
        M->Mix_HaltChannel(channel);
    }
    // A gain that is not finite plays at full volume, and such a pan plays in the centre.
    const float g = std::isfinite(gain) ? std::clamp(gain, 0.0f, 1.0f) : 1.0f;
    M->Mix_Volume(channel, int(std::lround(g * MIX_MAX_VOLUME)));
    const float p = std::isfinite(pan) ? std::clamp(pan, -1.0f, 1.0f) : 0.0f;
    // Panning only lowers the far side: pan 0 gives 255 and 255, pan 0.5 gives 128 left and 255
    // right.
    const Uint8 left = Uint8(std::lround(255 * std::min(1.0f, 1.0f - p)));
    const Uint8 right = Uint8(std::lround(255 * std::min(1.0f, 1.0f + p)));
    M->Mix_SetPanning(channel, left, right);
    // The last argument counts repeats after the first play: 0 plays once, -1 loops without end.
    return M->Mix_PlayChannel(channel, chunk, loop ? -1 : 0);
}

void SdlAudio::stopEffect(int channel) {
    // SDL_mixer takes -1 as all channels, so passing on the -1 of a failed playEffect would
    // silence everything.
    if (open_ && channel >= 0) M->Mix_HaltChannel(channel);
}

void SdlAudio::stopAllEffects() {
    if (open_) M->Mix_HaltChannel(-1);
}

void SdlAudio::pauseAllEffects() {
    if (open_) M->Mix_Pause(-1);
}

void SdlAudio::resumeAllEffects() {
    if (open_) M->Mix_Resume(-1);
}

bool SdlAudio::playMusic(const std::string& path, bool loop) {
    if (!open_) return false;
    // The new track is opened before the old one is stopped, so a file that cannot be opened
    // leaves the current music playing.
    Mix_Music* next = M->Mix_LoadMUS(path.c_str());
    if (!next) {
        engine::log("audio: cannot open music %s: %s", path.c_str(), SDL_GetError());
        return false;
    }
    M->Mix_HaltMusic();
    if (music_) M->Mix_FreeMusic(music_);
    music_ = next;
    // Unlike the repeat count of effects, this counts plays: 1 is once, -1 is endless.
    if (M->Mix_PlayMusic(music_, loop ? -1 : 1) != 0) {
        engine::log("audio: cannot play music %s: %s", path.c_str(), SDL_GetError());
        return false;
    }
    return true;
}

void SdlAudio::stopMusic() {
    // The track stays loaded in music_ until the next playMusic or the destructor frees it.
    if (open_) M->Mix_HaltMusic();
}

void SdlAudio::pauseMusic() {
    if (open_) M->Mix_PauseMusic();
}

void SdlAudio::resumeMusic() {
    if (open_) M->Mix_ResumeMusic();
}

bool SdlAudio::isMusicPlaying() const {
    // SDL_mixer reports paused music as playing, so the pause is checked separately. open_ comes
    // first because M may be null without it.
    return open_ && M->Mix_PlayingMusic() && !M->Mix_PausedMusic();
}

}  // namespace platform
