// The script language of the headless mode: one command a line, '#' starts a comment anywhere,
// words are split at white space. Every command is one row of a table (its name, its
// arguments with their ranges, its handler), so a whole script is read and checked before any
// of it runs: a script with one bad line runs nothing, creates no folder and writes nothing.
//
// Ranges: frame counts up to MAX_FRAMES (waits up to as many frames), positions within
// MAX_COORDINATE design points of the origin, device clocks from 1970 to MAX_EPOCH, ints
// within 32 bits. A `store double` value may be anything strtod reads,
// not-a-number and infinities included: it stands for what a host may write, and the game
// must cope with it.
#pragma once

#include <string>
#include <vector>

namespace desktop {

class Session;
struct ScriptCommand;

// The most frames one command (or --frames) may run: over 19 days of game time.
constexpr long long MAX_FRAMES = 100000000;
// The farthest a script may put the finger from the origin, in design points (far beyond any
// screen, well inside what a float and the physics can carry).
constexpr double MAX_COORDINATE = 1e6;
// The most notches one `wheel` line may turn, either way.
constexpr double MAX_WHEEL_LINES = 1000;
// The latest device clock a script may set: the game counts the clock in whole minutes in an
// int, which holds up to 6053-01-23 02:07 UTC (a time_t and the calendar hold far more).
constexpr double MAX_EPOCH = 2147483647.0 * 60;
// The largest script file read, in bytes: several hours of a recorded window session, dragging
// all the time. A larger file, or one that never ends (a device), is refused before reading.
constexpr long long MAX_SCRIPT_BYTES = 16LL << 20;

// One command of a script, read and checked.
struct ScriptLine {
    int number = 0;    // 1 for the first line of the script
    std::string text;  // the command without its comment and outer blanks
    const ScriptCommand* command = nullptr;
    std::vector<double> numbers;     // the numeric arguments, in order
    std::vector<std::string> words;  // the other arguments, in order
    long long frames = 0;            // the frames it runs
};

// What reading a script follows from line to line, so that a line that could only fail when
// it runs is refused with the rest: the finger, and the device clock (seconds since 1970).
struct ScriptState {
    bool fingerDown = false;
    double clock = 0;
};

// Reads one line (a blank or comment line gives no command: `out.command` stays null) and
// moves `state` past it. False, with a message in `error`, for a line that is not a valid
// command; `state` is then unchanged.
bool parseScriptLine(const std::string& line, ScriptState& state, ScriptLine& out,
                     std::string& error);
// Reads a whole script from `state`. False at the first bad line, with "line N: message" in
// `error` and nothing in `out`.
bool parseScript(const std::string& text, ScriptState state, std::vector<ScriptLine>& out,
                 std::string& error);
// Reads the script file at `path` whole into `text`: a plain file (or a link to one) of at
// most MAX_SCRIPT_BYTES, opened without waiting (a pipe or a device is refused, never read).
// False with a message naming the file in `error`.
bool readScriptFile(const std::string& path, std::string& text, std::string& error);
// Runs a line read by parseScriptLine from the session's own state (Session::runLine and
// Session::runScript call it).
void runScriptLine(Session& session, const ScriptLine& line);

}  // namespace desktop
