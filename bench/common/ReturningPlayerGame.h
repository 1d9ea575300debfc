// A headless game for the benchmarks and measuring tools: a fresh data folder, a set clock,
// and a returning player who has done the tutorial, run up to the game scene's main menu.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "GameLayer.h"
#include "desktop/Session.h"

namespace bench {

class ReturningPlayerGame {
  public:
    // `drawEveryFrame`: each frame is drawn offscreen, as in the window.
    explicit ReturningPlayerGame(uint64_t seed, const char* folderPrefix,
                                 bool drawEveryFrame = false) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / (std::string(folderPrefix) + "-XXXXXX"))
                .string();
        if (mkdtemp(pattern.data())) dataDir_ = pattern;
        desktop::SessionOptions o;
        o.headless = true;
        o.seed = seed;
        o.dataDir = dataDir_;
        o.clockEpoch = 1699999980;
        o.resourceDir = CREASE_RESOURCE_DIR;
        o.drawEveryFrame = drawEveryFrame;
        session_ = std::make_unique<desktop::Session>(o);
        line("store bool firsttime true");
        line("store int helpShownforDay 1");
        session_->runFrames(40);
        layer = session_->gameLayer();
    }
    ~ReturningPlayerGame() {
        session_.reset();
        std::error_code ignored;
        if (!dataDir_.empty()) std::filesystem::remove_all(dataDir_, ignored);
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
    std::string dataDir_;
    std::unique_ptr<desktop::Session> session_;
};

}  // namespace bench
