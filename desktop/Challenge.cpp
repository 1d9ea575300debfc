// The daily challenge: armed from the main menu, counted at its wicket from the game layer's
// own record, proven by the run's recording, verified by replaying it in a folder of its own.
// Nothing here runs inside a frame of the game but the wicket's host call; the menu button,
// the key and the out popup's label follow the game from outside, after each frame.
#include "desktop/Challenge.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <vector>

#include <sys/stat.h>

#include "GameLayer.h"
#include "desktop/HostServices.h"
#include "desktop/Script.h"
#include "desktop/Session.h"
#include "engine/Backend.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/DurableFile.h"
#include "engine/EventDispatcher.h"
#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Scene.h"
#include "engine/SettingsStore.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture.h"

#ifndef CREASE_VERSION
// A build given no version of its own writes "version unknown" into its proofs, and readProof
// accepts only a proof whose version line equals the running build's.
#define CREASE_VERSION "unknown"
#endif

namespace challenge {

namespace {

// The first line of a proof. readProof compares it whole, newline included, so changing this text
// makes proofs already written unreadable.
const char* const PROOF_HEADER = "crease-proof 1";
const char* const FONT = "fonts/TREBUCBD.TTF";
// Over the out popup and the field's labels.
constexpr int RESULT_LABEL_Z = 200;
// A proof holds a session's script and a few header lines.
constexpr size_t MAX_PROOF_BYTES = size_t(desktop::MAX_SCRIPT_BYTES) + 4096;
const engine::Size BUTTON_SIZE(150, 64);
// Before the coach's key listener, which passes on every key but its own.
constexpr int KEY_PRIORITY = -20;

// The one record behind the menu button, the key, the wicket callback and the proof. start() arms
// it, challengeEnded() or observeFrame() disarms it, and `last` and `finished` outlive the
// disarming so that a result can still be shown, shared or compared.
struct State {
    // Armed: the next play is the challenge of `date`; `leftMenu` once the menu has gone.
    bool armed = false;
    bool leftMenu = false;
    std::string date;
    std::optional<Result> last;
    // In the order played, practice included; firstResultOf depends on that order.
    std::vector<Result> finished;
    // Set only by a result that counted, and emptied by takeProofDue, so a practice attempt asks
    // for no proof.
    std::optional<Result> proofDue;
    // Kept after write() returns because the writing goes on off the frame thread; share() and
    // reset() wait on it.
    std::unique_ptr<engine::DurableWriter> proofWriter;
    engine::RefPtr<engine::Menu> button;
    // Compared with the current layer to see whether the button must be made again; it is not read
    // through.
    GameLayer* buttonLayer = nullptr;
    engine::RefPtr<engine::EventListenerKeyboard> keys;
    GameLayer* keysLayer = nullptr;
};

// Built on the first call. reset() assigns a new State to the same object, so a reference taken
// earlier stays good but its contents do not.
State& state() {
    static State s;
    return s;
}

GameLayer* runningGameLayer() {
    return GameLayer::inScene(engine::Director::getInstance()->getRunningScene());
}

// Gives up the layer's fixed seed and its ban on continues together with the flag; left behind,
// they would carry over into the next ordinary play. `layer` may be null, and then only the flags
// are cleared.
void disarm(GameLayer* layer) {
    State& s = state();
    s.armed = false;
    s.leftMenu = false;
    if (layer) {
        layer->playSeed.reset();
        layer->noContinues = false;
    }
}

// The main menu, or the out popup that stands for it after a wicket (its play button starts
// the next play).
bool menuShown(const GameLayer* layer) {
    return layer->currentPopup == POPUP_MAIN_MENU || layer->currentPopup == POPUP_OUT;
}

// A null layer answers false, so callers need no check of their own. The two play flags matter
// because the menu popup can still be current while a new game is already on its way, and a second
// start must not be accepted then.
bool onMainMenu(const GameLayer* layer) {
    return layer && menuShown(layer) && !layer->newGameRequested && !layer->playStarted &&
           !layer->achievementTableShown && !layer->overlayShown;
}

// The caption for the out popup. A result that did not count is marked as practice, with the day's
// result after it if the career holds one, as in "PRACTICE: 40 off 22 (the day's result: 87 off
// 31)".
std::string resultText(const Result& r) {
    const career::DayResult* day = career::current().day(r.date);
    const std::string mine = std::to_string(r.runs) + " off " + std::to_string(r.balls);
    if (r.counted)
        return "DAILY CHALLENGE " + r.date + ": " + mine + ", the day's result (SHARE to share it)";
    std::string text = "PRACTICE: " + mine;
    if (day)
        text += " (the day's result: " + std::to_string(day->runs) + " off " +
                std::to_string(day->balls) + ")";
    return text;
}

// Called each frame, but builds the button once per layer. While the layer has no topMenuLayer
// nothing is remembered, so the next frame tries again.
void addButton(GameLayer* layer) {
    State& s = state();
    if (s.buttonLayer == layer && s.button) return;
    s.button = nullptr;
    s.buttonLayer = nullptr;
    if (!layer->topMenuLayer) return;
    // A plain face of the game's green, darker while pressed, with the caption on it.
    auto face = [](engine::Color3B colour) {
        const int w = int(BUTTON_SIZE.width), h = int(BUTTON_SIZE.height);
        engine::Image image;
        image.width = w;
        image.height = h;
        // Four bytes a pixel, 150 x 64 x 4 = 38400, all 255: opaque white, so that setColor below
        // gives the face exactly its tint.
        image.rgba.assign(size_t(w) * size_t(h) * 4, 255);
        engine::Texture* texture = engine::Texture::createFromImage(image, "challenge-button");
        engine::Sprite* sprite =
            texture ? engine::Sprite::createWithSpriteFrame(engine::SpriteFrame::create(
                          texture, engine::Rect(0, 0, float(w), float(h)), false, engine::Vec2(),
                          BUTTON_SIZE))
                    : engine::Sprite::create("challenge-button");
        sprite->setColor(colour);
        return sprite;
    };
    // The callback keeps the plain layer pointer; the item hangs below that same layer, in its
    // topMenuLayer.
    auto* item = engine::MenuItemImage::create(face(engine::Color3B(67, 160, 71)),
                                               face(engine::Color3B(46, 110, 50)),
                                               [layer](engine::Ref*) { start(layer); });
    auto* caption = engine::Label::createWithTTF(
        BUTTON_TEXT, FONT, 34, engine::Size(BUTTON_SIZE.width - 16, BUTTON_SIZE.height - 12),
        engine::TextHAlignment::CENTER, engine::TextVAlignment::CENTER);
    caption->enableOutline(engine::Color4B(29, 42, 58, 255), 3);
    caption->setFitToBox(18);
    caption->setPosition(BUTTON_SIZE.width / 2, BUTTON_SIZE.height / 2);
    // A child of the item and not of the menu, so the caption lies on the face and its position
    // counts from the item's own corner.
    item->addChild(caption, 1);
    engine::Menu* menu = engine::Menu::create({item});
    // Left of the play button, on the layer that slides with it; no phone button is there.
    menu->setPosition(-300, -100);
    layer->topMenuLayer->addChild(menu);
    s.button = menu;
    s.buttonLayer = layer;
}

// Keeps one key listener, bound to the current layer. The old one is removed first when the layer
// changes, because its callback holds a plain pointer to the layer it was made for.
void addKeys(GameLayer* layer) {
    State& s = state();
    if (s.keys && s.keysLayer == layer) return;
    auto* events = engine::Director::getInstance()->getEventDispatcher();
    if (s.keys) events->removeEventListener(s.keys.get());
    s.keys = engine::EventListenerKeyboard::create();
    s.keysLayer = layer;
    s.keys->onKeyReleased = [layer](engine::KeyCode key, engine::Event* event) {
        // The event is stopped only when the key really starts a challenge; at any other time D
        // goes on to the listeners after this one.
        if (key == engine::KeyCode::D && onMainMenu(layer)) {
            event->stopPropagation();
            start(layer);
        }
    };
    events->addEventListenerWithFixedPriority(s.keys.get(), KEY_PRIORITY);
}

// Compares what should be on the screen with what is there, found by its tag, and adds or removes
// the label only on a difference. Running it every frame therefore costs little and never stacks
// two labels.
void showResult(GameLayer* layer) {
    State& s = state();
    engine::Node* label = layer->getChildByTag(RESULT_LABEL_TAG);
    const bool wanted = s.last && layer->currentPopup == POPUP_OUT;
    if (!wanted) {
        if (label) layer->removeChild(label, true);
        return;
    }
    if (label) return;
    const float w = layer->visibleSize.width, h = layer->visibleSize.height;
    auto* text = engine::Label::createWithTTF(
        resultText(*s.last), FONT, 30, engine::Size(0.9f * w, 44), engine::TextHAlignment::CENTER,
        engine::TextVAlignment::CENTER);
    text->setTextColor(engine::Color4B(255, 213, 79, 255));
    text->enableOutline(engine::Color4B(29, 42, 58, 255), 3);
    text->setFitToBox(18);
    text->setPosition(0.5f * w, h - 30);
    layer->addChild(text, RESULT_LABEL_Z, RESULT_LABEL_TAG);
}

// Strict reading: the number must fill the whole text and lie in low..high. "31" gives 31, while
// "31x" stops before the end, an empty text has no digits and a number too large for long long
// sets an error, so all three give nothing.
std::optional<long long> integer(std::string_view text, long long low, long long high) {
    long long v = 0;
    if (text.empty()) return std::nullopt;
    auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    if (r.ec != std::errc() || r.ptr != text.data() + text.size() || v < low || v > high)
        return std::nullopt;
    return v;
}

// "runs=87 balls=31 fours=5 sixes=2 how=bowled" into `r`; false when it does not read.
bool parseClaim(const std::string& text, Result& r) {
    // One flag per field, in the order runs, balls, fours, sixes, how. Each must appear exactly
    // once, in any order; a repeated, unknown or missing one fails the claim. On failure `r` may
    // already be partly filled, so the caller must not use it.
    bool seen[5] = {};
    size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && text[at] == ' ') ++at;
        // The word runs to the next space or the end of the text: in "runs=87 balls=31" the first
        // is [0, 7), the second [8, 16). Trailing spaces leave an empty word, which is skipped.
        size_t end = text.find(' ', at);
        if (end == std::string::npos) end = text.size();
        const std::string_view word(text.data() + at, end - at);
        at = end;
        if (word.empty()) continue;
        const size_t eq = word.find('=');
        if (eq == std::string_view::npos) return false;
        const std::string_view name = word.substr(0, eq), value = word.substr(eq + 1);
        if (name == "how") {
            if (seen[4]) return false;
            seen[4] = true;
            if (value == career::dismissalName(career::Dismissal::BOWLED))
                r.how = career::Dismissal::BOWLED;
            else if (value == career::dismissalName(career::Dismissal::PLAYED_ON))
                r.how = career::Dismissal::PLAYED_ON;
            else
                return false;
            continue;
        }
        const char* names[] = {"runs", "balls", "fours", "sixes"};
        int* values[] = {&r.runs, &r.balls, &r.fours, &r.sixes};
        bool known = false;
        for (int i = 0; i < 4; ++i) {
            if (name != names[i]) continue;
            auto v = integer(value, 0, career::FIGURE_MAX);
            if (!v || seen[i]) return false;
            *values[i] = int(*v);
            seen[i] = known = true;
        }
        if (!known) return false;
    }
    for (bool b : seen)
        if (!b) return false;
    return true;
}

// The counterpart of parseClaim: both take the name of the dismissal from dismissalName and use
// the same field names, so a change here must be made there too or proofs no longer read back.
std::string claimText(const Result& r) {
    return "runs=" + std::to_string(r.runs) + " balls=" + std::to_string(r.balls) +
           " fours=" + std::to_string(r.fours) + " sixes=" + std::to_string(r.sixes) +
           " how=" + career::dismissalName(r.how);
}

// Leaves `counted` out: a claim does not carry it, so it says nothing about whether two innings
// are the same.
bool sameResult(const Result& a, const Result& b) {
    return a.date == b.date && a.runs == b.runs && a.balls == b.balls && a.fours == b.fours &&
           a.sixes == b.sixes && a.how == b.how;
}

std::string howText(career::Dismissal how) {
    return how == career::Dismissal::PLAYED_ON ? "played on" : "bowled";
}

}  // namespace

// UTC and not local time, so the challenge changes at the same moment everywhere and a replay
// elsewhere gets the same date. Fractions of a second are cut off; a time that gmtime_r cannot
// convert gives the first day of the epoch.
std::string utcDate(double epochSeconds) {
    const time_t t = time_t(epochSeconds);
    std::tm utc{};
    if (!gmtime_r(&t, &utc)) return "1970-01-01";
    char text[48];
    // The remainders hold the numbers to the digits of the format; for usual dates they change
    // nothing, as tm_mon 0 becomes 01 and tm_year 124 becomes 2024.
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", (utc.tm_year + 1900) % 10000,
                  (utc.tm_mon + 1) % 100, utc.tm_mday % 100);
    return text;
}

// The 32-bit FNV-1a hash of the date's characters: xor first, then multiply, with unsigned
// wrap-around. The same date gives the same seed on every machine; changing a constant or the
// order would change every day's challenge and break the replay of proofs already written.
uint32_t seedOf(const std::string& date) {
    uint32_t h = 2166136261u;
    for (unsigned char c : date) {
        h ^= c;
        h *= 16777619u;
    }
    return h;
}

std::string describe(const Result& r) {
    return std::to_string(r.runs) + " runs off " + std::to_string(r.balls) + " balls (" + r.date +
           ")";
}

std::string shareLine(const Result& r) {
    return "Crease daily challenge " + r.date + ": " + std::to_string(r.runs) + " runs off " +
           std::to_string(r.balls) + " balls, " + std::to_string(r.fours) + " fours, " +
           std::to_string(r.sixes) + " sixes, " + howText(r.how) + ".";
}

// Used by both the button and the key. The seed and the ban on continues are set on the layer
// before NewGameClicked asks for the play, so that they are in place when it begins. False means
// that the menu was not ready and nothing was changed.
bool start(GameLayer* layer) {
    if (!onMainMenu(layer)) return false;
    State& s = state();
    s.armed = true;
    s.leftMenu = false;
    // The date is fixed here, so an innings that runs past midnight UTC still belongs to the day
    // it was started on.
    s.date = utcDate(engine::Clock::now());
    layer->playSeed = seedOf(s.date);
    layer->noContinues = true;
    engine::log("challenge : the daily challenge of %s, seed %u", s.date.c_str(),
                unsigned(seedOf(s.date)));
    layer->NewGameClicked(nullptr);
    return true;
}

void observeFrame(GameLayer* layer, bool desktopHost) {
    if (!layer) return;
    State& s = state();
    addKeys(layer);
    if (desktopHost) addButton(layer);
    // A challenge whose play never began (the player went back to the menu) is given up.
    if (s.armed) {
        // Just after start() the menu is still current, so seeing it does not yet mean the player
        // came back. Only once a frame without it has set leftMenu does a menu with no play
        // requested or started disarm the challenge.
        if (!menuShown(layer))
            s.leftMenu = true;
        else if (s.leftMenu && !layer->newGameRequested && !layer->playStarted)
            disarm(layer);
    }
    showResult(layer);
}

namespace {

// Runs at each wicket, and does nothing unless a challenge is armed. Since it disarms at the end,
// one start gives at most one result.
void challengeEnded(const game::InningsEnded& wicket) {
    State& s = state();
    if (!s.armed) return;
    Result r;
    r.date = s.date;
    r.runs = wicket.innings.runs;
    r.balls = wicket.innings.balls;
    r.fours = wicket.innings.fours;
    r.sixes = wicket.innings.sixes;
    r.how = wicket.playedOn ? career::Dismissal::PLAYED_ON : career::Dismissal::BOWLED;
    career::Innings innings;
    innings.runs = r.runs;
    innings.balls = r.balls;
    innings.fours = r.fours;
    innings.sixes = r.sixes;
    innings.how = r.how;
    // The career decides whether this innings becomes the day's result; its answer chooses between
    // "the day's result" and practice, and whether a proof is due.
    r.counted = career::current().addChallenge(r.date, innings);
    career::save();
    engine::log("challenge : %s, %s", describe(r).c_str(),
                r.counted ? "the day's result" : "practice");
    if (r.counted) s.proofDue = r;
    s.last = r;
    s.finished.push_back(r);
    // The challenge's hold on the layer (its seed, no continues) ends with its innings.
    disarm(runningGameLayer());
}

}  // namespace

// Hands out one static object without data of its own, so the reference stays valid across
// reset(); all it does is pass wickets on to challengeEnded.
game::Observer& observer() {
    struct Wickets : game::Observer {
        void inningsEnded(const game::InningsEnded& wicket) override { challengeEnded(wicket); }
    };
    static Wickets wickets;
    return wickets;
}

engine::Node* button() {
    const State& s = state();
    // Null before addButton has made a button, which happens only with a desktop host.
    if (!s.button || s.button->getChildren().empty()) return nullptr;
    return s.button->getChildren().front();
}

const std::optional<Result>& lastResult() {
    return state().last;
}

// The earliest finished innings of that date, so later practice on the same day does not hide the
// one that verify() compares with the claim.
std::optional<Result> firstResultOf(const std::string& date) {
    for (const Result& r : state().finished)
        if (r.date == date) return r;
    return std::nullopt;
}

std::optional<Result> takeProofDue() {
    std::optional<Result> due;
    // The swap empties the state, so each due proof is handed out once and a second call returns
    // nothing.
    due.swap(state().proofDue);
    return due;
}

std::string proofPath(const std::string& date) {
    std::string folder = engine::FileUtils::getInstance().getWritablePath();
    // The date becomes part of a file name, so anything that is not a date gets no path. Callers
    // read the empty string as "no proof file".
    if (folder.empty() || !career::isDate(date)) return "";
    if (folder.back() != '/') folder += '/';
    return folder + "challenge-" + date + ".proof";
}

// Builds the file that readProof reads: header line, keyed lines, then "script" and the recorded
// inputs up to the end line. The "#" line is for people and is skipped on reading.
std::string proofText(const Result& r, uint64_t seed, double clockStart,
                      const std::string& script) {
    char clock[32];
    // Written without decimals because readProof takes whole seconds only: 1700000000.4 becomes
    // "1700000000".
    std::snprintf(clock, sizeof clock, "%.0f", clockStart);
    std::string text = std::string(PROOF_HEADER) + "\n";
    text += "# The daily challenge of " + r.date + ", as it was played: crease --verify FILE\n";
    text += "date " + r.date + "\n";
    text += "seed " + std::to_string(seed) + "\n";
    text += std::string("clock ") + clock + "\n";
    text += "version " + buildVersion() + "\n";
    text += "claim " + claimText(r) + "\n";
    text += "script\n";
    text += script;
    // The end line must start on a line of its own, or readProof would take the last input and the
    // checksum for one line.
    if (!script.empty() && script.back() != '\n') text += '\n';
    // Computed over everything before it, so it has to be the last thing appended.
    text += engine::endLine(text);
    return text;
}

void writeProof(const Result& r, const std::string& text) {
    State& s = state();
    const std::string path = proofPath(r.date);
    // Without the settings lock nothing is written.
    if (path.empty() || !engine::SettingsStore::getInstance().holdsLock()) return;
    const std::string target = engine::writeTarget(path);
    // One proof a day: the first one written is the one kept.
    struct stat st;
    // lstat also finds a link that points nowhere, so whatever has this name counts as the proof
    // already there.
    if (::lstat(target.c_str(), &st) == 0) {
        engine::log("challenge : %s is already there; it is kept as it is", path.c_str());
        return;
    }
    s.proofWriter = std::make_unique<engine::DurableWriter>(target, "the challenge proof");
    s.proofWriter->write(text);
    engine::log("challenge : the proof of %s is %s", describe(r).c_str(), path.c_str());
}

bool active() {
    return state().armed;
}

nlohmann::json toJson() {
    const State& s = state();
    nlohmann::json out = {{"armed", s.armed}, {"date", s.armed ? s.date : ""}};
    if (s.last)
        out["last"] = {{"date", s.last->date},      {"runs", s.last->runs},
                       {"balls", s.last->balls},    {"fours", s.last->fours},
                       {"sixes", s.last->sixes},    {"how", career::dismissalName(s.last->how)},
                       {"counted", s.last->counted}};
    else
        out["last"] = nullptr;
    return out;
}

void share() {
    const State& s = state();
    if (!s.last) return;
    // The day's result, whichever attempt this was.
    Result day = *s.last;
    if (const career::DayResult* kept = career::current().day(day.date)) {
        day.runs = kept->runs;
        day.balls = kept->balls;
        day.fours = kept->fours;
        day.sixes = kept->sixes;
        day.how = kept->how;
    }
    // The proof is written off the frame thread: the line names it once it is on the disk.
    if (s.proofWriter) s.proofWriter->sync();
    std::string path = proofPath(day.date);
    struct stat st;
    if (path.empty() || ::stat(path.c_str(), &st) != 0) path.clear();
    host::shareText(shareLine(day), path.empty() ? "" : "Proof: " + path);
}

bool shareIfShown() {
    const State& s = state();
    if (!s.last || !s.keysLayer || s.keysLayer->currentPopup != POPUP_OUT) return false;
    share();
    return true;
}

// The writer goes first, so the proof is finished before the state is dropped. The listener must
// be taken out of the dispatcher by hand, as its callback points to the layer; hasInstance()
// avoids creating a Director just for that.
void reset() {
    State& s = state();
    s.proofWriter.reset();  // waits for the proof
    if (s.keys && engine::Director::hasInstance())
        engine::Director::getInstance()->getEventDispatcher()->removeEventListener(s.keys.get());
    s = State();
}

std::string buildVersion() {
    return CREASE_VERSION;
}

// Returns -1 when the proof was read into `out`; otherwise `message` is set and the result is
// verify()'s exit status: 1 for a proof cut short or changed, 2 for a file that is no whole proof
// or comes from a different version. `out` is filled only after every check has passed.
int readProof(const std::string& text, const std::string& file, Proof& out, std::string& message) {
    if (text.rfind(std::string(PROOF_HEADER) + "\n", 0) != 0) {
        message = file + " is not a Crease proof (no \"" + PROOF_HEADER + "\" first line)";
        return 2;
    }
    // The end line: the last line, after the body it checks.
    if (text.empty() || text.back() != '\n') {
        message = "not verified: " + file + " is cut short (no end line)";
        return 1;
    }
    // Searching from size - 2 steps over the final newline and finds the one before it. In
    // "ab\ncd\n", of size 6, the search starts at 4 and finds 2, so the last line starts at 3 and
    // `last` is "cd".
    const size_t lastStart = text.rfind('\n', text.size() - 2) + 1;
    const std::string_view last(text.data() + lastStart, text.size() - lastStart - 1);
    const engine::EndLine end =
        engine::checkEndLine(last, std::string_view(text).substr(0, lastStart));
    if (end != engine::EndLine::CHECKED) {
        message = "not verified: " + file +
                  (end == engine::EndLine::NONE
                       ? " is cut short (no end line)"
                       : " was changed or damaged since it was written (its checksum does not "
                         "match)");
        return 1;
    }
    // The header, up to the line "script".
    std::string date, version, claim;
    std::optional<long long> seed, clock;
    // Starts after the header line and stops after "script", so that `at` is then the first byte
    // of the inputs. Unknown keys are passed over, and a repeated key takes its last value.
    size_t at = text.find('\n') + 1;
    bool sawScript = false;
    while (at < lastStart) {
        const size_t eol = text.find('\n', at);
        const std::string line = text.substr(at, eol - at);
        at = eol + 1;
        if (line.empty() || line[0] == '#') continue;
        if (line == "script") {
            sawScript = true;
            break;
        }
        const size_t space = line.find(' ');
        const std::string key = line.substr(0, space);
        const std::string value = space == std::string::npos ? "" : line.substr(space + 1);
        if (key == "date")
            date = value;
        else if (key == "version")
            version = value;
        else if (key == "claim")
            claim = value;
        else if (key == "seed")
            seed = integer(value, 0, (1LL << 62));
        else if (key == "clock")
            clock = integer(value, 0, (long long)desktop::MAX_EPOCH);
    }
    Result claimed;
    claimed.date = date;
    if (!sawScript || !career::isDate(date) || !seed || !clock || version.empty() ||
        !parseClaim(claim, claimed)) {
        message = file +
                  " is not a whole Crease proof (it needs the date, seed, clock, version, "
                  "claim and script lines)";
        return 2;
    }
    if (version != buildVersion()) {
        message = file + " was made by Crease " + version + "; this is Crease " + buildVersion() +
                  ": verify it with that version";
        return 2;
    }
    out.claim = claimed;
    out.seed = uint64_t(*seed);
    out.clock = double(*clock);
    out.version = version;
    // Up to lastStart, so the end line does not reach the script parser.
    out.script = text.substr(at, lastStart - at);
    return -1;
}

// Replays the recorded inputs under the proof's seed and clock and compares the innings they
// produce with the claim. 0 means they agree, 1 that the proof failed or could not be replayed, 2
// that the file was not usable; `message` is set in each case.
int verify(const std::string& file, const std::string& resourceDir, std::string& message) {
    const engine::FileText read = engine::readPlainFile(file, MAX_PROOF_BYTES);
    if (!read.present || !read.error.empty()) {
        message = "cannot read " + file + ": " + (read.present ? read.error : "no such file");
        return 2;
    }
    Proof proof;
    if (const int status = readProof(read.text, file, proof, message); status >= 0) return status;
    const Result& claimed = proof.claim;
    const std::string& date = claimed.date;
    const std::string& script = proof.script;
    // Neither conversion loses anything, as readProof has limited the seed to 2^62 and the clock
    // to MAX_EPOCH.
    const std::optional<long long> seed = (long long)proof.seed, clock = (long long)proof.clock;
    desktop::ScriptState scriptState;
    scriptState.clock = double(*clock);
    std::vector<desktop::ScriptLine> lines;
    std::string error;
    if (!desktop::parseScript(script, scriptState, lines, error)) {
        message = "not verified: the inputs of " + file + " do not read (" + error + ")";
        return 1;
    }

    // A folder of its own: the player's settings, career and proofs are never touched.
    const char* tmp = std::getenv("TMPDIR");
    std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/crease-verify-XXXXXX";
    // mkdtemp replaces the X's in place, so afterwards `folder` holds the real name that the
    // session uses and remove_all deletes.
    if (!::mkdtemp(folder.data())) {
        message = "cannot make a folder to replay in (" + folder + "): " + std::strerror(errno);
        return 1;
    }
    std::optional<Result> replayed;
    std::string startError;
    engine::setLogQuiet(true);
    {
        desktop::SessionOptions options;
        options.headless = true;
        options.seed = uint64_t(*seed);
        // start() takes the date from the clock and the seed from the date, so the replay must
        // begin at the recorded time to play the same challenge.
        options.clockEpoch = double(*clock);
        options.dataDir = folder;
        options.resourceDir = resourceDir;
        desktop::Session session(options);
        if (session.ok()) {
            std::vector<nlohmann::json> dumps;
            session.runScript(lines, dumps);
            // Copied out while the session still lives, into a variable that outlasts the block.
            // The block ends the session before its folder is removed below.
            replayed = firstResultOf(date);
        } else {
            startError = session.error();
        }
    }
    engine::setLogQuiet(false);
    std::error_code ignored;
    // A failure to clean up is ignored on purpose: it must not change the verdict.
    std::filesystem::remove_all(folder, ignored);
    if (!startError.empty()) {
        message = "cannot replay " + file + ": " + startError;
        return 1;
    }
    if (!replayed) {
        message = "not verified: the inputs of " + file + " finish no challenge innings of " +
                  date + " (the claim is " + describe(claimed) + ")";
        return 1;
    }
    if (!sameResult(*replayed, claimed)) {
        message = "not verified: the claim is " + describe(claimed) + ", " + claimText(claimed) +
                  "; the inputs replay to " + describe(*replayed) + ", " + claimText(*replayed);
        return 1;
    }
    message = "verified: " + describe(claimed);
    return 0;
}

}  // namespace challenge
