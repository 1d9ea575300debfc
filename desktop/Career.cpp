// The career record: gathered from the host calls of each wicket, kept in a text file that is
// replaced whole (temporary file, sync, rename, sync of the folder), so that a crash leaves
// the old record or the new one. Reading never throws a line away silently: what does not
// read whole is named in the log, and the damaged file is kept aside.
#include "desktop/Career.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include "GameLayer.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Scene.h"

namespace career {

namespace {

// Turns the game's analytics calls into a lasting record of innings. observeCall collects the
// "Play_End" figures in State until a wicket event closes the innings, then adds it to the career
// and saves. current loads the file on first use, and again when the path changes or after reset.
// Career::serialize and Career::parse must agree on the text format, and parse hands back the
// lines it could not read so that load can set the damaged file aside. toJson gives the same
// record with averages and zone runs worked out.
const char* const FILE_NAME = "career";

// Accepts digits alone: "12" gives 12, while "", "12x", "-3", "+3" and a number too large for long
// long give nothing.
std::optional<long long> wholeNumber(const std::string& text) {
    long long v = 0;
    const char* b = text.data();
    const char* e = b + text.size();
    if (b == e) return std::nullopt;
    auto r = std::from_chars(b, e, v);
    if (r.ec != std::errc() || r.ptr != e || v < 0) return std::nullopt;
    return v;
}

std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

int clampInt(long long v) {
    // The cap of 1073741824 lets a huge number from the file fit an int. There is no lower bound,
    // so callers pass values that are not negative.
    return int(std::min<long long>(v, 1LL << 30));
}

// Two shots become "0@120,3@45". There are no spaces, because words() would split the field on
// them. The runs are left out, since parseShots gets them back from the zone.
std::string shotsText(const std::vector<Shot>& shots) {
    std::string out;
    for (const Shot& s : shots) {
        if (!out.empty()) out += ',';
        out += std::to_string(s.zone) + '@' + std::to_string(s.y);
    }
    return out;
}

bool parseShots(const std::string& text, std::vector<Shot>& out) {
    size_t start = 0;
    // An empty text gives no shots and is valid, as for an innings without a scoring shot.
    while (start < text.size()) {
        size_t end = text.find(',', start);
        if (end == std::string::npos) end = text.size();
        const std::string item = text.substr(start, end - start);
        const size_t at = item.find('@');
        if (at == std::string::npos) return false;
        auto zone = wholeNumber(item.substr(0, at));
        auto y = wholeNumber(item.substr(at + 1));
        // The zone is checked before it indexes ZONE_RUNS on the next line.
        if (!zone || !y || *zone >= ZONES) return false;
        out.push_back({int(*zone), ZONE_RUNS[*zone], clampInt(*y)});
        start = end + 1;
    }
    return true;
}

std::optional<Innings> parseInnings(const std::vector<std::string>& w) {
    std::map<std::string, std::string> fields;
    // Word 0 is the key "innings"; the fields start at 1. If a field occurs twice, the last one
    // counts.
    for (size_t i = 1; i < w.size(); ++i) {
        const size_t eq = w[i].find('=');
        if (eq == std::string::npos) return std::nullopt;
        fields[w[i].substr(0, eq)] = w[i].substr(eq + 1);
    }
    Innings in;
    struct Field {
        const char* name;
        int* value;
    };
    const Field numbers[] = {{"runs", &in.runs},   {"balls", &in.balls},      {"out", &in.outType},
                             {"ones", &in.ones},   {"twos", &in.twos},        {"fours", &in.fours},
                             {"sixes", &in.sixes}, {"powerUps", &in.powerUps}};
    for (const Field& f : numbers) {
        auto it = fields.find(f.name);
        if (it == fields.end()) return std::nullopt;
        auto v = wholeNumber(it->second);
        if (!v) return std::nullopt;
        *f.value = clampInt(*v);
        // Each field is removed once read, so whatever is left at the end is unknown and fails the
        // whole line.
        fields.erase(it);
    }
    if (in.outType >= BALL_TYPES) return std::nullopt;
    // The shots may be missing altogether, unlike the eight numbers, but shots that are present
    // must read in full.
    auto shots = fields.find("shots");
    if (shots != fields.end()) {
        if (!parseShots(shots->second, in.shots)) return std::nullopt;
        fields.erase(shots);
    }
    if (!fields.empty()) return std::nullopt;
    return in;
}

// Replaces `path` with `text`: the rename is the commit point, the syncs make it last.
bool writeAtomically(const std::string& path, const std::string& text) {
    // The temporary file lies in the same folder because rename cannot replace a file across file
    // systems.
    const std::string temp = path + ".tmp";
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        engine::log("career : cannot write %s: %s", temp.c_str(), std::strerror(errno));
        return false;
    }
    size_t done = 0;
    bool ok = true;
    while (ok && done < text.size()) {
        // write may take only part of the text, so the loop goes on from `done`; a call
        // interrupted by a signal is simply repeated.
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ok = false;
        if (n > 0) done += size_t(n);
    }
    // The contents must reach the disk before the rename. Otherwise a crash could leave the new
    // name on an empty or partial file.
    if (ok) ok = ::fsync(fd) == 0;
    if (::close(fd) != 0) ok = false;
    if (!ok || ::rename(temp.c_str(), path.c_str()) != 0) {
        engine::log("career : cannot replace %s: %s", path.c_str(), std::strerror(errno));
        ::unlink(temp.c_str());
        return false;
    }
    const size_t slash = path.rfind('/');
    // For "/data/career" this is "/data/"; the slash is kept so that a file directly under the
    // root gives "/" and not an empty name.
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    // The sync of the folder makes the rename itself last. Its failure does not change the result,
    // since the new file is already in place.
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

// The one record of the process. `path` is the file that `career` was read from, which lets
// current() notice that the data folder has moved.
struct State {
    bool loaded = false;
    std::string path;
    Career career;
    // The "Play_End" figures heard since the last wicket, by parameter name.
    std::map<std::string, long long> pending;
};

State& state() {
    static State s;
    return s;
}

void save() {
    State& s = state();
    // Without a data folder the path is empty and the career lives in memory only.
    if (!s.path.empty()) writeAtomically(s.path, s.career.serialize());
}

void load() {
    State& s = state();
    // Set before anything can return, so a missing file or folder counts as loaded and is not
    // tried again at every call.
    s.loaded = true;
    s.career = Career();
    s.path = filePath();
    if (s.path.empty()) return;
    std::ifstream in(s.path);
    if (!in) return;  // no innings yet
    std::ostringstream text;
    text << in.rdbuf();
    std::vector<std::string> dropped;
    s.career = Career::parse(text.str(), dropped);
    if (dropped.empty()) return;
    std::string aside;
    for (int n = 1;; ++n) {
        // Takes the first free number: with ".corrupt-1" present the file becomes ".corrupt-2", so
        // an earlier damaged file is not overwritten. lstat also counts a dangling link as taken.
        aside = s.path + ".corrupt-" + std::to_string(n);
        struct stat st;
        if (::lstat(aside.c_str(), &st) != 0) break;
    }
    const bool moved = ::rename(s.path.c_str(), aside.c_str()) == 0;
    engine::log(
        "career : %zu line(s) of %s did not read (the first: %s); kept the %d innings "
        "that did%s%s",
        dropped.size(), s.path.c_str(), dropped.front().c_str(), s.career.played,
        moved ? ", the damaged file is now " : "", moved ? aside.c_str() : "");
    // Writes the lines that did read as a new file. If the move failed, nothing is written here,
    // so the damaged file is not replaced by this load.
    if (moved) save();
}

GameLayer* runningGameLayer() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) return nullptr;
    // Looks at the scene's direct children only and takes the first that is a GameLayer.
    for (engine::Node* child : scene->getChildren())
        if (auto* layer = dynamic_cast<GameLayer*>(child)) return layer;
    return nullptr;
}

double rounded(double v) {
    // Two decimals: 22.456 becomes 2245.6, then 2246, then 22.46.
    return std::round(v * 100.0) / 100.0;
}

}  // namespace

void Career::add(const Innings& innings) {
    played += 1;
    runs += innings.runs;
    best = std::max(best, innings.runs);
    balls += innings.balls;
    ones += innings.ones;
    twos += innings.twos;
    fours += innings.fours;
    sixes += innings.sixes;
    powerUps += innings.powerUps;
    if (innings.runs == 0) ducks += 1;
    // The range test guards the array index; an innings with a type outside it still counts in all
    // the other totals.
    if (innings.outType >= 0 && innings.outType < BALL_TYPES) outBy[size_t(innings.outType)] += 1;
    for (const Shot& s : innings.shots)
        if (s.zone >= 0 && s.zone < ZONES) zoneBalls[size_t(s.zone)] += 1;
    // The totals cover every innings, while the list keeps the last RECENT; the oldest drops out
    // at the front.
    recent.push_back(innings);
    while (recent.size() > RECENT) recent.pop_front();
}

double Career::average() const {
    // Runs per innings: 45 runs in 2 innings give 22.5. No innings gives 0 and avoids the division
    // by zero.
    return played > 0 ? double(runs) / double(played) : 0.0;
}

double Career::strikeRate() const {
    // Runs per hundred balls: 30 runs off 20 balls give 150.
    return balls > 0 ? 100.0 * double(runs) / double(balls) : 0.0;
}

std::string Career::serialize() const {
    std::ostringstream out;
    // Lines that begin with '#' are skipped by parse. Every other key written below must be one
    // that parse knows, or the next load treats the file as damaged.
    out << "# Crease career: totals, then the last " << RECENT << " innings, oldest first.\n"
        << "# out: innings ended by ball type 0 to 4; zones: scoring balls by run zone (right "
           "1, 2, 4, 6, left 4, 6)\n"
        << "# shots: zone@height in points\n";
    out << "played " << played << "\nruns " << runs << "\nbest " << best << "\nballs " << balls
        << "\nones " << ones << "\ntwos " << twos << "\nfours " << fours << "\nsixes " << sixes
        << "\nducks " << ducks << "\npowerUps " << powerUps << "\nout";
    for (int v : outBy) out << ' ' << v;
    out << "\nzones";
    for (long long v : zoneBalls) out << ' ' << v;
    out << '\n';
    for (const Innings& i : recent) {
        out << "innings runs=" << i.runs << " balls=" << i.balls << " out=" << i.outType
            << " ones=" << i.ones << " twos=" << i.twos << " fours=" << i.fours
            << " sixes=" << i.sixes << " powerUps=" << i.powerUps << " shots=" << shotsText(i.shots)
            << '\n';
    }
    return out.str();
}

Career Career::parse(const std::string& text, std::vector<std::string>& dropped) {
    Career c;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Blank lines and comments are counted too, so the number in a dropped entry matches the
        // line in the file.
        ++number;
        const std::vector<std::string> w = words(line);
        if (w.empty() || w[0][0] == '#') continue;
        bool ok = false;
        const std::string& key = w[0];
        if (key == "innings") {
            if (auto innings = parseInnings(w)) {
                // Reading an innings does not add to the totals, which have lines of their own;
                // calling add here would count it twice.
                c.recent.push_back(*innings);
                while (c.recent.size() > RECENT) c.recent.pop_front();
                ok = true;
            }
        } else if (key == "out" || key == "zones") {
            const size_t n = key == "out" ? size_t(BALL_TYPES) : size_t(ZONES);
            if (w.size() == n + 1) {
                std::vector<long long> values;
                for (size_t i = 1; i < w.size(); ++i)
                    if (auto v = wholeNumber(w[i])) values.push_back(*v);
                // One bad number leaves `values` short, so the whole line is dropped and the
                // career's array keeps its zeros.
                if (values.size() == n) {
                    for (size_t i = 0; i < n; ++i) {
                        if (key == "out")
                            c.outBy[i] = clampInt(values[i]);
                        else
                            c.zoneBalls[i] = values[i];
                    }
                    ok = true;
                }
            }
        } else if (w.size() == 2) {
            // The long long totals take the number as it is; the int fields in the second map go
            // through clampInt.
            const std::map<std::string, long long*> wide = {
                {"runs", &c.runs},        {"balls", &c.balls}, {"ones", &c.ones},
                {"twos", &c.twos},        {"fours", &c.fours}, {"sixes", &c.sixes},
                {"powerUps", &c.powerUps}};
            const std::map<std::string, int*> narrow = {
                {"played", &c.played}, {"best", &c.best}, {"ducks", &c.ducks}};
            if (auto v = wholeNumber(w[1])) {
                if (auto it = wide.find(key); it != wide.end()) {
                    *it->second = *v;
                    ok = true;
                } else if (auto jt = narrow.find(key); jt != narrow.end()) {
                    *jt->second = clampInt(*v);
                    ok = true;
                }
            }
        }
        if (!ok) dropped.push_back("line " + std::to_string(number) + " \"" + line + "\"");
    }
    return c;
}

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
                          {"shots", shots}});
    }
    json zones = json::array();
    // The runs of a zone follow from its balls: 3 balls in a zone worth 4 give 12.
    for (int z = 0; z < ZONES; ++z)
        zones.push_back({{"zone", z},
                         {"balls", c.zoneBalls[size_t(z)]},
                         {"runs", c.zoneBalls[size_t(z)] * ZONE_RUNS[z]}});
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
            {"zones", zones},
            {"recent", recent}};
}

std::string filePath() {
    std::string folder = engine::FileUtils::getInstance().getWritablePath();
    if (folder.empty()) return "";
    if (folder.back() != '/') folder += '/';
    return folder + FILE_NAME;
}

Career& current() {
    State& s = state();
    // reset clears `loaded`, so the next call reads the file again. Loading replaces the career
    // object's contents, and a reference held from before then shows the new ones.
    if (!s.loaded || s.path != filePath()) load();
    return s.career;
}

void reset() {
    State& s = state();
    s.loaded = false;
    s.pending.clear();
}

void observeCall(const nlohmann::json& call) {
    if (!call.is_array() || call.empty() || !call[0].is_string()) return;
    const std::string name = call[0];
    State& s = state();
    // The size is tested before the elements are indexed. A call such as ["LogFlurryEventParam",
    // "Play_End", "1s", 2] stores 2 under "1s"; sending a figure again replaces it.
    if (name == "LogFlurryEventParam" && call.size() == 4 && call[1] == "Play_End" &&
        call[2].is_string() && call[3].is_number_integer()) {
        s.pending[call[2].get<std::string>()] = call[3].get<long long>();
        return;
    }
    if (name != "LogFlurryEvent" || call.size() != 2 || call[1] != "Event_Wicket") return;
    // A wicket without figures is not an innings. As the figures are cleared below, a second
    // wicket event right after the first adds nothing.
    if (s.pending.empty()) return;
    auto figure = [&s](const char* key) {
        auto it = s.pending.find(key);
        // A figure that was not sent counts as 0, and a negative one is raised to 0 before the
        // cap.
        return it == s.pending.end() ? 0 : clampInt(std::max(0LL, it->second));
    };
    Innings innings;
    innings.runs = figure("Runs scored in play");
    innings.balls = figure("Balls played in play");
    innings.powerUps = figure("Powerups taken");
    // Held to the last ball type, because parseInnings refuses a larger one and the saved line
    // would be dropped at the next load.
    innings.outType = std::min(figure("Ball type out"), BALL_TYPES - 1);
    innings.ones = figure("1s");
    innings.twos = figure("2s");
    innings.fours = figure("4s");
    innings.sixes = figure("6s");
    // The shots are not part of the analytics calls, so they are read from the layer while it
    // still runs. Without a layer the innings is kept with no shots.
    if (GameLayer* layer = runningGameLayer()) {
        for (const GameLayer::ScoringShot& shot : layer->scoringShots)
            innings.shots.push_back({shot.zone, shot.runs, int(std::lround(shot.y))});
    }
    s.pending.clear();
    // current() may load the file first, so the innings is added to the stored career and save
    // then writes both together.
    current().add(innings);
    save();
}

}  // namespace career
