// Sound effects and music. Every play goes through these helpers, which honour the two
// switches: effects are silent while sound is off; a track change is silent while music is
// off, but stopping the track always works.
#include "GameManager.h"
#include "engine/Audio.h"

namespace {

// Preloaded once, in this order, when the game manager loads.
const char* const kEffects[] = {
    "hitand4.mp3",   "wickethit.mp3", "cheer.mp3",  "btn_click.mp3",     "out.mp3",       "six.mp3",
    "highscore.mp3", "hingehit.mp3",  "pickup.mp3", "surprisebreak.mp3", "bombblast.mp3",
};

}  // namespace

void GameManager::SetupSounds() {
    auto& audio = engine::AudioEngine::getInstance();
    for (const char* file : kEffects) audio.preloadEffect(file);
}

void GameManager::playMusic(const char* file) {
    if (!musicOn) return;
    engine::AudioEngine::getInstance().playBackgroundMusic(file, true);
}

void GameManager::stopMusic() {
    engine::AudioEngine::getInstance().stopBackgroundMusic();
}

void GameManager::playSoundEffect(const char* file) {
    playSoundEffect(file, 1.0f, 1.0f);
}

void GameManager::playSoundEffect(const char* file, float pitch, float gain) {
    if (!soundOn) return;
    engine::AudioEngine::getInstance().playEffect(file, false, pitch, 0.0f, gain);
}
