// A headless game for the benchmarks and measuring tools: a fresh data folder, a set clock,
// and a returning player who has done the tutorial, run up to the game scene's main menu. The
// folder, the clock and the frame counts are the tests' own (tests/support).
#pragma once

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "GameLayer.h"
#include "desktop/Session.h"
#include "support/HeadlessGame.h"
#include "support/TempDir.h"

namespace bench {

class ReturningPlayerGame {
  public:
    // `drawEveryFrame`: each frame is drawn offscreen, as in the window.
    explicit ReturningPlayerGame(uint64_t seed, const char* folderPrefix,
                                 bool drawEveryFrame = false)
        : dataDir_(folderPrefix) {
        desktop::SessionOptions o = support::sessionOptions(dataDir_.path(), support::kEpoch, seed);
        o.drawEveryFrame = drawEveryFrame;
        session_ = std::make_unique<desktop::Session>(o);
        line("store bool firsttime true");
        line("store int helpShownforDay 1");
        session_->runFrames(support::kFramesToGame);
        layer = session_->gameLayer();
    }
    ReturningPlayerGame(const ReturningPlayerGame&) = delete;
    ReturningPlayerGame& operator=(const ReturningPlayerGame&) = delete;

    // Runs a script line; a bad one is reported, and ends the process when `fatal`.
    void line(const std::string& text, bool fatal = false) {
        std::string error;
        if (session_->runLine(text, error)) return;
        std::fprintf(stderr, "%s: %s\n", text.c_str(), error.c_str());
        if (fatal) std::exit(2);
    }
    void frames(int n) { session_->runFrames(n); }
    desktop::Session& session() { return *session_; }

    // Null when the game scene did not come up.
    GameLayer* layer = nullptr;

  private:
    // Declared first: the folder outlives the session that keeps its settings in it.
    support::TempDir dataDir_;
    std::unique_ptr<desktop::Session> session_;
};

}  // namespace bench
