// Stored energy values the game computes with, read as a new player's host may have left
// them: the cost of a play, the credits of a video and a purchase, the energy and its refill
// stamp. Each is read within the range the game can use, with one log line, and energy stays
// within 0..100 through a play, a video and a purchase, whatever they hold.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "EnergyGame.h"

namespace {

using energytest::Game;
using energytest::kAnswerFrames;
using energytest::kFuelUpdateFrames;
using energytest::LogLines;

struct Case {
    const char* name;
    std::string store;
    // The key the log line names ("" when the value is in range and nothing is said).
    const char* logged;
    std::function<void(GameManager&)> check;
};

void expectEnergyInRange(Game& g, const char* when) {
    EXPECT_GE(g.gm()->currentFuel, 0) << when;
    EXPECT_LE(g.gm()->currentFuel, 100) << when;
}

TEST(EnergyValues, StoredValuesAreReadWithinTheRangeTheGameCanUse) {
    const double now = gametest::kEpoch / 60;
    const Case cases[] = {
        {"a cost of INT_MIN", "store int FuelLossForTry -2147483648", "FuelLossForTry",
         [](GameManager& gm) { EXPECT_EQ(gm.fuelLossForTry, 5); }},
        {"a negative cost", "store int FuelLossForTry -5", "FuelLossForTry",
         [](GameManager& gm) { EXPECT_EQ(gm.fuelLossForTry, 5); }},
        {"a free play", "store int FuelLossForTry 0", "FuelLossForTry",
         [](GameManager& gm) { EXPECT_EQ(gm.fuelLossForTry, 5); }},
        {"a cost above a full meter", "store int FuelLossForTry 1000", "FuelLossForTry",
         [](GameManager& gm) { EXPECT_EQ(gm.fuelLossForTry, 100); }},
        {"a dear play in range", "store int FuelLossForTry 40", "",
         [](GameManager& gm) { EXPECT_EQ(gm.fuelLossForTry, 40); }},
        {"a negative video credit", "store int fuelRefillPerVid -50", "fuelRefillPerVid",
         [](GameManager& gm) { EXPECT_EQ(gm.fuelRefillPerVid, 10); }},
        {"a video credit of INT_MAX", "store int fuelRefillPerVid 2147483647", "fuelRefillPerVid",
         [](GameManager& gm) { EXPECT_EQ(gm.fuelRefillPerVid, 100); }},
        {"a negative purchase credit", "store int fuelRefillPerInapp -50", "fuelRefillPerInapp",
         [](GameManager& gm) { EXPECT_EQ(gm.fuelRefillPerInapp, 10); }},
        {"energy 1e308", "store double currentFuel 1e308", "currentFuel",
         [](GameManager& gm) { EXPECT_EQ(gm.currentFuel, 100); }},
        {"energy -1e308", "store double currentFuel -1e308", "currentFuel",
         [](GameManager& gm) { EXPECT_EQ(gm.currentFuel, 0); }},
        {"a refill stamp of 1e308", "store double fuelTime 1e308", "fuelTime",
         [now](GameManager& gm) { EXPECT_EQ(gm.fuelTime, now); }},
        {"a stamp an hour ahead (the clock set back)",
         "store double fuelTime " + std::to_string(now + 60), "",
         [now](GameManager& gm) { EXPECT_EQ(gm.fuelTime, now + 60); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogLines log;
        Game g({c.store});
        c.check(*g.gm());
        const std::vector<std::string> said = log.containing("gamemanager : stored");
        if (*c.logged) {
            ASSERT_EQ(said.size(), 1u);
            EXPECT_NE(said[0].find(c.logged), std::string::npos) << said[0];
        } else {
            EXPECT_TRUE(said.empty()) << said[0];
        }

        // A play, a video and a purchase, and a long wait: energy stays within 0..100.
        expectEnergyInRange(g, "loaded");
        g.playToPrompt();
        expectEnergyInRange(g, "after the press");
        if (g.layer->outOfEnergyShown) {
            g.run("hostset isVideoAvailable true");
            g.tap(energytest::panelItems(g.layer)[energytest::VIDEO]);
            g.run("host onIncentVideoPlayed");
            g.frames(kAnswerFrames);
            expectEnergyInRange(g, "after a video");
        }
        g.run("host onResultInAppRefillEnergy");
        expectEnergyInRange(g, "after a purchase");
        g.run("clock +500");
        g.frames(kFuelUpdateFrames);
        expectEnergyInRange(g, "after the refill");
    }
}

// A stamp too far ahead is read as now: the refill goes on a minute later instead of never.
TEST(EnergyValues, RefillGoesOnAfterAStampFarAhead) {
    Game g({"store double fuelTime 1e308"}, 50);
    g.run("clock +1");
    g.frames(kFuelUpdateFrames);
    EXPECT_EQ(g.gm()->currentFuel, 51);
    EXPECT_EQ(gametest::store().getDoubleForKey(settings::FUEL_TIME.name),
              g.gm()->GetSystemTimeinMins());
}

}  // namespace
