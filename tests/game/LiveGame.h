// A test fixture with the headless game up to its game scene: a fresh data folder, a session
// with the set clock and seed, a first start (nothing stored), and the game layer, still under
// the main menu.
#pragma once

#include <memory>

#include "support/GameLadder.h"
#include "support/GameTestSupport.h"

namespace gametest {

class LiveGame : public ::testing::Test {
  protected:
    void SetUp() override {
        useUtc();
        support::LadderOptions firstStart;
        firstStart.returning = false;
        game = std::make_unique<support::GameLadder>(support::Rung::MENU, firstStart);
        ASSERT_TRUE(game->ok()) << game->error();
        session = &game->session();
        layer = game->layer;
        ASSERT_NE(layer, nullptr);
    }

    std::unique_ptr<support::GameLadder> game;
    desktop::Session* session = nullptr;
    GameLayer* layer = nullptr;
};

}  // namespace gametest
