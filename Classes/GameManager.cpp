// The game manager's load at start, its typed settings wrappers and the scene hand-over.
// Every value is written through to the settings store as it changes, so a killed process
// loses nothing. A stored value of the wrong type, or a number that is not finite, reads as
// absent and is logged; nothing else is corrected.
#include "GameManager.h"

#include <cmath>
#include <cstdio>

#include "GameLayer.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/SettingsStore.h"
#include "engine/SpriteFrameCache.h"

GameManager* GameManager::_sharedContext = nullptr;

namespace {

using StoreType = engine::SettingsStore::Type;

const char* typeName(StoreType t) {
    switch (t) {
        case StoreType::BOOL:
            return "bool";
        case StoreType::INT:
            return "int";
        case StoreType::DOUBLE:
            return "double";
        case StoreType::STRING:
            return "string";
    }
    return "?";
}

// True when the key holds a usable value of type `want`; logs a value that is there but
// unusable (the store then answers the default).
bool usable(const char* key, StoreType want) {
    const auto& values = engine::SettingsStore::getInstance().values();
    auto it = values.find(key);
    if (it == values.end()) return false;
    if (it->second.type != want) {
        engine::log("gamemanager : %s holds a %s, not a %s; read as absent", key,
                    typeName(it->second.type), typeName(want));
        return false;
    }
    if (want == StoreType::DOUBLE) {
        double v = engine::SettingsStore::getInstance().getDoubleForKey(key, NAN);
        if (!std::isfinite(v)) {
            engine::log("gamemanager : %s holds %s, not a finite number; read as absent", key,
                        it->second.text.c_str());
            return false;
        }
    }
    return true;
}

std::string formatIndexed(const char* format, int i) {
    char key[64];
    std::snprintf(key, sizeof key, format, i);
    return key;
}

}  // namespace

GameManager* GameManager::GetGM() {
    if (_sharedContext) return _sharedContext;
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
        soundOn = getGameDataBOOL("bSoundOn");
        musicOn = getGameDataBOOL("bMusicOn");
        saveMeCount = getGameDataIntOr("SaveMeCount", 2);
        fuelLossForTry = getGameDataIntOr("FuelLossForTry", 5);
        fuelRefillPerVid = getGameDataIntOr("fuelRefillPerVid", 10);
        fuelRefillPerInapp = getGameDataIntOr("fuelRefillPerInapp", 10);
        fuelRefillInappAmount = getGameDataIntOr("fuelRefillInappAmount", 10);
        fuelTime = getGameDataDoubleOr("fuelTime", 0.0);
        currentFuel = getGameDataDoubleOr("currentFuel", 100.0);
        const double now = GetSystemTimeinMins();
        helpShownToday = getGameDataInt("helpShownforDay") != 0;
        loadLeaderboard();
        // The time spent closed turns into energy, one point a whole minute.
        const double elapsed = now - fuelTime;
        if (elapsed > 0) {
            currentFuel += elapsed;
            if (currentFuel > 100) currentFuel = 100;
            if (currentFuel < 0) currentFuel = 0;
            fuelTime = now;
            setGameDataDouble("currentFuel", currentFuel);
            setGameDataDouble("fuelTime", fuelTime);
        }
    } else {
        firstTimeDone = true;
        setGameDataBOOL("firsttime", true);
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
        auto& store = engine::SettingsStore::getInstance();
        store.setDoubleForKey("currentFuel", 100.0);
        store.setDoubleForKey("fuelTime", fuelTime);
        store.setIntegerForKey("helpShownforDay", 0);
        store.flush();
        helpShownToday = false;
        setGameDataBOOL("bSoundOn", true);
        setGameDataBOOL("bMusicOn", true);
    }
    engine::log("gamemanager : now for sounds ");
    SetupSounds();
    engine::log("gamemanager : sounds loaded");
    visibleSize = engine::Director::getInstance()->getVisibleSize();
    for (int i = 0; i < ACHIEVEMENT_COUNT; ++i) {
        char key[32];
        std::snprintf(key, sizeof key, "%s_%d", "Achievements", i);
        achievementUnlocked[i] = getGameDataBOOL(key);
    }
    engine::log("gamemanager : init complete");
    return true;
}

void GameManager::loadLeaderboard() {
    auto& store = engine::SettingsStore::getInstance();
    players.clear();
    for (int i = 0; i < LEADERBOARD_SIZE; ++i) {
        PlayerData p;
        const std::string name = formatIndexed("NAME%d", i);
        const std::string rank = formatIndexed("RANK%d", i);
        const std::string image = formatIndexed("IMAGE%d", i);
        const std::string score = formatIndexed("SCORE%d", i);
        p.name = usable(name.c_str(), StoreType::STRING) ? store.getStringForKey(name, "") : "";
        p.rank = usable(rank.c_str(), StoreType::STRING) ? store.getStringForKey(rank, "-") : "-";
        p.image = usable(image.c_str(), StoreType::STRING) ? store.getStringForKey(image, "") : "";
        p.score = usable(score.c_str(), StoreType::INT) ? store.getIntegerForKey(score, 0) : 0;
        players.push_back(p);
    }
}

std::string GameManager::getGameDataString(const char* key) {
    if (!usable(key, StoreType::STRING)) return "";
    return engine::SettingsStore::getInstance().getStringForKey(key, "");
}

int GameManager::getGameDataInt(const char* key) {
    return getGameDataIntOr(key, 0);
}

int GameManager::getGameDataIntOr(const char* key, int fallback) {
    if (!usable(key, StoreType::INT)) return fallback;
    return engine::SettingsStore::getInstance().getIntegerForKey(key, fallback);
}

double GameManager::getGameDataDoubleOr(const char* key, double fallback) {
    if (!usable(key, StoreType::DOUBLE)) return fallback;
    return engine::SettingsStore::getInstance().getDoubleForKey(key, fallback);
}

bool GameManager::getGameDataBOOL(const char* key) {
    if (!usable(key, StoreType::BOOL)) return false;
    return engine::SettingsStore::getInstance().getBoolForKey(key, false);
}

void GameManager::setGameDataString(const char* key, std::string value) {
    auto& store = engine::SettingsStore::getInstance();
    store.setStringForKey(key, value);
    store.flush();
}

void GameManager::setGameDataInt(const char* key, int value) {
    auto& store = engine::SettingsStore::getInstance();
    store.setIntegerForKey(key, value);
    store.flush();
}

void GameManager::setGameDataBOOL(const char* key, bool value) {
    auto& store = engine::SettingsStore::getInstance();
    store.setBoolForKey(key, value);
    store.flush();
}

void GameManager::setGameDataDouble(const char* key, double value) {
    auto& store = engine::SettingsStore::getInstance();
    store.setDoubleForKey(key, value);
    store.flush();
}

void GameManager::saveGameData() {
    setGameDataInt("points", lastBestRuns);
    setGameDataInt("std", storedStd);
    setGameDataInt("pl", storedPl);
    setGameDataInt("hs", bestScore);
}

void GameManager::loadGameData() {
    lastBestRuns = getGameDataInt("points");
    storedStd = getGameDataInt("std");
    storedPl = getGameDataInt("pl");
    bestScore = getGameDataInt("hs");
    firstTimeDone = getGameDataBOOL("firsttime");
}

int GameManager::getNewRandomNumber(int n) {
    return static_cast<int>(engine::Random::next() % n);
}

std::string GameManager::intToString(int v) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", v);
    return text;
}

void GameManager::GotoGame() {
    auto& frames = engine::SpriteFrameCache::getInstance();
    frames.addSpriteFramesWithFile("ss.plist", "ss.png");
    frames.addSpriteFramesWithFile("sss.plist", "sss.png");
    engine::Director::getInstance()->replaceScene(GameLayer::createScene());
}
