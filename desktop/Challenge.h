// The daily challenge of the desktop game: the same deliveries for every player on a UTC day,
// and a score that proves itself.
//
// The day. A challenge belongs to the UTC date of the device clock when it starts
// (utcDate(), whatever the machine's time zone). Its play starts the random source, at the
// play's first touch, from seedOf(date): the 32-bit FNV-1a hash of the date string
// "YYYY-MM-DD" (offset basis 2166136261, prime 16777619). No continue is offered; energy is
// paid as for any play.
//
// Starting. The "DAILY" button of the main menu (desktop host only: the phone's buttons stay
// where they are), the key D on the main menu, or the script line `challenge`. All three replay
// from a recording as they happened.
//
// Counting. The first challenge innings completed on a day is the day's result, kept in the
// career ("day" lines); later ones that day are practice and the out popup says so. The counted
// one is proven: its session, from the start of the run to the frame of the wicket, as the
// recording writes it, goes into "challenge-YYYY-MM-DD.proof" in the data folder through the
// durable writer, under a header with the date, the seed, the start clock, the build's version
// and the claimed result:
//
//   crease-proof 1
//   date 2027-01-02
//   seed 1
//   clock 1798848000
//   version 0.1
//   claim runs=87 balls=31 fours=5 sixes=2 how=bowled
//   script
//   ...the session's script lines...
//   end crc32 XXXXXXXX
//
// Verifying. verify() replays a proof headless in a folder of its own (none of the player's is
// read or written) and compares the first completed challenge innings of the proof's date with
// the claim. It proves that the claimed score follows from those inputs on this version; it
// cannot prove that a person, not a program, gave the inputs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "desktop/Career.h"

class GameLayer;
namespace engine {
class Node;
}

namespace challenge {

// The key that starts the challenge on the main menu, and the button's caption.
constexpr const char* BUTTON_TEXT = "DAILY";
// The out popup's label of a challenge innings.
constexpr int RESULT_LABEL_TAG = 13760;

// "YYYY-MM-DD" of `epochSeconds` in UTC.
std::string utcDate(double epochSeconds);
// The seed of the day's challenge (see above).
uint32_t seedOf(const std::string& date);

struct Result {
    std::string date;
    int runs = 0, balls = 0, fours = 0, sixes = 0;
    career::Dismissal how = career::Dismissal::UNKNOWN;
    bool counted = false;  // the day's result; false: practice
};
// "87 runs off 31 balls (2027-01-02)".
std::string describe(const Result& result);
// The share line of a day's result.
std::string shareLine(const Result& result);

// Starts today's challenge from the main menu; false (nothing done) elsewhere.
bool start(GameLayer* layer);
// After every frame: the button on the main menu (when `desktopHost`), and the label of the
// out popup.
void observeFrame(GameLayer* layer, bool desktopHost);
// The DAILY button's item while it is on the main menu; null before.
engine::Node* button();
// Hears the game's wickets: the wicket of an armed challenge ends its innings, which counts
// as the day's result or as practice. Subscribed after the career's observer.
game::Observer& observer();
// The challenge innings finished in this run, the last one; null before one.
const std::optional<Result>& lastResult();
// The first challenge innings of `date` finished in this run; null before one.
std::optional<Result> firstResultOf(const std::string& date);
// A counted result whose proof is to be written, once.
std::optional<Result> takeProofDue();
// The proof file of `date` in the current data folder ("" without one).
std::string proofPath(const std::string& date);
// The proof's text for `result` of a session started with `seed` at `clockStart`, whose
// recording so far is `script`.
std::string proofText(const Result& result, uint64_t seed, double clockStart,
                      const std::string& script);
// Hands the proof to the durable writer (the current data folder, when the run may write it).
void writeProof(const Result& result, const std::string& text);
// True while a challenge play is armed or running.
bool active();
// The challenge's state for the dump.
nlohmann::json toJson();
// Copies the share line of the last counted result to the clipboard, with the proof's path.
void share();
// The share button, pressed while a challenge's out popup is up: shares the day's line (true);
// false anywhere else, where the button shares as it always has.
bool shareIfShown();
// Forgets everything (a run's end); waits for the proof being written.
void reset();

// The build's version as a proof names it.
std::string buildVersion();

// A proof read whole: its claim (with the date), seed, start clock, version and script.
struct Proof {
    Result claim;
    uint64_t seed = 0;
    double clock = 0;
    std::string version;
    std::string script;
};
// Reads the text of a proof (`file` names it in the message): -1 when it reads whole and is of
// this version, else the status verify() gives it, with `message` saying why.
int readProof(const std::string& text, const std::string& file, Proof& out, std::string& message);

// Replays the proof `file` headless with the resources in `resourceDir`. Status 0 verified,
// 1 it replays to something else (or is damaged), 2 another version or not a proof; `message`
// is the line to print.
int verify(const std::string& file, const std::string& resourceDir, std::string& message);

}  // namespace challenge
