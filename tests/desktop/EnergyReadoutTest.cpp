// The energy meter's figures in the window: the mouse over the meter shows the energy as a
// number and the time to the next point; anywhere else, nothing. A real window on SDL's dummy
// video driver, fed the mouse's motion as SDL events.
#include <SDL.h>

#include <cmath>

#include "GameLayer.h"
#include "GameManager.h"
#include "desktop/EnergyReadout.h"
#include "desktop/Session.h"
#include "support/GameLadder.h"
#include "support/GameTestSupport.h"

using namespace gametest;

namespace {

TEST(EnergyReadout, SaysTheEnergyAndTheTimeToTheNextPoint) {
    const double m = 29000000;  // a minute of the device clock
    const struct {
        double fuel, fuelTime, now;
        const char* want;
    } cases[] = {
        {37, m, m * 60 + 18, "37 / 100 energy, next point in 0:42"},
        {6.9, m, m * 60, "6 / 100 energy, next point in 1:00"},
        {0, m, m * 60 + 59.6, "0 / 100 energy, next point in 0:00"},
        {12, m, m * 60 + 300, "12 / 100 energy, next point in 0:00"},  // due: the next update
        {12, m + 5, m * 60, "12 / 100 energy, next point in 1:00"},    // a clock set back
        {100, m, m * 60, "100 / 100 energy, full"},
        {250, m, m * 60, "100 / 100 energy, full"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(energyreadout::describe(c.fuel, c.fuelTime, c.now), c.want) << c.fuel;
}

TEST(EnergyReadout, ShowsWhileTheMouseIsOverTheMeterOnly) {
    useUtc();
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
    TempDir data;
    {
        desktop::Session prime(options(data.path()));
        for (const std::string& line : support::returningPlayer()) run(prime, line);
        run(prime, "store double currentFuel 37");
        // The last point came at the session's start: the next is due within the minute.
        run(prime, "store double fuelTime " + std::to_string(std::floor(kEpoch / 60)));
    }
    desktop::SessionOptions o = options(data.path());
    o.headless = false;
    o.width = 1136;
    o.height = 640;
    desktop::Session s(o);
    ASSERT_TRUE(s.ok()) << s.error();
    for (int i = 0; i < kFramesToGame + 160; ++i) ASSERT_TRUE(s.stepWindow());
    GameLayer* layer = toGame(s);
    ASSERT_NE(layer, nullptr);
    auto moveTo = [&](int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x, e.motion.y = y;  // no button held: a hover, not a touch
        SDL_PushEvent(&e);
        ASSERT_TRUE(s.stepWindow());
    };
    // The bar is centred at (976, 600) in design points; the window's pixels are points.
    moveTo(976, 40);
    const std::string shown = energyreadout::shownText();
    EXPECT_EQ(shown.rfind("37 / 100 energy, next point in ", 0), 0u) << shown;
    moveTo(880, 40);  // the icon at the bar's left end
    EXPECT_NE(energyreadout::shownText(), "");
    moveTo(600, 300);
    EXPECT_EQ(energyreadout::shownText(), "");
    moveTo(976, 40);
    SDL_Event leave{};
    leave.type = SDL_WINDOWEVENT;
    leave.window.event = SDL_WINDOWEVENT_LEAVE;
    SDL_PushEvent(&leave);
    ASSERT_TRUE(s.stepWindow());
    EXPECT_EQ(energyreadout::shownText(), "") << "the mouse left the window";
    EXPECT_FALSE(layer->playStarted) << "hovering is no touch";
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
}

}  // namespace
