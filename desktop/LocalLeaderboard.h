// The desktop host's leaderboard: the player's best among a fixed set of other players, kept
// in the settings store under the keys the game reads for the phone's board ("NAME<i>",
// "RANK<i>", "IMAGE<i>", "SCORE<i>" for i below "NEXTARRAYSIZE", the player's entry last),
// as the phone's host stores its server's answer before the game hears of it.
#pragma once

#include <string>
#include <vector>

namespace host {

// One line of the board as shown: rank ("3." or "-" with no score yet), name and score.
struct BoardRow {
    std::string rank, name, score;
    bool player;
};

// Keeps `score` as the player's best when it beats it, then rewrites the board.
void submitLocalScore(long long score);
// Writes the board from the best kept so far, every key in one write to the file.
void writeLeaderboard();
// The board as the game reads it from the store, by rank: the first five, and the player's
// own row after them when it is not among them ("-": no score yet, last).
std::vector<BoardRow> leaderboardRows();
// The player's best score on this board (0: none yet).
int localBest();
// The player's rank as the board last stored it, "-" without a score.
std::string localRank();

}  // namespace host
