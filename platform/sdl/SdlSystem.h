// The desktop's own services that are not the engine's backend: ending the window loop and
// the clipboard. The desktop host reaches SDL only through here.
#pragma once

#include <string>

namespace platform {

// Asks the window loop to end, as closing the window does: the next pumpEvents() returns
// false. Headless: nothing happens (no loop pumps events).
void requestQuit();
// Puts `text` on the desktop's clipboard. False (with a log line) when there is no clipboard,
// as headless, where SDL's video is not started.
bool setClipboardText(const std::string& text);

}  // namespace platform
