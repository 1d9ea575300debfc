// The command table of the script language and its reader. A row names the command (one word,
// or two for the forms of `clock` and `store`), its arguments by kind (each kind carries its
// range and its message), what the line does to the finger and the device clock (followed
// while reading, so that the whole script is checked before it runs), and its handler.
#include "desktop/Script.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "AppDelegate.h"
#include "desktop/Challenge.h"
#include "desktop/HostServices.h"
#include "desktop/Session.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Log.h"
#include "engine/SettingsStore.h"

namespace desktop {

namespace {

enum class Arg {
    COUNT,     // frames: a whole number, 0 to MAX_FRAMES
    SECONDS,   // a time, 0 to MAX_FRAMES frames
    COORD,     // a position in design points, within MAX_COORDINATE
    EPOCH,     // a device clock, 0 to MAX_EPOCH
    MINUTES,   // +M or -M
    INT,       // 32 bits
    BOOL,      // true or false
    DOUBLE,    // anything strtod reads whole
    WORD,      // any word (a settings key)
    KEY,       // a name of engine::KEY_NAMES
    LINES,     // wheel notches, -MAX_WHEEL_LINES to MAX_WHEEL_LINES
    HOST,      // desktop or headless
    CALLBACK,  // one of the host's call-backs
    REST,      // the rest of the line, spaces included (may be empty)
};

// `name` serves only the messages, through ScriptCommand::usage(); the checks go by `kind`.
struct ArgSpec {
    const char* name;
    Arg kind;
};

// Whole words only: the number must end where the word ends (a NUL byte inside a word ends
// the C string early, not the word).
bool parseDouble(const std::string& text, double& out) {
    // On an empty text strtod converts nothing and leaves `end` at the start, which is also the
    // end, so the test below would pass it as 0.
    if (text.empty()) return false;
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size();
}

bool parseLong(const std::string& text, long long& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    // strtoll clamps a number that is too large and reports it only through errno, which a success
    // does not reset; without this line an older error would refuse a good number.
    errno = 0;
    out = std::strtoll(text.c_str(), &end, 10);
    return end == text.c_str() + text.size() && errno == 0;
}

// Both bounds are included. strtod also reads "inf" and "nan" as numbers, and this is where they
// are turned away.
bool within(double v, double low, double high) {
    return std::isfinite(v) && v >= low && v <= high;
}

// Reads `text` as an argument of `kind` into a number or a word; false with a message.
bool readArg(Arg kind, const std::string& text, ScriptLine& out, std::string& error) {
    const std::string quoted = "'" + text + "'";
    double v = 0;
    long long n = 0;
    switch (kind) {
        case Arg::COUNT:
            if (!parseLong(text, n) || n < 0 || n > MAX_FRAMES) {
                error = quoted + " is not a frame count (a whole number, 0 to " +
                        std::to_string(MAX_FRAMES) + ")";
                return false;
            }
            out.numbers.push_back(double(n));
            return true;
        case Arg::SECONDS:
            if (!parseDouble(text, v) || !within(v, 0, double(MAX_FRAMES) / 60)) {
                error = quoted + " is not a time (seconds, 0 to " +
                        std::to_string(MAX_FRAMES / 60) + ")";
                return false;
            }
            out.numbers.push_back(v);
            return true;
        case Arg::COORD:
            if (!parseDouble(text, v) || !within(v, -MAX_COORDINATE, MAX_COORDINATE)) {
                error = quoted + " is not a position (design points, -1000000 to 1000000)";
                return false;
            }
            out.numbers.push_back(v);
            return true;
        case Arg::LINES:
            if (!parseDouble(text, v) || !within(v, -MAX_WHEEL_LINES, MAX_WHEEL_LINES)) {
                error = quoted + " is not a wheel turn (notches, -1000 to 1000)";
                return false;
            }
            out.numbers.push_back(v);
            return true;
        case Arg::EPOCH:
            if (!parseDouble(text, v) || !within(v, 0, MAX_EPOCH)) {
                error = quoted + " is not a device clock (seconds since 1970, 0 to 128849018820)";
                return false;
            }
            out.numbers.push_back(v);
            return true;
        case Arg::MINUTES:
            // The sign is part of the command: `clock +5` moves on, `clock -5` back.
            if (text.size() < 2 || (text[0] != '+' && text[0] != '-') ||
                !std::isdigit(static_cast<unsigned char>(text[1])) ||
                !parseDouble(text.substr(1), v) || !within(v, 0, MAX_EPOCH / 60)) {
                error = quoted + " is not a number of minutes ('clock' takes +M, -M or set EPOCH)";
                return false;
            }
            out.numbers.push_back(text[0] == '-' ? -v : v);
            return true;
        case Arg::INT:
            if (!parseLong(text, n) || n < INT32_MIN || n > INT32_MAX) {
                error = quoted + " is not an int";
                return false;
            }
            out.numbers.push_back(double(n));
            return true;
        case Arg::DOUBLE:
            if (!parseDouble(text, v)) {
                error = quoted + " is not a double";
                return false;
            }
            out.numbers.push_back(v);
            return true;
        case Arg::BOOL:
            if (text != "true" && text != "false") {
                error = quoted + " is not a bool (true or false)";
                return false;
            }
            break;
        case Arg::KEY:
            if (engine::keyNamed(text) == engine::KeyCode::NONE) {
                std::string known;
                for (const engine::KeyName& k : engine::KEY_NAMES)
                    known += std::string(known.empty() ? "" : ", ") + k.name;
                error = "unknown key " + quoted + " (known: " + known + ")";
                return false;
            }
            break;
        case Arg::HOST:
            if (text != "desktop" && text != "headless") {
                error = "unknown host " + quoted + " (desktop, headless)";
                return false;
            }
            break;
        case Arg::CALLBACK:
            if (!host::hasCallback(text)) {
                error = "unknown host call-back " + quoted;
                return false;
            }
            break;
        case Arg::WORD:
        case Arg::REST:
            break;
    }
    out.words.push_back(text);
    return true;
}

// What a line asks of the finger before it runs, and leaves after.
enum class Finger { ANY, UP_STAYS_UP, UP_TO_DOWN, DOWN_STAYS_DOWN, DOWN_TO_UP };

}  // namespace

// parseScriptLine uses everything but `run`, which waits for runScriptLine. The members are filled
// by position in the table, so their order here is the order within each row.
struct ScriptCommand {
    const char* name;  // "frames", or two words: "clock set"
    std::vector<ArgSpec> args;
    // ANY neither checks nor changes the finger, so such a line may come in the middle of a touch.
    Finger finger;
    // The frames the line runs (the device clock moves with them).
    long long (*frames)(const ScriptLine&);
    // Extra checks of the whole line, and what it does to the state beyond finger and frames.
    bool (*follow)(const ScriptLine&, ScriptState&, std::string&);
    // Must run exactly as many frames as `frames` announced, or the clock followed while reading
    // drifts from the one the session has.
    void (*run)(Session&, const ScriptLine&);

    // The name, then the argument names: "clock set EPOCH". findCommand and parseScriptLine cut
    // the leading words off again for their messages, so the single space between the parts
    // matters.
    std::string usage() const {
        std::string u = name;
        for (const ArgSpec& a : args) u += std::string(" ") + a.name;
        return u;
    }
};

// The handlers reach into the session (Session.h names this struct a friend).
struct ScriptCommands {
    // The handlers are lambdas inside this member function, which is how the friendship granted to
    // the struct reaches them; a handler moved out to a free function would lose it.
    static const std::vector<ScriptCommand>& table();
};

namespace {

long long noFrames(const ScriptLine&) {
    return 0;
}

bool nothingMore(const ScriptLine&, ScriptState&, std::string&) {
    return true;
}

long long waitFrames(const ScriptLine& l) {
    // Rounds to the nearest frame: 0.5 s is 30 frames, 0.01 s (0.6) is 1 and 0.008 s (0.48) is
    // none. Reading and running both call this, so they agree on the count.
    return std::llround(l.numbers[0] * 60);
}

}  // namespace

const std::vector<ScriptCommand>& ScriptCommands::table() {
    using L = const ScriptLine&;
    static const std::vector<ScriptCommand> commands = {
        {"frames",
         {{"N", Arg::COUNT}},
         Finger::ANY,
         [](L l) { return (long long)l.numbers[0]; },
         nothingMore,
         [](Session& s, L l) { s.runFrames(int(l.numbers[0])); }},
        {"wait",
         {{"SECONDS", Arg::SECONDS}},
         Finger::ANY,
         waitFrames,
         nothingMore,
         [](Session& s, L l) { s.runFrames(int(waitFrames(l))); }},
        {"down",
         {{"X", Arg::COORD}, {"Y", Arg::COORD}},
         Finger::UP_TO_DOWN,
         noFrames,
         nothingMore,
         [](Session& s, L l) { s.touch(Session::DOWN, float(l.numbers[0]), float(l.numbers[1])); }},
        {"move",
         {{"X", Arg::COORD}, {"Y", Arg::COORD}},
         Finger::DOWN_STAYS_DOWN,
         noFrames,
         nothingMore,
         [](Session& s, L l) { s.touch(Session::MOVE, float(l.numbers[0]), float(l.numbers[1])); }},
        {"up",
         {{"X", Arg::COORD}, {"Y", Arg::COORD}},
         Finger::DOWN_TO_UP,
         noFrames,
         nothingMore,
         [](Session& s, L l) { s.touch(Session::UP, float(l.numbers[0]), float(l.numbers[1])); }},
        {"tap",
         {{"X", Arg::COORD}, {"Y", Arg::COORD}},
         Finger::UP_STAYS_UP,
         [](L) { return 1LL; },
         nothingMore,
         [](Session& s, L l) {
             const float x = float(l.numbers[0]), y = float(l.numbers[1]);
             s.touch(Session::DOWN, x, y);
             s.frame();
             s.touch(Session::UP, x, y);
         }},
        {"drag",
         {{"X1", Arg::COORD},
          {"Y1", Arg::COORD},
          {"X2", Arg::COORD},
          {"Y2", Arg::COORD},
          {"N", Arg::COUNT}},
         Finger::UP_STAYS_UP,
         [](L l) { return (long long)l.numbers[4]; },
         nothingMore,
         [](Session& s, L l) {
             const double x1 = l.numbers[0], y1 = l.numbers[1], x2 = l.numbers[2],
                          y2 = l.numbers[3];
             const long long n = (long long)l.numbers[4];
             // Down at the start; then N times one frame and a move a step further; up at the
             // end.
             s.touch(Session::DOWN, float(x1), float(y1));
             for (long long i = 1; i <= n; ++i) {
                 s.frame();
                 const double t = double(i) / double(n);
                 s.touch(Session::MOVE, float(x1 + (x2 - x1) * t), float(y1 + (y2 - y1) * t));
             }
             s.touch(Session::UP, float(x2), float(y2));
         }},
        {"key",
         {{"NAME", Arg::KEY}},
         Finger::ANY,
         noFrames,
         nothingMore,
         [](Session&, L l) {
             const engine::KeyCode key = engine::keyNamed(l.words[0]);
             auto* events = engine::Director::getInstance()->getEventDispatcher();
             events->dispatchKeyPressed(key);
             events->dispatchKeyReleased(key);
         }},
        {"wheel",
         {{"X", Arg::COORD}, {"Y", Arg::COORD}, {"LINES", Arg::LINES}},
         Finger::ANY,
         noFrames,
         nothingMore,
         [](Session&, L l) {
             auto* events = engine::Director::getInstance()->getEventDispatcher();
             events->dispatchScroll(engine::Vec2(float(l.numbers[0]), float(l.numbers[1])),
                                    float(l.numbers[2]));
         }},
        {"background",
         {},
         Finger::ANY,
         noFrames,
         nothingMore,
         [](Session& s, L) { s.setBackground(true); }},
        {"foreground",
         {},
         Finger::ANY,
         noFrames,
         nothingMore,
         [](Session& s, L) { s.setBackground(false); }},
        {"clock set",
         {{"EPOCH", Arg::EPOCH}},
         Finger::ANY,
         noFrames,
         [](L l, ScriptState& state, std::string&) {
             state.clock = l.numbers[0];
             return true;
         },
         [](Session& s, L l) {
             s.clockAhead_.reset();  // the window measures its stalls from here
             engine::Clock::setManual(l.numbers[0]);
         }},
        {"clock",
         {{"+M|-M", Arg::MINUTES}},
         Finger::ANY,
         noFrames,
         [](L l, ScriptState& state, std::string&) {
             state.clock += 60 * l.numbers[0];
             return true;
         },
         [](Session& s, L l) {
             s.clockAhead_.reset();
             if (!engine::Clock::isManual()) engine::Clock::setManual(engine::Clock::now());
             engine::Clock::advance(60 * l.numbers[0]);
         }},
        {"host",
         {{"NAME", Arg::CALLBACK}},
         Finger::ANY,
         noFrames,
         nothingMore,
         [](Session&, L l) { host::invokeCallback(l.words[0]); }},
        {"hostmode",
         {{"desktop|headless", Arg::HOST}},
         Finger::ANY,
         noFrames,
         nothingMore,
         [](Session& s, L l) {
             if (l.words[0] == "desktop")
                 host::installDesktopHost();
             else
                 host::installHeadlessHost();
             s.hostMode_ = l.words[0];
         }},
        {"hostset",
         {{"NAME", Arg::WORD}, {"VALUE", Arg::WORD}},
         Finger::ANY,
         noFrames,
         [](L l, ScriptState&, std::string& error) {
             if (host::isAnswer(l.words[0], l.words[1])) return true;
             error = "the host has no answer '" + l.words[0] + "' of value '" + l.words[1] + "'";
             return false;
         },
         [](Session&, L l) { host::setAnswer(l.words[0], l.words[1]); }},
        {"store clear",
         {},
         Finger::ANY,
         noFrames,
         nothingMore,
         [](Session&, L) {
             auto& store = engine::SettingsStore::getInstance();
             std::vector<std::string> keys;
             for (const auto& entry : store.values()) keys.push_back(entry.first);
             store.beginBatch();
             for (const std::string& key : keys) store.deleteValueForKey(key);
             store.endBatch();
         }},
        {"store int",
         {{"KEY", Arg::WORD}, {"VALUE", Arg::INT}},
         Finger::ANY,
         noFrames,
         nothingMore,
         [](Session&, L l) {
             engine::SettingsStore::getInstance().setIntegerForKey(l.words[0], int(l.numbers[0]));
         }},
        {"store bool",
         {{"KEY", Arg::WORD}, {"VALUE", Arg::BOOL}},
         Finger::ANY,
         noFrames,
         nothingMore,
         [](Session&, L l) {
             engine::SettingsStore::getInstance().setBoolForKey(l.words[0], l.words[1] == "true");
         }},
        {"store double",
         {{"KEY", Arg::WORD}, {"VALUE", Arg::DOUBLE}},
         Finger::ANY,
         noFrames,
         nothingMore,
         [](Session&, L l) {
             engine::SettingsStore::getInstance().setDoubleForKey(l.words[0], l.numbers[0]);
         }},
        {"store string",
         {{"KEY", Arg::WORD}, {"VALUE", Arg::REST}},
         Finger::ANY,
         noFrames,
         nothingMore,
         [](Session&, L l) {
             engine::SettingsStore::getInstance().setStringForKey(l.words[0], l.words[1]);
         }},
        {"dump",
         {},
         Finger::ANY,
         noFrames,
         nothingMore,
         [](Session& s, L) {
             const nlohmann::json state = s.dump();
             if (s.dumpSink_) s.dumpSink_(state);
         }},
        // Today's daily challenge, as its button and key start it: only on the main menu.
        {"challenge",
         {},
         Finger::ANY,
         noFrames,
         nothingMore,
         [](Session& s, L) {
             if (!challenge::start(s.gameLayer()))
                 engine::log("challenge : not on the main menu; the line does nothing");
         }},
    };
    return commands;
}

namespace {

// `at` lets parseScriptLine take a REST argument from the line itself, where the blanks between
// its words are still as typed.
struct Word {
    std::string text;
    size_t at;  // where it starts in the line
};

std::vector<Word> splitWords(const std::string& line) {
    std::vector<Word> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        // The cast to unsigned char in these loops is needed for bytes above 127, such as UTF-8
        // letters: isspace is undefined for negative values. At the end of the line `i` equals
        // `start`, and no empty word is added.
        const size_t start = i;
        while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        if (i > start) words.push_back({line.substr(start, i - start), start});
    }
    return words;
}

// The cut is made at the first '#' wherever it stands, inside a string value too: `store string a
// b#c` stores "b". Without a '#', find gives npos and substr takes the whole line.
std::string withoutComment(const std::string& line) {
    std::string t = line.substr(0, line.find('#'));
    const size_t first = t.find_first_not_of(" \t\r\n\v\f");
    if (first == std::string::npos) return "";
    // For " tap 1 2 # x" the first character kept is at 1 and the last at 7, so 7 - 1 + 1 = 7
    // characters remain: "tap 1 2". A carriage return at the end of the line goes the same way.
    return t.substr(first, t.find_last_not_of(" \t\r\n\v\f") - first + 1);
}

// The row for the line's first words: a two-word form ("clock set") before the one-word
// command of the same name ("clock +5"). Null with a message when there is none.
const ScriptCommand* findCommand(const std::vector<Word>& words, size_t& argsFrom,
                                 std::string& error) {
    // Needs at least one word; parseScriptLine returns on an empty line before it calls this.
    const std::string& first = words[0].text;
    const ScriptCommand* single = nullptr;
    std::vector<std::string> forms;
    for (const ScriptCommand& c : ScriptCommands::table()) {
        const std::string name = c.name;
        const size_t space = name.find(' ');
        if (name.substr(0, space) != first) continue;
        if (space == std::string::npos) {
            // Only remembered, not returned, because a two-word form further down the table may
            // still match. The order of `clock` and `clock set` in the table therefore does not
            // matter.
            single = &c;
        } else {
            // Kept for the message below, without the shared first word: "clock set EPOCH" becomes
            // "set EPOCH".
            forms.push_back(c.usage().substr(space + 1));
            if (words.size() > 1 && words[1].text == name.substr(space + 1)) {
                argsFrom = 2;
                return &c;
            }
        }
    }
    // `clock +5` ends here, and so does `clock foo`, whose second word is then refused as a number
    // of minutes.
    if (single) {
        argsFrom = 1;
        return single;
    }
    if (forms.empty()) {
        error = "unknown command '" + first + "'";
        return nullptr;
    }
    // Reached when the first word has two-word forms only. `store` alone gives "'store' takes
    // clear, int KEY VALUE, bool KEY VALUE, double KEY VALUE or string KEY VALUE".
    error = "'" + first + "' takes ";
    for (size_t i = 0; i < forms.size(); ++i)
        error += (i == 0 ? "" : i + 1 == forms.size() ? " or " : ", ") + forms[i];
    return nullptr;
}

}  // namespace

// Checks one line against `state` and advances it. `state` changes only when the line is accepted;
// on false `out` is left empty.
bool parseScriptLine(const std::string& rawLine, ScriptState& state, ScriptLine& out,
                     std::string& error) {
    out = ScriptLine();
    const std::string line = withoutComment(rawLine);
    const std::vector<Word> words = splitWords(line);
    // A blank or comment line is valid: it returns true with no command set, which parseScript and
    // runScriptLine both test for.
    if (words.empty()) return true;
    size_t from = 0;
    const ScriptCommand* command = findCommand(words, from, error);
    if (!command) return false;

    const std::vector<ArgSpec>& specs = command->args;
    const bool rest = !specs.empty() && specs.back().kind == Arg::REST;
    // Cannot wrap below zero, since findCommand skips two words only when there are two. `store
    // string k` has one argument for two specs and passes because the REST may be missing; `store
    // string` has none and fails.
    const size_t given = words.size() - from;
    // A REST argument takes any number of words, none included.
    if (rest ? given + 1 < specs.size() : given != specs.size()) {
        // The empty case has to be told apart: usage() is then just the name, and a substr
        // starting one past its end would throw.
        error =
            "'" + std::string(command->name) + "' takes " +
            (specs.empty() ? "no arguments" : command->usage().substr(strlen(command->name) + 1));
        return false;
    }
    ScriptLine parsed;
    for (size_t i = 0; i < specs.size(); ++i) {
        std::string text;
        // The first REST word sets where the value starts, so blanks before it are dropped and
        // those inside it kept. When it is missing, the text stays empty.
        if (specs[i].kind == Arg::REST) {
            // The value is the rest of the line, spaces included.
            if (from + i < words.size()) text = line.substr(words[from + i].at);
        } else {
            text = words[from + i].text;
        }
        if (!readArg(specs[i].kind, text, parsed, error)) return false;
    }

    // All changes go to a copy, so that a line refused by a later check leaves the caller's state
    // as it was.
    ScriptState next = state;
    // Means something only when the command cares about the finger. `tap` and `drag` need it up as
    // `down` does, since they put it down and lift it themselves.
    const bool wantsDown =
        command->finger == Finger::DOWN_STAYS_DOWN || command->finger == Finger::DOWN_TO_UP;
    if (command->finger != Finger::ANY && next.fingerDown != wantsDown) {
        error = next.fingerDown ? "the finger is already down" : "the finger is not down";
        return false;
    }
    if (command->finger == Finger::UP_TO_DOWN) next.fingerDown = true;
    if (command->finger == Finger::DOWN_TO_UP) next.fingerDown = false;
    // Runs before the frames are added, so that a clock the line sets is the one the range test
    // below sees.
    if (!command->follow(parsed, next, error)) return false;
    parsed.frames = command->frames(parsed);
    next.clock += double(parsed.frames) * double(Session::FRAME_SECONDS);
    // One test covers both ways the clock can move, by a clock command and by the frames of the
    // line.
    if (!within(next.clock, 0, MAX_EPOCH)) {
        error = "the device clock would leave what the game can count (1970 to 6053)";
        return false;
    }

    parsed.text = line;
    parsed.command = command;
    out = std::move(parsed);
    state = next;
    return true;
}

// `state` comes by value, so the caller's own is not advanced. Lines are gathered apart and handed
// over only when all have passed; after a failure `out` is empty.
bool parseScript(const std::string& text, ScriptState state, std::vector<ScriptLine>& out,
                 std::string& error) {
    out.clear();
    std::vector<ScriptLine> lines;
    size_t from = 0;
    int number = 0;
    while (from < text.size()) {
        size_t end = text.find('\n', from);
        if (end == std::string::npos) end = text.size();
        // Blank and comment lines are counted too, so that the number in a message is the line's
        // place in the text.
        ++number;
        ScriptLine line;
        std::string message;
        if (!parseScriptLine(text.substr(from, end - from), state, line, message)) {
            error = "line " + std::to_string(number) + ": " + message;
            return false;
        }
        if (line.command) {
            line.number = number;
            lines.push_back(std::move(line));
        }
        // Steps over the newline. When the last line has none, `end` is the size of the text and
        // this ends the loop.
        from = end + 1;
    }
    out = std::move(lines);
    return true;
}

bool readScriptFile(const std::string& path, std::string& text, std::string& error) {
    text.clear();
    // Without O_NONBLOCK a pipe with no writer would hold the open for ever.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot read the script " + path + ": " + std::strerror(errno);
        return false;
    }
    struct stat st;
    bool ok = ::fstat(fd, &st) == 0;
    if (!ok) {
        error = "cannot read the script " + path + ": " + std::strerror(errno);
    } else if (!S_ISREG(st.st_mode)) {
        error = "the script " + path + " is not a plain file (a pipe or a device is not read)";
        ok = false;
    } else if (st.st_size > MAX_SCRIPT_BYTES) {
        error = "the script " + path + " is larger than " + std::to_string(MAX_SCRIPT_BYTES >> 20) +
                " MiB";
        ok = false;
    }
    // Read to the end, but never past the cap: the file may grow while it is read.
    char buffer[65536];
    while (ok) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = "cannot read the script " + path + ": " + std::strerror(errno);
            ok = false;
        } else if (n == 0) {
            break;
        } else if (text.size() + size_t(n) > size_t(MAX_SCRIPT_BYTES)) {
            error = "the script " + path + " is larger than " +
                    std::to_string(MAX_SCRIPT_BYTES >> 20) + " MiB";
            ok = false;
        } else {
            text.append(buffer, size_t(n));
        }
    }
    ::close(fd);
    if (!ok) text.clear();
    return ok;
}

// Does no checks of its own: the line must come from parseScriptLine, which has settled the number
// and kind of the arguments the handler indexes.
void runScriptLine(Session& session, const ScriptLine& line) {
    if (line.command) line.command->run(session, line);
}

}  // namespace desktop
