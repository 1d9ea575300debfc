// The career record: gathered from the game's wicket events, kept in a text file that the
// engine's durable writer replaces whole, so that a crash leaves the old record or the new one.
// Reading never throws a line away silently: what does not read whole is named in the log and
// told to the player at start, and the damaged file is kept aside before anything replaces it.
#include "desktop/Career.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>
#include <optional>
#include <string_view>

#include "engine/DurableFile.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace career {

namespace {

const char* const FILE_NAME = "career";
// Written as the first line by serialize() and compared by parse(). If the format moves on, the
// old text has to stay known to parse(), as HEADER_2 is; otherwise the header of an existing file
// is read as a line of figures and reported as damage.
const char* const HEADER = "crease-career 3";
// The second version: the same lines without wickets by kind.
const char* const HEADER_2 = "crease-career 2";
// How much of a line that does not read goes into the log.
constexpr size_t QUOTED = 80;
// Lines named one by one in the log; the rest are counted.
constexpr size_t LOGGED = 20;

// Reads the whole of `text` as one decimal number within low..high, both ends included. from_chars
// takes no leading space or plus sign and reports overflow, and the test of r.ptr rejects anything
// left over: "12" gives 12, while "", "+12", "12x" and a number too long for a long long all give
// nothing.
std::optional<long long> number(std::string_view text, long long low, long long high) {
    long long v = 0;
    const char* b = text.data();
    const char* e = b + text.size();
    if (b == e) return std::nullopt;
    auto r = std::from_chars(b, e, v);
    if (r.ec != std::errc() || r.ptr != e || v < low || v > high) return std::nullopt;
    return v;
}

// The line feed is missing on purpose: parse() has already split the text at it. A carriage return
// counts as space, so the words of a file with CRLF line ends read the same.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// The words of `line` into `out` (kept from line to line, so that it is allocated once).
void words(std::string_view line, std::vector<std::string_view>& out) {
    // The views point into the storage behind `line`, so they hold only as long as that text does
    // and only until the next call refills `out`. A line of nothing but spaces leaves `out` empty.
    out.clear();
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && isSpace(line[i])) ++i;
        size_t j = i;
        while (j < line.size() && !isSpace(line[j])) ++j;
        if (j > i) out.push_back(line.substr(i, j - i));
        i = j;
    }
}

// Adds two counts and stops at TOTAL_MAX instead of wrapping; a negative operand counts as 0, so a
// total never shrinks. The sum is formed before the cap, so both operands must be small enough for
// it to fit a long long.
long long saturated(long long a, long long b) {
    return std::min(TOTAL_MAX, std::max(0LL, a) + std::max(0LL, b));
}

// Clamping before the cast is what keeps the conversion to int from changing the value, so
// FIGURE_MAX has to fit an int.
int figure(long long v) {
    return int(std::clamp<long long>(v, 0, FIGURE_MAX));
}

// Cuts by bytes, not characters: a line of 200 bytes shows its first 80, then "..." and "(200
// bytes)". This bounds what one damaged line can put into the log.
std::string quoted(std::string_view line) {
    if (line.size() <= QUOTED) return "\"" + std::string(line) + "\"";
    return "\"" + std::string(line.substr(0, QUOTED)) + "...\" (" + std::to_string(line.size()) +
           " bytes)";
}

// Writes zone and height only, for example "3@120,0@-5"; the runs are left out because
// parseShots() gets them back from SCORING_ZONES. The reserve is an estimate, and longer items
// just make the string grow. No shots give an empty string, which parseShots() accepts.
std::string shotsText(const std::vector<Shot>& shots) {
    std::string out;
    out.reserve(shots.size() * 6);
    for (const Shot& s : shots) {
        if (!out.empty()) out += ',';
        out += std::to_string(s.zone);
        out += '@';
        out += std::to_string(s.y);
    }
    return out;
}

// Appends to `out` as it goes, so after a false result `out` may hold the shots before the bad
// one; parseInnings() then discards the whole innings. For "1@5,2@-7" the items are "1@5" and
// "2@-7". An empty item, as in ",1@5", has no '@' and fails. More than MAX_SHOTS shots also fail
// the line, whereas normalised() cuts such a list short.
bool parseShots(std::string_view text, std::vector<Shot>& out) {
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(',', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view item = text.substr(start, end - start);
        const size_t at = item.find('@');
        if (at == std::string_view::npos || out.size() >= MAX_SHOTS) return false;
        auto zone = number(item.substr(0, at), 0, ZONES - 1);
        auto y = number(item.substr(at + 1), -HEIGHT_MAX, HEIGHT_MAX);
        if (!zone || !y) return false;
        out.push_back({int(*zone), SCORING_ZONES[*zone].runs, int(*y)});
        start = end + 1;
    }
    // A trailing comma is not a shot the writer writes.
    return text.empty() || text.back() != ',';
}

// A "how=" word of an innings or a day: false when it names no wicket or comes twice.
bool readHow(std::string_view value, bool& seen, Dismissal& how) {
    if (seen) return false;
    if (value == dismissalName(Dismissal::BOWLED))
        how = Dismissal::BOWLED;
    else if (value == dismissalName(Dismissal::PLAYED_ON))
        how = Dismissal::PLAYED_ON;
    else
        return false;
    seen = true;
    return true;
}

// Reads the words after "innings" as name=value pairs in any order. Each name in the table must
// come exactly once, while "shots" and "how" may be absent but not repeated. One unknown name or
// bad value rejects the whole line, so half an innings is never returned. The table holds pointers
// into `in`, which receives the values directly.
std::optional<Innings> parseInnings(const std::vector<std::string_view>& w) {
    Innings in;
    struct Field {
        const char* name;
        int* value;
        long long low;
        bool seen;
    };
    Field fields[] = {{"runs", &in.runs, 0, false},    {"balls", &in.balls, 0, false},
                      {"out", &in.outType, -1, false}, {"ones", &in.ones, 0, false},
                      {"twos", &in.twos, 0, false},    {"fours", &in.fours, 0, false},
                      {"sixes", &in.sixes, 0, false},  {"powerUps", &in.powerUps, 0, false}};
    bool sawShots = false, sawHow = false;
    for (size_t i = 1; i < w.size(); ++i) {
        const size_t eq = w[i].find('=');
        if (eq == std::string_view::npos) return std::nullopt;
        const std::string_view name = w[i].substr(0, eq), value = w[i].substr(eq + 1);
        if (name == "how") {
            // Absent (an older file) is UNKNOWN; the writer never writes an empty one.
            if (!readHow(value, sawHow, in.how)) return std::nullopt;
            continue;
        }
        if (name == "shots") {
            if (sawShots || !parseShots(value, in.shots)) return std::nullopt;
            sawShots = true;
            continue;
        }
        Field* f = std::find_if(std::begin(fields), std::end(fields),
                                [&](const Field& x) { return name == x.name; });
        if (f == std::end(fields) || f->seen) return std::nullopt;
        // The out type is an index into the ball types, not a count, so it has its own upper
        // limit; its lower limit of -1 means that no ball type is known.
        const long long high = f->value == &in.outType ? BALL_TYPES - 1 : FIGURE_MAX;
        auto v = number(value, f->low, high);
        if (!v) return std::nullopt;
        *f->value = int(*v);
        f->seen = true;
    }
    for (const Field& f : fields)
        if (!f.seen) return std::nullopt;
    return in;
}

// The date stands as a bare second word, so the pairs start at index 2. It has to pass isDate()
// here because dayNumber() later converts its digits without checking them. All five figures are
// required, "practice" included; only "how" may be missing.
std::optional<DayResult> parseDay(const std::vector<std::string_view>& w) {
    if (w.size() < 2 || !isDate(std::string(w[1]))) return std::nullopt;
    DayResult d;
    d.date = std::string(w[1]);
    struct Field {
        const char* name;
        int* value;
        bool seen;
    };
    Field fields[] = {{"runs", &d.runs, false},
                      {"balls", &d.balls, false},
                      {"fours", &d.fours, false},
                      {"sixes", &d.sixes, false},
                      {"practice", &d.practice, false}};
    bool sawHow = false;
    for (size_t i = 2; i < w.size(); ++i) {
        const size_t eq = w[i].find('=');
        if (eq == std::string_view::npos) return std::nullopt;
        const std::string_view name = w[i].substr(0, eq), value = w[i].substr(eq + 1);
        if (name == "how") {
            if (!readHow(value, sawHow, d.how)) return std::nullopt;
            continue;
        }
        Field* f = std::find_if(std::begin(fields), std::end(fields),
                                [&](const Field& x) { return name == x.name; });
        if (f == std::end(fields) || f->seen) return std::nullopt;
        auto v = number(value, 0, FIGURE_MAX);
        if (!v) return std::nullopt;
        *f->value = int(*v);
        f->seen = true;
    }
    for (const Field& f : fields)
        if (!f.seen) return std::nullopt;
    return d;
}

// Keeps `d` in date order, one result a day (a later line of the same day replaces the
// earlier), and the last DAYS days only.
void keepDay(std::deque<DayResult>& days, DayResult d) {
    // The binary search needs `days` sorted already, which holds as long as days are added through
    // here. Dates of the form YYYY-MM-DD sort as text in calendar order, so comparing strings is
    // enough. When the list is full, a day older than all the others is inserted at the front and
    // dropped again at once.
    auto at =
        std::lower_bound(days.begin(), days.end(), d.date,
                         [](const DayResult& x, const std::string& date) { return x.date < date; });
    if (at != days.end() && at->date == d.date)
        *at = std::move(d);
    else
        days.insert(at, std::move(d));
    while (days.size() > Career::DAYS) days.pop_front();
}

// One line of the totals into `c`; false when it does not read.
bool parseTotal(const std::vector<std::string_view>& w, Career& c) {
    // w[0] is read unchecked, so the caller must pass at least one word. A key that does not occur
    // in the file leaves its total untouched, which is how a second-version file without "bowled"
    // and "playedOn" still reads. A key that comes twice keeps the later value.
    const std::string_view key = w[0];
    if (key == "out" || key == "zones") {
        const size_t n = key == "out" ? size_t(BALL_TYPES) : size_t(ZONES);
        if (w.size() != n + 1) return false;
        // One buffer serves both lists, so it must be as long as the longer one: ZONES may not be
        // less than BALL_TYPES.
        long long values[ZONES] = {};
        for (size_t i = 0; i < n; ++i) {
            auto v = number(w[i + 1], 0, TOTAL_MAX);
            if (!v) return false;
            values[i] = *v;
        }
        // Copied only after every word has been read, so that a bad number in the middle of the
        // list leaves the career's array as it was.
        for (size_t i = 0; i < n; ++i) {
            if (key == "out")
                c.outBy[i] = values[i];
            else
                c.zoneBalls[i] = values[i];
        }
        return true;
    }
    if (w.size() != 2) return false;
    // Kept out of the table below because it is an int with the limit of a single innings, not a
    // long long total.
    if (key == "best") {
        auto v = number(w[1], 0, FIGURE_MAX);
        if (v) c.best = int(*v);
        return bool(v);
    }
    const std::pair<const char*, long long*> totals[] = {
        {"played", &c.played}, {"runs", &c.runs},        {"balls", &c.balls},
        {"ones", &c.ones},     {"twos", &c.twos},        {"fours", &c.fours},
        {"sixes", &c.sixes},   {"ducks", &c.ducks},      {"powerUps", &c.powerUps},
        {"bowled", &c.bowled}, {"playedOn", &c.playedOn}};
    for (const auto& [name, value] : totals) {
        if (key != name) continue;
        auto v = number(w[1], 0, TOTAL_MAX);
        if (v) *value = *v;
        return bool(v);
    }
    return false;
}

// The innings as it is kept: every figure and shot in its range.
Innings normalised(const Innings& in) {
    // add() indexes outBy and zoneBalls with these values unchecked, so the ranges set here are
    // what keeps it inside the arrays. An out type below -1 becomes -1, which add() counts for no
    // ball type; one too high becomes the last type.
    Innings out;
    out.runs = figure(in.runs);
    out.balls = figure(in.balls);
    out.outType = std::clamp(in.outType, -1, BALL_TYPES - 1);
    out.ones = figure(in.ones);
    out.twos = figure(in.twos);
    out.fours = figure(in.fours);
    out.sixes = figure(in.sixes);
    out.powerUps = figure(in.powerUps);
    out.how =
        in.how == Dismissal::BOWLED || in.how == Dismissal::PLAYED_ON ? in.how : Dismissal::UNKNOWN;
    out.shots.reserve(std::min(in.shots.size(), MAX_SHOTS));
    for (const Shot& s : in.shots) {
        if (out.shots.size() >= MAX_SHOTS) break;
        // A shot in an unknown zone is left out, not moved to a neighbouring one, and this must
        // come before SCORING_ZONES is indexed. The runs are taken from that table, whatever the
        // incoming shot says, so that a saved and reloaded shot has the same value.
        if (s.zone < 0 || s.zone >= ZONES) continue;
        out.shots.push_back(
            {s.zone, SCORING_ZONES[s.zone].runs, std::clamp(s.y, -HEIGHT_MAX, HEIGHT_MAX)});
    }
    return out;
}

// `path` is what current() compares to notice a changed data folder, while `target` is the file
// actually read and replaced, so a link in the data folder stays a link. Saving needs both
// `writable` and a `writer`.
struct State {
    bool loaded = false;
    std::string path;    // the file in the data folder
    std::string target;  // where it is read and written: the end of its links
    bool writable = false;
    std::string notice;
    Career career;
    std::unique_ptr<engine::DurableWriter> writer;
};

// The single state behind all the free functions, built on first use so that no order of static
// initialisation matters.
State& state() {
    static State s;
    return s;
}

// Does nothing, without an error, in a read-only run or after close(); callers need not check. The
// text is made here from the career as it stands, so later changes do not reach this save.
void saveNow() {
    State& s = state();
    if (s.writable && s.writer) s.writer->write(s.career.serialize());
}

// Leaves one of three states: no data folder (an empty career kept in memory only), read-only, or
// writable with a writer. The writer is made only once the file on disk is known to be absent,
// sound or copied aside, because from then on any save replaces the file whole.
void load(bool mayWrite) {
    State& s = state();
    s.writer.reset();  // waits for the last save of the folder before
    s.loaded = true;
    s.career = Career();
    s.notice.clear();
    s.writable = false;
    s.path = filePath();
    if (s.path.empty()) return;
    s.target = engine::writeTarget(s.path);
    const engine::FileText file = engine::readPlainFile(s.target, MAX_FILE_BYTES);
    // Tested before the absent case below: treating an unreadable file as a first start would let
    // the next save overwrite a record that still exists.
    if (file.present && !file.error.empty()) {
        // Not a first start: the record is there, and this run leaves it as it is.
        engine::log(
            "career : %s cannot be read (%s); it is left as it is and this run does "
            "not save the career",
            s.path.c_str(), file.error.c_str());
        s.notice = "the career file " + s.path + " cannot be read (" + file.error +
                   "); it is left as it is and this run does not save the career";
        return;
    }
    s.writable = mayWrite;
    if (mayWrite) engine::removeLeftovers(s.target);
    // A first start. The career stays empty, and no file is made until the first save.
    if (!file.present) {
        if (mayWrite) s.writer = std::make_unique<engine::DurableWriter>(s.target, "the career");
        return;
    }
    std::vector<std::string> dropped;
    s.career = Career::parse(file.text, dropped);
    if (dropped.empty()) {
        if (mayWrite) s.writer = std::make_unique<engine::DurableWriter>(s.target, "the career");
        return;
    }
    for (size_t i = 0; i < dropped.size() && i < LOGGED; ++i)
        engine::log("career : %s %s; dropped", s.path.c_str(), dropped[i].c_str());
    if (dropped.size() > LOGGED)
        engine::log("career : %s: %zu more damaged lines dropped", s.path.c_str(),
                    dropped.size() - LOGGED);
    s.notice = "the career file " + s.path + " was damaged: the " +
               std::to_string(s.career.played) +
               " innings in it that still read are kept (the log says what was left out)";
    // A run that may not write makes no copy either, but the notice above still tells the player
    // of the damage.
    if (!mayWrite) {
        s.writable = false;
        return;
    }
    // The damaged file is the only whole record of what did not read: a durable copy of it
    // comes first, and only then is the clean file written over it.
    std::string failed;
    const std::string copy = engine::copyAside(s.target, file.text, failed);
    if (copy.empty()) {
        engine::log(
            "career : no copy of the damaged %s (%s); it is left as it is and this run "
            "does not save the career",
            s.path.c_str(), failed.c_str());
        s.notice += "; no copy of it could be made (" + failed +
                    "), so it is left as it is and this run does not save the career";
        s.writable = false;
        return;
    }
    engine::log("career : kept the %lld innings of %s that read; the damaged file is copied to %s",
                s.career.played, s.path.c_str(), copy.c_str());
    s.notice += ", and the file as it was is kept as " + copy;
    s.writer = std::make_unique<engine::DurableWriter>(s.target, "the career");
    // Saved at once, not at the next wicket: a run that ended before any save would leave the
    // damaged file in place, to be reported and copied again at the next start.
    saveNow();
}

// Two decimals for the JSON, so 33.3333 becomes 33.33. The stored totals are not touched.
double rounded(double v) {
    return std::round(v * 100.0) / 100.0;
}

}  // namespace

// These words are part of the file format as well as of the JSON: serialize() writes them and
// readHow() compares against them, so changing one makes existing lines unreadable. UNKNOWN gives
// an empty string, which serialize() avoids writing by leaving out "how=".
const char* dismissalName(Dismissal how) {
    switch (how) {
        case Dismissal::BOWLED:
            return "bowled";
        case Dismissal::PLAYED_ON:
            return "played-on";
        case Dismissal::UNKNOWN:
            break;
    }
    return "";
}

// Every total and the list of recent innings come from the normalised copy, never from the raw
// figures, so what is held in memory would also read back from the file. Only memory changes here;
// saving is up to the caller.
void Career::add(const Innings& raw) {
    const Innings innings = normalised(raw);
    played = saturated(played, 1);
    runs = saturated(runs, innings.runs);
    best = std::max(best, innings.runs);
    balls = saturated(balls, innings.balls);
    ones = saturated(ones, innings.ones);
    twos = saturated(twos, innings.twos);
    fours = saturated(fours, innings.fours);
    sixes = saturated(sixes, innings.sixes);
    powerUps = saturated(powerUps, innings.powerUps);
    // Any innings of 0 runs counts, however it ended and however many balls it took.
    if (innings.runs == 0) ducks = saturated(ducks, 1);
    if (innings.how == Dismissal::BOWLED) bowled = saturated(bowled, 1);
    if (innings.how == Dismissal::PLAYED_ON) playedOn = saturated(playedOn, 1);
    if (innings.outType >= 0)
        outBy[size_t(innings.outType)] = saturated(outBy[size_t(innings.outType)], 1);
    for (const Shot& s : innings.shots)
        zoneBalls[size_t(s.zone)] = saturated(zoneBalls[size_t(s.zone)], 1);
    recent.push_back(innings);
    while (recent.size() > RECENT) recent.pop_front();
}

// The number of scoring balls worth four or six, not the runs they made: 3 fours and 2 sixes give
// 5.
long long Career::boundaries() const {
    return saturated(fours, sixes);
}

// Runs for each innings played, since every recorded innings ended with a wicket. The test keeps
// an empty career at 0 instead of dividing by zero.
double Career::average() const {
    return played > 0 ? double(runs) / double(played) : 0.0;
}

// Runs for a hundred balls: 30 runs from 20 balls give 150. No balls faced gives 0.
double Career::strikeRate() const {
    return balls > 0 ? 100.0 * double(runs) / double(balls) : 0.0;
}

// Must stay in step with parse(): a line written here with a new key, or a new name inside an
// innings or day line, is reported as damage until the reader knows it. The lines starting with
// '#' are for people and are skipped on reading, yet they come before the end line and so belong
// to the text it is checked against.
std::string Career::serialize() const {
    std::string out = std::string(HEADER) + "\n";
    out += "# Crease career: totals, then the last " + std::to_string(RECENT) +
           " innings, oldest first.\n"
           "# out: innings ended by ball type 0 to 4; zones: scoring balls by run zone (right "
           "1, 2, 4, 6, left 4, 6)\n"
           "# shots: zone@height in points; how: bowled or played-on (none: not known)\n"
           "# day: the counted daily challenge of a UTC day, and its practice innings after\n";
    auto line = [&out](const char* name, long long v) {
        out += name;
        out += ' ';
        out += std::to_string(v);
        out += '\n';
    };
    line("played", played);
    line("runs", runs);
    line("best", best);
    line("balls", balls);
    line("ones", ones);
    line("twos", twos);
    line("fours", fours);
    line("sixes", sixes);
    line("ducks", ducks);
    line("powerUps", powerUps);
    line("bowled", bowled);
    line("playedOn", playedOn);
    out += "out";
    for (long long v : outBy) out += ' ' + std::to_string(v);
    out += "\nzones";
    for (long long v : zoneBalls) out += ' ' + std::to_string(v);
    out += '\n';
    // Oldest first matters: parse() appends the innings in file order and drops from the front
    // when there are too many, so another order would lose the wrong ones. The days carry their
    // own date and are sorted again on reading.
    for (const Innings& i : recent) {
        out += "innings runs=" + std::to_string(i.runs) + " balls=" + std::to_string(i.balls) +
               " out=" + std::to_string(i.outType) + " ones=" + std::to_string(i.ones) +
               " twos=" + std::to_string(i.twos) + " fours=" + std::to_string(i.fours) +
               " sixes=" + std::to_string(i.sixes) + " powerUps=" + std::to_string(i.powerUps) +
               " shots=" + shotsText(i.shots);
        if (i.how != Dismissal::UNKNOWN) out += std::string(" how=") + dismissalName(i.how);
        out += '\n';
    }
    for (const DayResult& d : days) {
        out += "day " + d.date + " runs=" + std::to_string(d.runs) +
               " balls=" + std::to_string(d.balls) + " fours=" + std::to_string(d.fours) +
               " sixes=" + std::to_string(d.sixes) + " practice=" + std::to_string(d.practice);
        if (d.how != Dismissal::UNKNOWN) out += std::string(" how=") + dismissalName(d.how);
        out += '\n';
    }
    // Has to come last, as it is computed from all the text before it; anything added after it
    // would be reported by parse() as text after the end line.
    out += engine::endLine(out);
    return out;
}

// The length is tested first, which makes the fixed positions below valid. The form is exactly
// YYYY-MM-DD with leading zeros, so "2026-1-5" fails; dates in this form can be compared as text.
bool isDate(const std::string& date) {
    if (date.size() != 10 || date[4] != '-' || date[7] != '-') return false;
    for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (date[i] < '0' || date[i] > '9') return false;
    const int month = (date[5] - '0') * 10 + (date[6] - '0');
    const int mday = (date[8] - '0') * 10 + (date[9] - '0');
    return month >= 1 && month <= 12 && mday >= 1 && mday <= 31;
}

// Takes only a date that passed isDate(), because std::stol throws on text without digits. Day 0
// is 1970-01-01, and consecutive dates give consecutive numbers across months and years, which is
// what streak() counts with.
long dayNumber(const std::string& date) {
    // Days from the civil date, after H. Hinnant's algorithm.
    long y = std::stol(date.substr(0, 4));
    const long m = std::stol(date.substr(5, 2));
    const long d = std::stol(date.substr(8, 2));
    // Counts the year from March, so January and February belong to the year before and a leap day
    // falls at the very end. For 2026-01-01 the year becomes 2025, which gives era 5 and year 25
    // of that era.
    y -= m <= 2;
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yoe = y - era * 400;
    // Days since 1 March. January is month 10 counted from March as 0, so 1 January gives (153 *
    // 10 + 2) / 5 + 1 - 1 = 306; the integer division yields the uneven month lengths.
    const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era of 400 years has 146097 days, and 719468 moves the zero to 1970-01-01. For
    // 2026-01-01, doe is 25 * 365 + 6 - 0 + 306 = 9437, and 5 * 146097 + 9437 - 719468 = 20454.
    return era * 146097 + doe - 719468;
}

// The days are in date order and only a higher score replaces the best, so the earliest of equal
// days wins. The pointer leads into `days` and must not be kept across a change to it; it is null
// when there are no days.
const DayResult* Career::bestDay() const {
    const DayResult* best = nullptr;
    for (const DayResult& d : days)
        if (!best || d.runs > best->runs) best = &d;
    return best;
}

// Walks back from the newest day, relying on keepDay() for date order and one entry a day. With
// results on the 3rd and 4th and today the 5th, the wanted day steps back to the 4th and the
// streak is 2; with the 3rd as the newest it is 0. It cannot exceed the number of days kept.
int Career::streak(const std::string& today) const {
    if (!isDate(today) || days.empty()) return 0;
    long want = dayNumber(today);
    auto it = days.rbegin();
    while (it != days.rend() && dayNumber(it->date) > want) ++it;  // days after today
    if (it == days.rend()) return 0;
    if (dayNumber(it->date) != want) --want;  // today not played yet
    int n = 0;
    for (; it != days.rend() && dayNumber(it->date) == want; ++it, --want) ++n;
    return n;
}

const DayResult* Career::day(const std::string& date) const {
    for (const DayResult& d : days)
        if (d.date == date) return &d;
    return nullptr;
}

// Only the first innings of a date counts and returns true. A later one just adds to that day's
// practice count, leaves its result alone and returns false, as does a date that does not read.
// The career totals are not touched, and nothing is saved here.
bool Career::addChallenge(const std::string& date, const Innings& raw) {
    if (!isDate(date)) return false;
    for (DayResult& d : days) {
        if (d.date != date) continue;
        d.practice = figure(saturated(d.practice, 1));
        return false;
    }
    const Innings in = normalised(raw);
    DayResult d;
    d.date = date;
    d.runs = in.runs;
    d.balls = in.balls;
    d.fours = in.fours;
    d.sixes = in.sixes;
    d.how = in.how;
    keepDay(days, std::move(d));
    return true;
}

// Reads what it can: a bad line costs only itself, and the reason goes into `dropped`. An empty
// `dropped` is how load() tells a sound file from one to be copied aside, so every new kind of
// damage must add an entry there.
Career Career::parse(const std::string& raw, std::vector<std::string>& dropped) {
    Career c;
    // A file of nothing but bad lines is named to the log a hundred lines at most.
    constexpr size_t NAMED = 100;
    // `describe` is a callable, so the message is built only when it will be kept; past the limit
    // a line merely raises the count reported at the end.
    size_t unnamed = 0;
    auto drop = [&](auto describe) {
        if (dropped.size() < NAMED)
            dropped.push_back(describe());
        else
            ++unnamed;
    };
    // A byte-order mark is what some editors put in front of UTF-8; it is not damage.
    const std::string_view text = engine::withoutByteOrderMark(raw);
    // A file with the header must end with the end line; one without it is of the first
    // version, which had neither.
    bool sawFirst = false, versioned = false, sawEnd = false, sawFigure = false;
    size_t pos = 0;
    int lineNumber = 0;
    std::vector<std::string_view> w;
    while (pos < text.size()) {
        const size_t lineStart = pos;
        size_t eol = text.find('\n', pos);
        const bool cut = eol == std::string_view::npos;  // the last line, without its line break
        if (cut) eol = text.size();
        const std::string_view line = text.substr(pos, eol - pos);
        pos = eol + 1;
        ++lineNumber;
        words(line, w);
        // Runs before the header test, so blank lines and comments may stand above the header. It
        // also makes w[0] valid for everything below.
        if (w.empty() || w[0][0] == '#') continue;
        const auto where = [lineNumber] { return "line " + std::to_string(lineNumber) + " "; };
        if (!sawFirst) {
            sawFirst = true;
            std::string_view trimmed = line;
            while (!trimmed.empty() && isSpace(trimmed.back())) trimmed.remove_suffix(1);
            if ((trimmed == HEADER || trimmed == HEADER_2) && !cut) {
                versioned = true;
                continue;
            }
            // A first line that is only the beginning of the header, such as "crease-care", or the
            // whole header without its line break, is taken for a cut one. The file still counts
            // as versioned, so a missing end line is reported too. Any other first line falls
            // through and is read as a line of a first-version file.
            if (std::string_view(HEADER).substr(0, trimmed.size()) == trimmed) {
                drop([&] {
                    return std::string(where() + quoted(line) + ": the header is cut off");
                });
                versioned = true;
                continue;
            }
        }
        // One carriage return is taken off, so that an end line in a file with CRLF line ends is
        // still compared without it. The text handed over stops at the start of this line,
        // matching what serialize() gave to endLine().
        std::string_view bare = line;
        if (!bare.empty() && bare.back() == '\r') bare.remove_suffix(1);
        if (const engine::EndLine end = engine::checkEndLine(bare, text.substr(0, lineStart));
            end != engine::EndLine::NONE) {
            if (cut) {
                drop([&] {
                    return std::string(where() + quoted(line) + ": the end line is cut off");
                });
                continue;
            }
            if (sawEnd) drop([&] { return std::string(where() + "a second end line"); });
            sawEnd = true;
            // The lines already read are kept. A file edited by hand therefore still loads, but
            // load() treats it as damaged and copies it aside before rewriting it.
            if (end == engine::EndLine::MISMATCHED)
                drop([&] {
                    return std::string(where() +
                                       "the checksum does not match the file (changed since "
                                       "it was written)");
                });
            continue;
        }
        if (sawEnd) {
            drop([&] { return std::string(where() + quoted(line) + ": text after the end line"); });
            continue;
        }
        // Without a line break the last line may have been cut anywhere, even inside a
        // number that still reads ("best 445" cut to "best 4"): it is not taken.
        if (cut) {
            drop(
                [&] { return std::string(where() + quoted(line) + ": the last line is cut off"); });
            continue;
        }
        bool ok = false;
        // Each kind of line is parsed whole before it goes into the career, so a rejected line
        // leaves no trace. The limits on days and recent innings are applied while reading, so an
        // overlong file cannot fill the memory with entries.
        if (w[0] == "day") {
            if (auto day = parseDay(w)) {
                keepDay(c.days, std::move(*day));
                ok = true;
            }
        } else if (w[0] == "innings") {
            if (auto innings = parseInnings(w)) {
                c.recent.push_back(std::move(*innings));
                while (c.recent.size() > RECENT) c.recent.pop_front();
                ok = true;
            }
        } else {
            ok = parseTotal(w, c);
        }
        sawFigure = sawFigure || ok;
        if (!ok) drop([&] { return std::string(where() + quoted(line)); });
    }
    // The closing entries are added directly, past the limit on named lines, so they are never
    // lost behind a flood of bad ones.
    if (unnamed > 0) dropped.push_back(std::to_string(unnamed) + " more lines that did not read");
    if (versioned && !sawEnd) dropped.push_back("no end line (the file is truncated)");
    // Without a header there is no end line to miss, so an empty file or one of only comments
    // would otherwise pass as a sound record with no innings in it.
    if (!versioned && !sawFigure && dropped.empty())
        dropped.push_back(text.empty() ? "the file is empty" : "nothing in the file reads");
    return c;
}

// Gives the totals together with values worked out from them. The lists start as json::array() so
// that an empty one is written as [] and not as null. An unknown wicket has an empty "how" here,
// while the file leaves the word out.
nlohmann::json toJson(const Career& c) {
    using nlohmann::json;
    json recent = json::array();
    for (const Innings& i : c.recent) {
        json shots = json::array();
        for (const Shot& s : i.shots)
            shots.push_back({{"zone", s.zone}, {"runs", s.runs}, {"y", s.y}});
        recent.push_back({{"runs", i.runs},
                          {"balls", i.balls},
                          {"outType", i.outType},
                          {"ones", i.ones},
                          {"twos", i.twos},
                          {"fours", i.fours},
                          {"sixes", i.sixes},
                          {"powerUps", i.powerUps},
                          {"how", dismissalName(i.how)},
                          {"shots", shots}});
    }
    json days = json::array();
    for (const DayResult& d : c.days)
        days.push_back({{"date", d.date},
                        {"runs", d.runs},
                        {"balls", d.balls},
                        {"fours", d.fours},
                        {"sixes", d.sixes},
                        {"how", dismissalName(d.how)},
                        {"practice", d.practice}});
    json zones = json::array();
    // The runs of a zone are not stored but follow from its count: 5 balls in a zone worth 4 give
    // 20. Every zone is listed, also those with no balls, so an entry's place equals its number.
    for (int z = 0; z < ZONES; ++z)
        zones.push_back({{"zone", z},
                         {"balls", c.zoneBalls[size_t(z)]},
                         {"runs", c.zoneBalls[size_t(z)] * SCORING_ZONES[z].runs}});
    // Wickets of unknown kind are what the two known counts leave over: 10 played, 4 bowled and 3
    // played on give 3. The floor at 0 covers a file whose totals do not agree with each other.
    return {{"played", c.played},
            {"runs", c.runs},
            {"best", c.best},
            {"average", rounded(c.average())},
            {"strikeRate", rounded(c.strikeRate())},
            {"balls", c.balls},
            {"ones", c.ones},
            {"twos", c.twos},
            {"fours", c.fours},
            {"sixes", c.sixes},
            {"boundaries", c.boundaries()},
            {"ducks", c.ducks},
            {"powerUps", c.powerUps},
            {"outByBallType", c.outBy},
            {"wickets",
             {{"bowled", c.bowled},
              {"playedOn", c.playedOn},
              {"unknown", std::max(0LL, c.played - c.bowled - c.playedOn)}}},
            {"zones", zones},
            {"recent", recent},
            {"days", days}};
}

// Asks for the folder on every call, which lets current() notice that it has changed. An empty
// result means there is nowhere to keep the record.
std::string filePath() {
    std::string folder = engine::FileUtils::getInstance().getWritablePath();
    if (folder.empty()) return "";
    if (folder.back() != '/') folder += '/';
    return folder + FILE_NAME;
}

// `mayWrite` should be true only for a run that holds the data folder's lock, since saving
// replaces the whole file. Opening again drops the career in memory and reads it afresh, after the
// last save has finished.
void open(bool mayWrite) {
    close();
    load(mayWrite);
}

// Forgets the career without saving it; only saves already asked for are waited for. Clearing
// `loaded` makes a later current() read the file again, read-only.
void close() {
    State& s = state();
    s.writer.reset();  // waits for the last save
    s.loaded = false;
    s.writable = false;
    s.notice.clear();
    s.career = Career();
}

void save() {
    saveNow();
}

void sync() {
    if (State& s = state(); s.writer) s.writer->sync();
}

// Refers to the state's own string, whose content changes with the next open() or close(); copy it
// to keep it. Empty means there is nothing to tell the player.
const std::string& notice() {
    return state().notice;
}

// The object lives as long as the program, but its content is replaced when the record is loaded
// again. Changes made through the reference reach the file only with save(). If the data folder
// has changed since open(), the new folder's record is loaded read-only, and saving stays off
// until the next open().
Career& current() {
    State& s = state();
    // Used before any open: read-only, as nothing vouches for the folder's lock.
    if (!s.loaded || s.path != filePath()) load(false);
    return s.career;
}

// Turns the game's event into the kept form. Zones and shot runs are copied as they come;
// normalised() checks them when the innings is added.
Innings inningsOf(const game::InningsEnded& wicket) {
    const InningsData& figures = wicket.innings;
    Innings innings;
    innings.runs = figure(figures.runs);
    innings.balls = figure(figures.balls);
    innings.powerUps = figure(figures.powerUps);
    // Limited at both ends: figure() lifts a negative type to 0, so an innings from the game
    // always names a ball type, unlike one read from a file, where -1 is possible.
    innings.outType = std::min(figure(wicket.outType), BALL_TYPES - 1);
    innings.ones = figure(figures.ones);
    innings.twos = figure(figures.twos);
    innings.fours = figure(figures.fours);
    innings.sixes = figure(figures.sixes);
    innings.how = wicket.playedOn ? Dismissal::PLAYED_ON : Dismissal::BOWLED;
    for (const game::ScoringShot& shot : wicket.shots) {
        if (innings.shots.size() >= MAX_SHOTS) break;
        // A ball may leave below the ground or far above the roof; a height that is not a
        // number is kept as the ground's.
        const float y = std::isfinite(shot.y)
                            ? std::clamp(shot.y, -float(HEIGHT_MAX), float(HEIGHT_MAX))
                            : 0.0f;
        // Rounded to whole points, as the file holds only integers: 12.6 becomes 13. The height
        // was made finite and clamped first because lround has no defined result for a value that
        // does not fit.
        innings.shots.push_back({shot.zone, shot.runs, int(std::lround(y))});
    }
    return innings;
}

// Saves after every innings, so a crash between wickets costs none that was already written. In a
// read-only run the innings still counts in memory and the save does nothing.
void record(const Innings& innings) {
    current().add(innings);
    saveNow();
}

// Always the same object, alive until the program ends, so the game may hold on to it. It acts
// only on the end of an innings; daily challenge results come in through addChallenge().
game::Observer& observer() {
    struct Wickets : game::Observer {
        void inningsEnded(const game::InningsEnded& wicket) override { record(inningsOf(wicket)); }
    };
    static Wickets wickets;
    return wickets;
}

}  // namespace career
