// A test fixture with the headless game up to its game scene: a fresh data folder, a session
// with the set clock and seed, and the game layer, still under the main menu.
#pragma once

#include <memory>

#include "GameTestSupport.h"

namespace gametest {

class LiveGame : public ::testing::Test {
  protected:
    void SetUp() override {
        useUtc();
        session = std::make_unique<desktop::Session>(options(dir.path()));
        layer = toGame(*session);
        ASSERT_NE(layer, nullptr);
    }

    TempDir dir;
    std::unique_ptr<desktop::Session> session;
    GameLayer* layer = nullptr;
};

}  // namespace gametest
