// The player's career on the desktop: every innings the game reports at its wicket (the nine
// "Play_End" figures the host hears), with the scoring balls of that innings as the game's
// run scoring saw them, added up into totals and kept with the last RECENT innings in the file
// "career" of the data folder, beside the settings.
//
// The file is plain text, one figure a line ("runs 412") and one line per recent innings,
// oldest first ("innings runs=12 balls=9 out=0 ... shots=2@455,0@120"). Every write replaces
// it whole, atomically. A damaged file keeps every line that still reads whole, logs what it
// dropped and is moved aside under a new name before the first new write.
#pragma once

#include <array>
#include <cstddef>
#include <deque>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace career {

// Zones of the run indicators: right edge 1, 2, 4, 6 runs, then left edge 4, 6.
constexpr int ZONES = 6;
constexpr int ZONE_RUNS[ZONES] = {1, 2, 4, 6, 4, 6};
// Ball types 0 (plain) to 4 (the fast ball).
constexpr int BALL_TYPES = 5;

struct Shot {
    int zone = 0;
    int runs = 0;
    int y = 0;  // points: the height at which the ball left the field
};

struct Innings {
    int runs = 0;
    int balls = 0;
    int outType = -1;  // the type of the ball that took the wicket
    int ones = 0, twos = 0, fours = 0, sixes = 0;
    int powerUps = 0;
    std::vector<Shot> shots;
};

struct Career {
    static constexpr size_t RECENT = 50;

    int played = 0;
    long long runs = 0;
    int best = 0;
    long long balls = 0;
    long long ones = 0, twos = 0, fours = 0, sixes = 0;
    int ducks = 0;
    long long powerUps = 0;
    std::array<int, BALL_TYPES> outBy{};
    std::array<long long, ZONES> zoneBalls{};
    std::deque<Innings> recent;  // oldest first

    void add(const Innings& innings);
    // Runs an innings (every innings ends in a wicket); 0 before the first.
    double average() const;
    // Runs per hundred balls faced; 0 before the first ball.
    double strikeRate() const;
    long long boundaries() const { return fours + sixes; }

    std::string serialize() const;
    // What still reads whole of `text`; `dropped` gets each line that did not (numbered from 1).
    static Career parse(const std::string& text, std::vector<std::string>& dropped);
};

// The figures as the dump shows them.
nlohmann::json toJson(const Career& career);

// The record of this run of the desktop game, read from the data folder on first use.
Career& current();
// Forgets the record in memory (a new host): the next use reads the folder again.
void reset();
// A call the game made into the host, as the host records it (["LogFlurryEventParam",
// "Play_End", "1s", 2]): the "Play_End" figures are gathered and, at "Event_Wicket", become
// one innings, with the scoring balls of the running game layer, and the file is written.
void observeCall(const nlohmann::json& call);
// The file of the record in the current data folder.
std::string filePath();

}  // namespace career
