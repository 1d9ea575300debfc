// The energy values of the game manager: the credits of a video or a purchase, and the
// reading of the stored energy values. Energy stays within 0..100 through every change; the
// values the host may store (cost, credits) and the stored energy and stamp are read within
// the range the game can use, so that no stored number makes energy endless or keeps it at
// zero for good. Each value read out of range says so in one log line.
#include <string>

#include "GameManager.h"
#include "engine/Log.h"

namespace {

constexpr double FUEL_MAX = 100.0;
// The cost of a play: at least one point (a free play makes energy pointless), at most a
// full meter (a dearer play could never be paid).
constexpr int COST_MIN = 1;
constexpr int COST_MAX = 100;
// A credit adds at most a full meter; a negative one would take energy away.
constexpr int CREDIT_MIN = 0;
constexpr int CREDIT_MAX = 100;
// A refill stamp may lie ahead of the clock (the clock was set back: the refill waits until
// it has passed the stamp again), but not by more than a day: a stamp further ahead would
// stop the refill for longer than any honest clock change explains, for ever at 1e308.
constexpr double STAMP_AHEAD_MAX_MINUTES = 24 * 60;

// `value` read within [low, high]: below, the key's default; above, the top of the range.
int intInRange(IntKey key, int value, int low, int high) {
    if (value < low) {
        engine::log("gamemanager : stored %s %d is below %d; using %d", key.name, value, low,
                    key.fallback);
        return key.fallback;
    }
    if (value > high) {
        engine::log("gamemanager : stored %s %d is above %d; using %d", key.name, value, high,
                    high);
        return high;
    }
    return value;
}

}  // namespace

double GameManager::clampFuel(double fuel) {
    if (!(fuel > 0)) return 0;  // NaN too
    return fuel > FUEL_MAX ? FUEL_MAX : fuel;
}

void GameManager::creditFuel(double points) {
    currentFuel = clampFuel(currentFuel + points);
    setGameDataDouble(settings::CURRENT_FUEL.name, currentFuel);
}

void GameManager::keepEnergyValuesInRange(double nowMinutes) {
    fuelLossForTry = intInRange(settings::FUEL_LOSS_FOR_TRY, fuelLossForTry, COST_MIN, COST_MAX);
    fuelRefillPerVid =
        intInRange(settings::FUEL_REFILL_PER_VID, fuelRefillPerVid, CREDIT_MIN, CREDIT_MAX);
    fuelRefillPerInapp =
        intInRange(settings::FUEL_REFILL_PER_INAPP, fuelRefillPerInapp, CREDIT_MIN, CREDIT_MAX);

    const double fuel = clampFuel(currentFuel);
    if (fuel != currentFuel) {
        engine::log("gamemanager : stored currentFuel %g is outside 0..100; using %g", currentFuel,
                    fuel);
        currentFuel = fuel;
    }
    if (fuelTime > nowMinutes + STAMP_AHEAD_MAX_MINUTES) {
        engine::log(
            "gamemanager : stored fuelTime %g is more than a day ahead of the clock (%g); "
            "refilling from now",
            fuelTime, nowMinutes);
        fuelTime = nowMinutes;
    }
}
