// Shared helpers of the game tests: a temporary data folder, session options with a set
// clock, and the start-up up to the game scene.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "GameLayer.h"
#include "GameManager.h"
#include "desktop/Session.h"
#include "engine/SettingsStore.h"

namespace gametest {

// A minute boundary: 2023-11-14 22:13:00 UTC.
constexpr double kEpoch = 1699999980;
// The splash lasts 30 frames; the game scene is running after the next one.
constexpr int kFramesToGame = 40;

// Local dates in the tests are UTC dates, whatever the machine says.
inline void useUtc() {
    setenv("TZ", "UTC", 1);
    tzset();
}

class TempDir {
  public:
    TempDir() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "crease-test-XXXXXX").string();
        char* made = mkdtemp(pattern.data());
        EXPECT_NE(made, nullptr);
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

inline desktop::SessionOptions options(const std::string& dataDir, double epoch = kEpoch,
                                       uint64_t seed = 7) {
    desktop::SessionOptions o;
    o.headless = true;
    o.seed = seed;
    o.dataDir = dataDir;
    o.clockEpoch = epoch;
    o.audio = false;
    o.resourceDir = CREASE_RESOURCE_DIR;
    return o;
}

// Runs a script line, failing the test on a bad one.
inline void run(desktop::Session& s, const std::string& line) {
    std::string error;
    ASSERT_TRUE(s.runLine(line, error)) << line << ": " << error;
}

// Runs frames until the game scene is up; returns its layer.
inline GameLayer* toGame(desktop::Session& s) {
    s.runFrames(kFramesToGame);
    EXPECT_EQ(s.sceneName(), "game");
    return s.gameLayer();
}

// The whole text of a file ("" when it cannot be read).
inline std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline engine::SettingsStore& store() {
    return engine::SettingsStore::getInstance();
}

}  // namespace gametest
