// A headless game for the benchmarks and measuring tools: the tests' own ladder
// (tests/support/GameLadder.h) climbed to the main menu, for a returning player who has done
// the tutorial, on a fresh data folder with the tests' set clock.
#pragma once

#include <cstdlib>
#include <string>

#include "GameLayer.h"
#include "desktop/Session.h"
#include "support/GameLadder.h"

namespace bench {

class ReturningPlayerGame {
  public:
    // `drawEveryFrame`: each frame is drawn offscreen, as in the window.
    explicit ReturningPlayerGame(uint64_t seed, const char* folderPrefix,
                                 bool drawEveryFrame = false)
        : ladder_(support::Rung::MENU, options(seed, folderPrefix, drawEveryFrame)),
          layer(ladder_.layer) {}
    ReturningPlayerGame(const ReturningPlayerGame&) = delete;
    ReturningPlayerGame& operator=(const ReturningPlayerGame&) = delete;

    // Runs a script line; a bad one is reported, and ends the process when `fatal`.
    void line(const std::string& text, bool fatal = false) {
        if (!ladder_.line(text) && fatal) std::exit(2);
    }
    void frames(int n) { ladder_.frames(n); }
    desktop::Session& session() { return ladder_.session(); }

  private:
    static support::LadderOptions options(uint64_t seed, const char* folderPrefix,
                                          bool drawEveryFrame) {
        support::LadderOptions o;
        o.seed = seed;
        o.folderPrefix = folderPrefix;
        o.drawEveryFrame = drawEveryFrame;
        return o;
    }

    support::GameLadder ladder_;

  public:
    // Null when the game scene did not come up.
    GameLayer* layer = nullptr;
};

}  // namespace bench
