// The end of the engine: one call that takes down everything the engine holds for the
// process, in the one order that is safe, so that the desktop, the tests and the benchmarks
// all end a run the same way and a new run in the same process starts as from scratch.
//
// What the application keeps for the process (a game's manager, its static tables) it hands
// to atShutdown(), so that it goes at its place in that order rather than in an order each
// caller writes down for itself.
#pragma once

#include <functional>

namespace engine {

// Ends the engine, in this order:
//   1. the running scene leaves (exit, cleanup) and the director goes with its scheduler,
//      actions and event listeners; the autorelease pool is drained, so no node is left;
//   2. the atShutdown() hooks run, the latest first, once each; they may still use the
//      caches, the audio player and the settings store; the pool is drained again;
//   3. the sprite frames, then the textures they were cut from;
//   4. the audio player's effects, music and record;
//   5. the settings store, written out and closed;
//   6. every notification observer, the file lookup's folders and the manual clock (back to
//      the system's).
// The backend stays installed: call this while it is still there (textures and sounds are
// given back to it), then let the platform that installed it take it down. Safe to call
// again, and with nothing started.
void shutdown();

// Runs `hook` at step 2 of the next shutdown(), and only then.
void atShutdown(std::function<void()> hook);

}  // namespace engine
