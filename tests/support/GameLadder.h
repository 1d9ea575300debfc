// The headless game as the tests and the benchmarks climb it, one rung on the one before:
//
//   fresh      a session on a new data folder, nothing stored, no frame run: a first start
//   returning  the store of a player who has been here before and finished the tutorial
//   menu       the splash over and the game scene up, under its main menu
//   play       PLAY tapped and the menus' slides over: the tap prompt waits, the tick running
//   playing    the play's first touch: the deliveries are on their way
//
// Each rung is one call, and a constructor climbs to the rung it is given:
//
//   support::GameLadder game(support::Rung::PLAYING);  // a returning player's play under way
//   support::LadderOptions o;
//   o.returning = false;
//   support::GameLadder first(support::Rung::MENU, o);  // a first start, at the main menu
//
// Every input goes through the script's path (store lines, taps), as a player's would. Header
// only, for targets that link the desktop session and define CREASE_RESOURCE_DIR.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "GameLayer.h"
#include "SettingsKeys.h"
#include "desktop/Session.h"
#include "support/HeadlessGame.h"
#include "support/TempDir.h"

namespace support {

enum class Rung { FRESH, RETURNING, MENU, PLAY, PLAYING };

// The script line that stores `value` under `key`, before the first frame.
inline std::string storeLine(const BoolKey& key, bool value) {
    return std::string("store bool ") + key.name + (value ? " true" : " false");
}
inline std::string storeLine(const IntKey& key, int value) {
    return std::string("store int ") + key.name + " " + std::to_string(value);
}
inline std::string storeLine(const DoubleKey& key, double value) {
    return std::string("store double ") + key.name + " " + std::to_string(value);
}
inline std::string storeLine(const StringKey& key, const std::string& value) {
    return std::string("store string ") + key.name + " " + value;
}

// A returning player: the first start is behind them and the tutorial is done.
inline std::vector<std::string> returningPlayer() {
    return {storeLine(settings::FIRST_TIME, true), storeLine(settings::HELP_SHOWN, 1)};
}

// Also: already played today (no daily reset at the start), sound and music on, and `fuel`
// energy stamped at `epoch`, the session's start.
inline std::vector<std::string> playedToday(double fuel = 100, double epoch = kEpoch) {
    return {storeLine(settings::DAILY_RESET_STAMP, std::to_string(static_cast<long>(epoch))),
            storeLine(settings::SOUND_ON, true), storeLine(settings::MUSIC_ON, true),
            storeLine(settings::CURRENT_FUEL, fuel), storeLine(settings::FUEL_TIME, epoch / 60)};
}

// The lines as the text of a script, one a line.
inline std::string scriptOf(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

struct LadderOptions {
    uint64_t seed = 7;
    double epoch = kEpoch;  // the device clock at the start
    // The returning rung stores the returning player; false climbs on as a first start.
    bool returning = true;
    // Further store lines, run after the player's, still before the first frame.
    std::vector<std::string> store;
    bool drawEveryFrame = false;  // each frame drawn offscreen, as in the window
    const char* folderPrefix = "crease-test";
};

// Where the play's first touch lands: the open field, clear of every button, the side-step
// buttons and the batsman.
constexpr float kFieldX = 700, kFieldY = 520;

class GameLadder {
  public:
    explicit GameLadder(Rung rung = Rung::FRESH, LadderOptions options = {})
        : options_(std::move(options)), dir_(options_.folderPrefix) {
        desktop::SessionOptions o = sessionOptions(dir_.path(), options_.epoch, options_.seed);
        o.drawEveryFrame = options_.drawEveryFrame;
        session_ = std::make_unique<desktop::Session>(o);
        if (!session_->ok()) fail("the session did not start: " + session_->error());
        climb(rung);
    }
    GameLadder(const GameLadder&) = delete;
    GameLadder& operator=(const GameLadder&) = delete;

    // Climbs the rungs up to `rung`, each in turn; a rung already passed is not climbed again.
    // False when something went wrong on the way (error() says what), and then climbs no more.
    bool climb(Rung rung) {
        if (!ok()) return false;
        if (rung >= Rung::RETURNING && rung_ < Rung::RETURNING) returning();
        if (rung >= Rung::MENU && rung_ < Rung::MENU) menu();
        if (rung >= Rung::PLAY && rung_ < Rung::PLAY) play();
        if (rung >= Rung::PLAYING && rung_ < Rung::PLAYING) playing();
        return ok();
    }

    // Before the first frame: the returning player's store (unless the options say a first
    // start), then the options' own store lines.
    void returning() {
        if (rung_ >= Rung::MENU)
            return fail("too late: the store is primed before the first frame");
        if (options_.returning)
            for (const std::string& l : returningPlayer()) line(l);
        for (const std::string& l : options_.store) line(l);
        rung_ = Rung::RETURNING;
    }
    // The splash, and the game scene up after it.
    void menu() {
        if (rung_ < Rung::RETURNING) returning();
        session_->runFrames(kFramesToGame);
        layer = session_->gameLayer();
        if (!layer) fail("the game scene did not come up");
        rung_ = Rung::MENU;
    }
    // The menus' slide in, PLAY tapped at its place on screen, and the menus' slide out.
    void play() {
        if (rung_ < Rung::MENU) menu();
        if (!layer || !layer->playButton) return fail("no PLAY button to tap");
        session_->runFrames(kSlideFrames + 1);
        const engine::Size size = layer->playButton->getContentSize();
        const engine::Vec2 at =
            layer->playButton->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
        line(tapAt(at.x, at.y));
        session_->runFrames(kSlideFrames);
        rung_ = Rung::PLAY;
    }
    // A frame under the prompt, then the play's first touch, on the open field.
    void playing() {
        if (rung_ < Rung::PLAY) play();
        session_->runFrames(1);
        line(tapAt(kFieldX, kFieldY));
        rung_ = Rung::PLAYING;
    }

    // Runs a script line; a bad one is remembered (error()) and told on stderr.
    bool line(const std::string& text) {
        std::string why;
        if (session_->runLine(text, why)) return true;
        fail(text + ": " + why);
        return false;
    }
    void frames(int n) { session_->runFrames(n); }

    static std::string tapAt(float x, float y) {
        return "tap " + std::to_string(x) + " " + std::to_string(y);
    }

    bool ok() const { return error_.empty(); }
    // The first thing that went wrong ("" when none).
    const std::string& error() const { return error_; }
    Rung rung() const { return rung_; }
    desktop::Session& session() { return *session_; }
    const std::string& dataDir() const { return dir_.path(); }

    // Null before the menu rung, or when the game scene did not come up.
    GameLayer* layer = nullptr;

  private:
    void fail(const std::string& why) {
        std::fprintf(stderr, "GameLadder: %s\n", why.c_str());
        if (error_.empty()) error_ = why;
    }

    LadderOptions options_;
    // Declared before the session: the folder outlives the session that keeps its settings.
    TempDir dir_;
    std::unique_ptr<desktop::Session> session_;
    Rung rung_ = Rung::FRESH;
    std::string error_;
};

}  // namespace support
