// The audio player: one looping background track at a time and preloaded effects with pitch,
// pan and gain. It also keeps what it played since the last take (for dumps and tests).
// A missing file logs one line and stays silent. Without an audio backend nothing is heard
// but the record and the music state are kept all the same, so headless runs see the same
// sounds as the window.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace engine {

class AudioEngine {
  public:
    static AudioEngine& getInstance();
    // Decodes an effect now so that playing it costs nothing later.
    void preloadEffect(const std::string& file);
    // Plays an effect once; returns a channel, -1 when nothing plays (no audio, missing file).
    // The play is recorded either way.
    int playEffect(const std::string& file, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                   float gain = 1.0f);
    // Starts a track, replacing the current one.
    void playBackgroundMusic(const std::string& file, bool loop = true);
    // Stops the track (its data stays loaded).
    void stopBackgroundMusic();
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    // False while the track is paused or the audio is held by pauseAll.
    bool isBackgroundMusicPlaying() const;
    // The application is away: the track and every effect hold where they are; effects asked
    // for meanwhile are recorded but not heard, and a track started meanwhile waits.
    // resumeAll lets go on what was playing (a track the game paused stays paused).
    void pauseAll();
    void resumeAll();
    bool isPausedAll() const { return pausedAll_; }
    // The track playing (file name), if any.
    std::optional<std::string> currentMusic() const { return music_; }

    struct PlayedEffect {
        std::string file;
        float pitch, pan, gain;
    };
    // The effects played since the last call, in order; clears the record.
    std::vector<PlayedEffect> takePlayedEffects();
    // The preload order so far.
    const std::vector<std::string>& preloaded() const { return preloadOrder_; }
    // The effects and tracks asked for since the last reset that were missing or could not be
    // decoded or started, sorted by file name.
    std::vector<std::string> missingFiles() const {
        return {reportedMissing_.begin(), reportedMissing_.end()};
    }
    // Forgets everything (tests).
    void reset();

  private:
    uint32_t effectId(const std::string& file);
    // The file's full path, or "" after one log line naming it.
    std::string find(const std::string& file);
    std::map<std::string, uint32_t> effects_;
    std::vector<std::string> preloadOrder_;
    std::vector<PlayedEffect> played_;
    std::optional<std::string> music_;
    bool paused_ = false;
    bool pausedAll_ = false;
    bool musicStarted_ = false;  // the backend accepted the current track
    std::set<std::string> reportedMissing_;
};

}  // namespace engine
