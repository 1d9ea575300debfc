// Shared helpers of the game tests: a temporary data folder, session options with a set
// clock, and the start-up up to the game scene. The folder, the file reader, the clock and
// the frame counts come from the support library the benchmarks share (tests/support).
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
#include "MyBall.h"
#include "SettingsKeys.h"
#include "desktop/Session.h"
#include "engine/Event.h"
#include "engine/SettingsStore.h"
#include "support/Files.h"
#include "support/HeadlessGame.h"
#include "support/TempDir.h"

namespace gametest {

using support::TempDir;

// A minute boundary: 2023-11-14 22:13:00 UTC.
constexpr double kEpoch = support::kEpoch;
// The splash, and the game scene running after it.
constexpr int kFramesToGame = support::kFramesToGame;

// Local dates in the tests are UTC dates, whatever the machine says.
inline void useUtc() {
    setenv("TZ", "UTC", 1);
    tzset();
}
// useUtc() as a member, for a fixture whose later members start the game.
struct Utc {
    Utc() { useUtc(); }
};

inline desktop::SessionOptions options(const std::string& dataDir, double epoch = kEpoch,
                                       uint64_t seed = 7) {
    return support::sessionOptions(dataDir, epoch, seed);
}

// Runs a script line, failing the test on a bad one.
inline void run(desktop::Session& s, const std::string& line) {
    std::string error;
    ASSERT_TRUE(s.runLine(line, error)) << line << ": " << error;
}

// The script line of a key, by the key's own name (engine/Event.h).
inline std::string keyLine(engine::KeyCode key) {
    return std::string("key ") + engine::nameOfKey(key);
}

// Runs frames until the game scene is up; returns its layer.
inline GameLayer* toGame(desktop::Session& s) {
    s.runFrames(kFramesToGame);
    EXPECT_EQ(s.sceneName(), "game");
    return s.gameLayer();
}

// The whole text of a file ("" when it cannot be read).
using support::readFile;

inline engine::SettingsStore& store() {
    return engine::SettingsStore::getInstance();
}

// Swings up and across, through the real touch path, when a ball that the bat has not struck
// comes within about a fifth of a second of it. True when it swung.
inline bool swingAtAnIncomingBall(desktop::Session& s, const GameLayer& layer) {
    for (const MyBall* ball : layer.balls) {
        if (ball->struck || !ball->body) continue;
        const float x = ball->body->GetPosition().x * PTM_RATIO;
        const float vx = ball->body->GetLinearVelocity().x * PTM_RATIO;
        if (vx < 0 && x > 230 && x < 230 - vx * 0.2f) {
            run(s, "drag 400 100 800 400 4");
            return true;
        }
    }
    return false;
}

}  // namespace gametest
