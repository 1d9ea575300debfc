// The process-wide game state: settings and progress that survive restarts, energy, the
// leaderboard entries the host leaves in the settings store, achievement flags, the device
// clock readings, the sound helpers and a few small helpers. Created on the first GetGM()
// and never destroyed while the game runs. Main thread only.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "PowerKinds.h"
#include "SettingsKeys.h"
#include "engine/Types.h"

// One leaderboard entry as the host stores it.
struct PlayerData {
    std::string name;
    std::string rank;
    std::string image;
    int score = 0;

    PlayerData() = default;
    PlayerData(const PlayerData& o) = default;
    PlayerData(PlayerData&& o) = default;
    PlayerData& operator=(const PlayerData& o) = default;
    ~PlayerData() = default;
};

class GameManager {
  public:
    static constexpr int ACHIEVEMENT_COUNT = 15;
    static constexpr int LEADERBOARD_SIZE = 500;

    // The instance, created and loaded on the first call. The pointer is published before
    // init() runs, so calls made during init() see the same half-loaded instance.
    static GameManager* GetGM();
    // Forgets the instance so that the next GetGM() loads afresh: an in-process restart of
    // the application (desktop sessions, tests). The running game never calls it.
    static void destroyInstance();
    // The instance if it has been created, else null (never creates it).
    static GameManager* existing() { return _sharedContext; }

    virtual ~GameManager() = default;
    virtual bool init();

    // --- settings store wrappers (every setter writes through at once) -------------------
    // A key of the table (SettingsKeys.h), read as its type; an absent key reads as its
    // fallback.
    bool readSetting(BoolKey key);
    int readSetting(IntKey key);
    double readSetting(DoubleKey key);
    std::string readSetting(StringKey key);
    std::string getGameDataString(const char* key);
    int getGameDataInt(const char* key);
    bool getGameDataBOOL(const char* key);
    void setGameDataString(const char* key, std::string value);
    void setGameDataInt(const char* key, int value);
    void setGameDataBOOL(const char* key, bool value);
    void setGameDataDouble(const char* key, double value);

    void saveGameData();
    void loadGameData();
    // Uniform in [0, n-1]; n must be positive.
    int getNewRandomNumber(int n);
    std::string intToString(int v);

    // --- scenes (GameLayer.cpp, beside the scene it makes) ---------------------------------
    void GotoGame();

    // --- clock and daily reset (GameManagerClock.cpp) -------------------------------------
    // The device clock in whole minutes since 1970 (0 when the clock cannot be read).
    int GetSystemTimeinMins();
    // The device clock in whole seconds since 1970.
    long getServerTimeStamp();
    // Calendar days from the local date of `from` to the local date of `to`; when `to` lies in
    // the same month as `from` or an earlier one, just the difference of the days of the month.
    int getDateDiff(long from, long to);
    void checkDailyReset();

    // --- sound and music (GameManagerSound.cpp) -------------------------------------------
    void SetupSounds();
    void playMusic(const char* file);
    void stopMusic();
    void playSoundEffect(const char* file);
    void playSoundEffect(const char* file, float pitch, float gain);

    // --- energy (GameManagerEnergy.cpp) ---------------------------------------------------
    // `fuel` within 0..100 (NaN reads as 0).
    static double clampFuel(double fuel);
    // Adds `points` (a video or a purchase) to the energy, kept within 0..100, and stores it.
    void creditFuel(double points);
    // Reads the loaded cost, credits, energy and refill stamp within the range the game can
    // use (one log line for each value moved); `nowMinutes` is the clock reading of the load.
    void keepEnergyValuesInRange(double nowMinutes);

    // --- score board -----------------------------------------------------------------------
    void UpdateNextTarget();
    // The bounds of the score board's target bands at launch: bands A, B and C, and the
    // sub-bounds inside B and inside C.
    static constexpr std::array<int, 3> LAUNCH_TARGET_SLOTS = {50, 200, 300};
    static constexpr std::array<int, 6> LAUNCH_TARGET_SEQ_ONE = {75, 100, 125, 150, 175, 200};
    static constexpr std::array<int, 7> LAUNCH_TARGET_SEQ_TWO = {215, 230, 245, 260, 275, 290, 300};

    // --- achievements ----------------------------------------------------------------------
    bool GetAchiementStatus(int index);
    void UnlockAchievement(int index);

    // --- bridge wrappers -------------------------------------------------------------------
    // (the calls into the host's activity; GameManagerBridge.cpp, NativeUtils.h)
    // doPurchase: product 0 is the energy refill.
    void _doPurchase(int productIndex);
    // isVideoAvailable: false also when the host lacks the method.
    bool _isVideoAvailable();
    // playIncentVideo.
    void _playIncentVideo();
    // showMyCustomDialogue.
    void _showCustomAlert(const char* message);
    // isInterstitialAdAvailable.
    bool _isInterstitialAdAvailable();

    // --- state -----------------------------------------------------------------------------
    bool soundOn = false;
    bool musicOn = false;
    bool firstTimeDone = true;
    bool targetListReloading = false;
    bool shopOpening = false;
    int lastBestRuns = 0;
    int storedStd = 0;
    int storedPl = 0;
    int bestScore = 0;
    int fuelRefillInappAmount = 10;
    // The power-up draw's thresholds, as the kinds table (PowerKinds.h) gives them; an offer
    // walks that table, so a kind added there needs nothing here.
    int powerChance1 = POWER_KINDS[0].chosenUpTo;
    int powerChance2 = POWER_KINDS[1].chosenUpTo;
    int powerChance3 = POWER_KINDS[2].chosenUpTo;
    int fuelRefillPerInapp = 100;
    int fuelRefillPerVid = 10;
    double currentFuel = 100.0;
    double fuelTime = 0.0;
    int saveMeCount = 2;
    int fuelLossForTry = 5;
    bool helpShownToday = false;
    bool achievementUnlocked[ACHIEVEMENT_COUNT] = {};
    engine::Size visibleSize;
    std::vector<PlayerData> players;
    // The target bands in force: as long-lived as the manager (so back at their launch values
    // when the next run loads it afresh), only ever lowered by GameLayer::updateScorePanel.
    std::array<int, 3> targetSlots = LAUNCH_TARGET_SLOTS;
    std::array<int, 6> targetSeqOne = LAUNCH_TARGET_SEQ_ONE;
    std::array<int, 7> targetSeqTwo = LAUNCH_TARGET_SEQ_TWO;

  private:
    GameManager() = default;
    void loadLeaderboard();
    // Entry `index` of the leaderboard as the settings store holds it now, with the defaults
    // of an entry the host has not written.
    static PlayerData storedEntry(int index);

    static GameManager* _sharedContext;
};
