// The player's career on the desktop: every innings the game ends at its wicket (the game's
// InningsEnded event, GameEvents.h: the innings record, the ball that took the wicket and how,
// and the scoring balls of that innings as the game's run scoring saw them), added up into
// totals and kept with the last RECENT innings in the file
// "career" of the data folder, beside the settings.
//
// The file is plain text: the header "crease-career 3", one figure a line ("runs 412"), one
// line per recent innings, oldest first ("innings runs=12 balls=9 out=0 ... shots=2@455,0@-20
// how=played-on"), then the end line with the checksum of the lines before it
// (engine/DurableFile.h). Files of the second version (no wickets by kind: "bowled",
// "playedOn" and "how=" are new in the third) and of the first (no header, no end line) still
// read; their wickets count as of an unknown kind. Every write goes through the engine's
// durable writer, off the frame thread: the file on disk is always a whole one.
//
// Reading. Only a plain file of at most MAX_FILE_BYTES is read (links followed, as for the
// settings). A file that is there but cannot be read is reported at start and left alone: this
// run does not write the career. A damaged file (a line that does not read, a value out of
// range, no end line, a checksum that does not match) keeps every line that reads whole; a
// copy of it is made durable beside it first ("career.corrupt-N"), and only then is the clean
// file written over it. Without the copy nothing is written. Nothing is written at all unless
// the run holds the data folder's lock.
#pragma once

#include <array>
#include <cstddef>
#include <deque>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "BallTypes.h"
#include "GameEvents.h"
#include "ScoringZones.h"

namespace career {

// The boundary zones, as the scoring numbers them (ScoringZones.h).
constexpr int ZONES = ZONE_COUNT;
// The kinds of ball (BallTypes.h), by which the career counts wickets.
constexpr int BALL_TYPES = BALL_TYPE_COUNT;

// What the file holds and the game adds up stays in these ranges: totals well past centuries
// of play, one innings' figures, shots per innings, heights in points either side of the field.
constexpr long long TOTAL_MAX = 1000000000000000LL;  // 10^15
constexpr int FIGURE_MAX = 1 << 30;
constexpr size_t MAX_SHOTS = 100000;
constexpr int HEIGHT_MAX = 100000;
constexpr size_t MAX_FILE_BYTES = size_t(64) << 20;

struct Shot {
    int zone = 0;
    int runs = 0;
    int y = 0;  // points: the height at which the ball left the field
};

// How the wicket fell: the ball never touched the bat, or it left the bat onto the stumps;
// UNKNOWN for innings kept by an older file.
enum class Dismissal { UNKNOWN, BOWLED, PLAYED_ON };
// "bowled", "played-on", "" for UNKNOWN.
const char* dismissalName(Dismissal how);

struct Innings {
    int runs = 0;
    int balls = 0;
    int outType = -1;  // the type of the ball that took the wicket
    int ones = 0, twos = 0, fours = 0, sixes = 0;
    int powerUps = 0;
    Dismissal how = Dismissal::UNKNOWN;
    std::vector<Shot> shots;
};

// The counted daily challenge of one UTC day ("day 2027-01-02 runs=87 balls=31 fours=5
// sixes=2 how=bowled practice=2"): the first challenge innings completed that day, and how many
// were played after it as practice.
struct DayResult {
    std::string date;  // "YYYY-MM-DD"
    int runs = 0, balls = 0, fours = 0, sixes = 0;
    Dismissal how = Dismissal::UNKNOWN;
    int practice = 0;
};
// True for a date as the days are kept: "YYYY-MM-DD", digits where they belong.
bool isDate(const std::string& date);
// The days since 1970-01-01 of a date isDate accepts (the proleptic Gregorian calendar).
long dayNumber(const std::string& date);

struct Career {
    static constexpr size_t RECENT = 50;
    // The days kept: more than a year of daily challenges.
    static constexpr size_t DAYS = 400;

    long long played = 0;
    long long runs = 0;
    int best = 0;
    long long balls = 0;
    long long ones = 0, twos = 0, fours = 0, sixes = 0;
    long long ducks = 0;
    long long powerUps = 0;
    std::array<long long, BALL_TYPES> outBy{};
    // Wickets by how they fell; the rest of `played` fell before the game kept it.
    long long bowled = 0, playedOn = 0;
    std::array<long long, ZONES> zoneBalls{};
    std::deque<Innings> recent;  // oldest first
    std::deque<DayResult> days;  // by date, oldest first

    // The day's result, or null before its first challenge innings.
    const DayResult* day(const std::string& date) const;
    // The best day (most runs, the earlier of equals); null before the first.
    const DayResult* bestDay() const;
    // Days played in a row up to `today` ("YYYY-MM-DD"): counted from today when it has a
    // result, else from the day before (today may not be played yet); 0 when neither has.
    int streak(const std::string& today) const;
    // Counts a challenge innings of `date`: the first of the day is its result (true); a later
    // one is practice (false).
    bool addChallenge(const std::string& date, const Innings& innings);

    // Adds an innings, its figures held to their ranges, the totals saturating at TOTAL_MAX.
    void add(const Innings& innings);
    // Runs an innings (every innings ends in a wicket); 0 before the first.
    double average() const;
    // Runs per hundred balls faced; 0 before the first ball.
    double strikeRate() const;
    long long boundaries() const;

    std::string serialize() const;
    // What still reads whole of `text`; `dropped` gets each line that did not (numbered from 1)
    // and each problem of the file as a whole (no end line, a checksum that does not match).
    static Career parse(const std::string& text, std::vector<std::string>& dropped);
};

// The figures as the dump shows them.
nlohmann::json toJson(const Career& career);

// Reads the record of the current data folder (a run's start); it may be written only when
// `mayWrite` (the run holds the folder's lock).
void open(bool mayWrite);
// Waits for the last save, then forgets the record (a run's end).
void close();
// Saves the current record (after a change made outside record).
void save();
// Waits until every save so far is on disk.
void sync();
// What open found wrong with the file, in one line for the player; "" when nothing.
const std::string& notice();
// The record of this run of the desktop game (read from the data folder on first use when open
// was not called).
Career& current();
// Adds a finished innings to the current record and writes the file.
void record(const Innings& innings);
// The innings of a wicket as the career keeps it: the game's figures, how the wicket fell, and
// the scoring shots (their heights rounded to whole points within HEIGHT_MAX).
Innings inningsOf(const game::InningsEnded& wicket);
// Hears the game's wickets: each becomes an innings of the record (record above). Subscribed
// by the session, before the daily challenge's, which counts the same innings after it.
game::Observer& observer();
// The file of the record in the current data folder.
std::string filePath();

}  // namespace career
