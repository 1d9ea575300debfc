// The leaderboard entries in the settings store, which the host writes and the game reads.
// Entry i (from 0, best first, the player's own entry last) is kept under "NAME<i>", "RANK<i>",
// "IMAGE<i>" and "SCORE<i>", with i in decimal; "NEXTARRAYSIZE" counts the entries filled.
#pragma once

#include <string>

constexpr const char* LEADERBOARD_COUNT_KEY = "NEXTARRAYSIZE";

enum class LeaderboardField { NAME, RANK, IMAGE, SCORE };

// The settings key of one field of entry `index`.
inline std::string leaderboardKey(LeaderboardField field, int index) {
    static constexpr const char* PREFIXES[] = {"NAME", "RANK", "IMAGE", "SCORE"};
    return PREFIXES[static_cast<int>(field)] + std::to_string(index);
}
