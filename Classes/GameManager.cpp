// The game manager's load at start and its typed settings wrappers. The hand-over to the play
// scene lives with that scene (GameLayer.cpp): nothing here includes the scene.
// Every value is written through to the settings store as it changes, so a killed process
// loses nothing. The store answers the default for a value of another type or one it cannot
// read (and logs it once); nothing else is corrected here.
#include "GameManager.h"

#include <cstdio>

#include "engine/Director.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/SettingsStore.h"

GameManager* GameManager::_sharedContext = nullptr;

namespace {

engine::SettingsStore& store() {
    return engine::SettingsStore::getInstance();
}

}  // namespace

GameManager* GameManager::GetGM() {
    if (_sharedContext) return _sharedContext;
    // The manager lives as long as the engine does. The engine's shutdown ends it, and with it
    // the rest of the game's process-wide state, so that the next start loads afresh.
    engine::atShutdown([] { destroyInstance(); });
    _sharedContext = new GameManager();
    _sharedContext->init();
    return _sharedContext;
}

void GameManager::destroyInstance() {
    delete _sharedContext;
    _sharedContext = nullptr;
}

bool GameManager::init() {
    engine::log("Game Manager Init");
    loadGameData();
    if (firstTimeDone) {
        soundOn = readSetting(settings::SOUND_ON);
        musicOn = readSetting(settings::MUSIC_ON);
        saveMeCount = readSetting(settings::SAVE_ME_COUNT);
        fuelLossForTry = readSetting(settings::FUEL_LOSS_FOR_TRY);
        fuelRefillPerVid = readSetting(settings::FUEL_REFILL_PER_VID);
        fuelRefillPerInapp = readSetting(settings::FUEL_REFILL_PER_INAPP);
        fuelRefillInappAmount = readSetting(settings::FUEL_REFILL_INAPP_AMOUNT);
        fuelTime = readSetting(settings::FUEL_TIME);
        currentFuel = readSetting(settings::CURRENT_FUEL);
        const double now = GetSystemTimeinMins();
        keepEnergyValuesInRange(now);
        helpShownToday = readSetting(settings::HELP_SHOWN) != 0;
        loadLeaderboard();
        // The time spent closed turns into energy, one point a whole minute.
        const double elapsed = now - fuelTime;
        if (elapsed > 0) {
            currentFuel += elapsed;
            if (currentFuel > 100) currentFuel = 100;
            if (currentFuel < 0) currentFuel = 0;
            fuelTime = now;
            setGameDataDouble(settings::CURRENT_FUEL.name, currentFuel);
            setGameDataDouble(settings::FUEL_TIME.name, fuelTime);
        }
    } else {
        firstTimeDone = true;
        setGameDataBOOL(settings::FIRST_TIME.name, true);
        soundOn = true;
        musicOn = true;
        // The very first run is generous with rewards; later runs use the stored values.
        currentFuel = 100.0;
        fuelRefillPerVid = 20;
        fuelRefillPerInapp = 100;
        saveMeCount = 2;
        fuelRefillInappAmount = 10;
        loadLeaderboard();
        fuelTime = GetSystemTimeinMins();
        store().setDoubleForKey(settings::CURRENT_FUEL.name, 100.0);
        store().setDoubleForKey(settings::FUEL_TIME.name, fuelTime);
        store().setIntegerForKey(settings::HELP_SHOWN.name, 0);
        store().flush();
        helpShownToday = false;
        setGameDataBOOL(settings::SOUND_ON.name, true);
        setGameDataBOOL(settings::MUSIC_ON.name, true);
    }
    engine::log("gamemanager : now for sounds ");
    SetupSounds();
    engine::log("gamemanager : sounds loaded");
    visibleSize = engine::Director::getInstance()->getVisibleSize();
    for (int i = 0; i < ACHIEVEMENT_COUNT; ++i)
        achievementUnlocked[i] = getGameDataBOOL(settings::achievementKey(i).c_str());
    engine::log("gamemanager : init complete");
    return true;
}

void GameManager::loadLeaderboard() {
    players.clear();
    for (int i = 0; i < LEADERBOARD_SIZE; ++i) players.push_back(storedEntry(i));
}

std::string GameManager::getGameDataString(const char* key) {
    return store().getStringForKey(key, "");
}

int GameManager::getGameDataInt(const char* key) {
    return store().getIntegerForKey(key, 0);
}

bool GameManager::readSetting(BoolKey key) {
    return store().getBoolForKey(key.name, key.fallback);
}

int GameManager::readSetting(IntKey key) {
    return store().getIntegerForKey(key.name, key.fallback);
}

double GameManager::readSetting(DoubleKey key) {
    return store().getDoubleForKey(key.name, key.fallback);
}

std::string GameManager::readSetting(StringKey key) {
    return store().getStringForKey(key.name, key.fallback);
}

bool GameManager::getGameDataBOOL(const char* key) {
    return store().getBoolForKey(key, false);
}

void GameManager::setGameDataString(const char* key, std::string value) {
    store().setStringForKey(key, value);
    store().flush();
}

void GameManager::setGameDataInt(const char* key, int value) {
    store().setIntegerForKey(key, value);
    store().flush();
}

void GameManager::setGameDataBOOL(const char* key, bool value) {
    store().setBoolForKey(key, value);
    store().flush();
}

void GameManager::setGameDataDouble(const char* key, double value) {
    store().setDoubleForKey(key, value);
    store().flush();
}

void GameManager::saveGameData() {
    setGameDataInt(settings::LAST_BEST_RUNS.name, lastBestRuns);
    setGameDataInt(settings::STORED_STD.name, storedStd);
    setGameDataInt(settings::STORED_PL.name, storedPl);
    setGameDataInt(settings::BEST_SCORE.name, bestScore);
}

void GameManager::loadGameData() {
    lastBestRuns = readSetting(settings::LAST_BEST_RUNS);
    storedStd = readSetting(settings::STORED_STD);
    storedPl = readSetting(settings::STORED_PL);
    bestScore = readSetting(settings::BEST_SCORE);
    firstTimeDone = readSetting(settings::FIRST_TIME);
}

int GameManager::getNewRandomNumber(int n) {
    return static_cast<int>(engine::Random::next() % n);
}

std::string GameManager::intToString(int v) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", v);
    return text;
}
