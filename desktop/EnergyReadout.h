// The energy meter's figures on the desktop: with the mouse over the meter, a line under it
// says the energy as a number and the time to the next point ("37 / 100 energy, next point in
// 0:42", or "full"). It only reads the game's energy and draws in the window; it is no input
// of the game's, so it is neither recorded nor dumped, and a headless session never shows it.
#pragma once

#include <optional>
#include <string>

#include "engine/Types.h"

class GameLayer;

namespace energyreadout {

// After each window frame: `pointer` is where the mouse is (design points), if over the window.
void update(GameLayer* layer, std::optional<engine::Vec2> pointer);
// The text shown now ("" when hidden).
std::string shownText();
// Forgets the label (a new session).
void reset();

// The line for `fuel` energy whose last point came at minute `fuelTimeMinutes`, at `now`
// (seconds since 1970).
std::string describe(double fuel, double fuelTimeMinutes, double nowSeconds);

}  // namespace energyreadout
