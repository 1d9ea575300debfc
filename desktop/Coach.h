// The coach: after every frame it looks at the physics world as it stands (the contacts of the
// balls it follows, the bat's body) and works out why the last ball went where it did: where the
// bat met it and at what angle, how fast the bat was moving there, how fast and at what angle the
// ball left, and whether the swing came early or late; for a ball the bat missed, how close the bat
// came. It only reads the world, and it reads it the same way in the window and headless, so
// a seeded script gives the same figures in both.
//
// The overlay that shows the figures for two seconds over the field is off by default; the C
// key (or the script's `key c`) toggles it and the choice is kept in the settings store under
// "coachOverlay".
#pragma once

#include <nlohmann/json.hpp>

#include "GameEvents.h"

class GameLayer;

namespace coach {

// Listens for the coach's key, from the start of the session (a script's first line may
// press it).
void start();
// After each frame of the session (null layer: the splash; nothing to see).
void observeFrame(GameLayer* layer, unsigned long frame);
// Hears the balls bowled and gone: the balls the coach follows (subscribed by the session).
game::Observer& observer();
// Turns the overlay on or off, and keeps the choice.
void toggle();
// Forgets everything (a new session).
void reset();
// The dump's "coach": whether the overlay is on, and the last ball's figures (null before any).
nlohmann::json toJson();

}  // namespace coach
