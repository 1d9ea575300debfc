/*
 * Turns requests by file name into calls on the installed audio backend and keeps its own record
 * of what was asked for. An effect goes from name to path to a cached backend id, while music is
 * opened by path on each start. Two pause flags, one for the track and one for everything,
 * together decide whether music may sound. The backend is fetched at each use and may be null, so
 * this state advances without one.
 */
#include "engine/Audio.h"

#include "engine/Backend.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace engine {

AudioEngine& AudioEngine::getInstance() {
    static AudioEngine instance;
    return instance;
}

std::string AudioEngine::find(const std::string& file) {
    std::string path = FileUtils::getInstance().fullPathForFilename(file);
    // insert().second is true only for a name not yet in the set, so one file logs once however
    // often it is asked for.
    if (path.empty() && reportedMissing_.insert(file).second)
        log("AudioEngine: cannot find the sound %s", file.c_str());
    return path;
}

uint32_t AudioEngine::effectId(const std::string& file) {
    auto it = effects_.find(file);
    if (it != effects_.end()) return it->second;
    std::string path = find(file);
    AudioBackend* audio = backend().audio;
    // Neither case is cached: a later call searches again, and can load once the file or a backend
    // is there.
    if (path.empty() || !audio) return 0;
    uint32_t id = audio->loadEffect(path);
    if (id == 0 && reportedMissing_.insert(file).second)
        log("AudioEngine: cannot decode the sound %s", path.c_str());
    // Failures are kept too, so that a broken file is not decoded again on every play.
    effects_[file] = id;
    return id;
}

void AudioEngine::preloadEffect(const std::string& file) {
    bool known = false;
    for (const std::string& f : preloadOrder_) known = known || f == file;
    if (!known) preloadOrder_.push_back(file);
    // Runs for a known name too, so a preload made before a backend existed can still load.
    effectId(file);
}

int AudioEngine::playEffect(const std::string& file, bool loop, float pitch, float pan,
                            float gain) {
    played_.push_back(PlayedEffect{file, pitch, pan, gain});
    // Looked up before the pause check, so an effect asked for during pauseAll is still decoded
    // and a missing one still reported.
    uint32_t id = effectId(file);
    AudioBackend* audio = backend().audio;
    if (!audio || id == 0 || pausedAll_) return -1;
    return audio->playEffect(id, pitch, pan, gain, loop);
}

void AudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    music_ = file;
    paused_ = false;
    musicStarted_ = false;
    std::string path = find(file);
    AudioBackend* audio = backend().audio;
    if (!audio || path.empty()) return;
    musicStarted_ = audio->playMusic(path, loop);
    if (!musicStarted_ && reportedMissing_.insert(file).second)
        log("AudioEngine: cannot play the music %s", path.c_str());
    // The track is opened and then held at once, so that resumeAll has something to resume.
    if (musicStarted_ && pausedAll_) audio->pauseMusic();
}

void AudioEngine::stopBackgroundMusic() {
    music_.reset();
    paused_ = false;
    musicStarted_ = false;
    if (AudioBackend* audio = backend().audio) audio->stopMusic();
}

void AudioEngine::pauseBackgroundMusic() {
    if (!music_) return;
    paused_ = true;
    if (AudioBackend* audio = backend().audio) audio->pauseMusic();
}

void AudioEngine::resumeBackgroundMusic() {
    if (!music_) return;
    // Cleared even while everything is held, because resumeAll reads this flag to decide whether
    // the track goes on.
    paused_ = false;
    if (pausedAll_) return;  // resumeAll starts it
    if (AudioBackend* audio = backend().audio) audio->resumeMusic();
}

void AudioEngine::pauseAll() {
    if (pausedAll_) return;
    pausedAll_ = true;
    if (AudioBackend* audio = backend().audio) {
        audio->pauseAllEffects();
        if (music_) audio->pauseMusic();
    }
}

void AudioEngine::resumeAll() {
    if (!pausedAll_) return;
    pausedAll_ = false;
    if (AudioBackend* audio = backend().audio) {
        audio->resumeAllEffects();
        if (music_ && !paused_) audio->resumeMusic();
    }
}

bool AudioEngine::isBackgroundMusicPlaying() const {
    if (!music_ || paused_ || pausedAll_) return false;
    AudioBackend* audio = backend().audio;
    // Without a backend (or a track it could open) the request stands for the sound.
    if (!audio || !musicStarted_) return true;
    return audio->isMusicPlaying();
}

std::vector<AudioEngine::PlayedEffect> AudioEngine::takePlayedEffects() {
    std::vector<PlayedEffect> out;
    out.swap(played_);
    return out;
}

void AudioEngine::reset() {
    if (AudioBackend* audio = backend().audio) {
        audio->stopAllEffects();
        if (music_) audio->stopMusic();
        // Ids must be unloaded before the map is cleared; a 0 marks a failed decode and has
        // nothing to free.
        for (const auto& [file, id] : effects_)
            if (id) audio->unloadEffect(id);
    }
    effects_.clear();
    preloadOrder_.clear();
    played_.clear();
    music_.reset();
    paused_ = false;
    pausedAll_ = false;
    musicStarted_ = false;
    reportedMissing_.clear();
}

}  // namespace engine
