// The desktop host's clock: everything it does later (a dialog's answer, a countdown's tick,
// a call-back) runs from the director's scheduler, on the main thread, between the game's own
// call-backs, never inside the menu touch or key that asked for it.
#pragma once

#include <functional>

namespace host {

// Runs `fn` once, `seconds` from now (0: at the next frame).
void after(float seconds, std::function<void()> fn);
// Runs `fn` every `seconds` until it returns false.
void every(float seconds, std::function<bool()> fn);
// Runs the exported call-back `callback` (a name invokeCallback knows) at the next frame.
void answer(const char* callback);

}  // namespace host
