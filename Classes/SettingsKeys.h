// Every key the game, the desktop host and the coach keep in the settings store, in one table:
// each one's name, its type, and the value a read falls back to when the key is missing. The
// host writes some of them (the reward switches, the energy figures, the leaderboard) and the
// game reads them; the rest the game writes for itself. A new key is one row here.
#pragma once

#include <cstdio>
#include <string>

struct BoolKey {
    const char* name;
    bool fallback;
};
struct IntKey {
    const char* name;
    int fallback;
};
struct DoubleKey {
    const char* name;
    double fallback;
};
struct StringKey {
    const char* name;
    const char* fallback;
};

namespace settings {

// --- progress and switches the game keeps ----------------------------------------------------
// Set once the first start has laid down the stored values.
inline constexpr BoolKey FIRST_TIME{"firsttime", false};
inline constexpr BoolKey SOUND_ON{"bSoundOn", false};
inline constexpr BoolKey MUSIC_ON{"bMusicOn", false};
// 1 once the tutorial has been played through (kept for good, whatever the name says).
inline constexpr IntKey HELP_SHOWN{"helpShownforDay", 0};
inline constexpr IntKey LAST_BEST_RUNS{"points", 0};
inline constexpr IntKey STORED_STD{"std", 0};
inline constexpr IntKey STORED_PL{"pl", 0};
// The best score of the day: set back to 0 when the day changes.
inline constexpr IntKey BEST_SCORE{"hs", 0};
// The day of the last daily reset, as whole seconds since 1970 in decimal.
inline constexpr StringKey DAILY_RESET_STAMP{"GDS_TODAY_SERVER_TIMESTAMP", ""};
inline constexpr BoolKey NEXT_TARGET{"isNextTarget", false};

// --- energy ----------------------------------------------------------------------------------
inline constexpr DoubleKey CURRENT_FUEL{"currentFuel", 100.0};
// The device clock (whole minutes) when the energy was last brought up to date.
inline constexpr DoubleKey FUEL_TIME{"fuelTime", 0.0};
inline constexpr IntKey SAVE_ME_COUNT{"SaveMeCount", 2};
inline constexpr IntKey FUEL_LOSS_FOR_TRY{"FuelLossForTry", 5};
inline constexpr IntKey FUEL_REFILL_PER_VID{"fuelRefillPerVid", 10};
inline constexpr IntKey FUEL_REFILL_PER_INAPP{"fuelRefillPerInapp", 10};
inline constexpr IntKey FUEL_REFILL_INAPP_AMOUNT{"fuelRefillInappAmount", 10};

// --- switches the host sets ------------------------------------------------------------------
inline constexpr BoolKey REWARD_ON{"isRewardOn", false};
inline constexpr BoolKey PUSH_NOTIFICATION{"ZarvikPelonPushNotification", false};
inline constexpr BoolKey SHOP{"ZarvikPelonShop", false};

// --- the desktop host and its panels ---------------------------------------------------------
inline constexpr BoolKey COACH_OVERLAY{"coachOverlay", false};
// The best score the desktop's own leaderboard has taken.
inline constexpr IntKey HOST_LOCAL_BEST{"hostLocalBest", 0};

// --- achievements: "Achievements_<i>", i from 0 in decimal -----------------------------------
inline std::string achievementKey(int index) {
    char key[32];
    std::snprintf(key, sizeof key, "Achievements_%d", index);
    return key;
}

}  // namespace settings

// --- the leaderboard, which the host writes and the game reads --------------------------------
// Entry i (from 0, best first, the player's own entry last) is kept under "NAME<i>", "RANK<i>",
// "IMAGE<i>" and "SCORE<i>", with i in decimal; "NEXTARRAYSIZE" counts the entries filled.
constexpr const char* LEADERBOARD_COUNT_KEY = "NEXTARRAYSIZE";

enum class LeaderboardField { NAME, RANK, IMAGE, SCORE };

// The settings key of one field of entry `index`.
inline std::string leaderboardKey(LeaderboardField field, int index) {
    static constexpr const char* PREFIXES[] = {"NAME", "RANK", "IMAGE", "SCORE"};
    return PREFIXES[static_cast<int>(field)] + std::to_string(index);
}
