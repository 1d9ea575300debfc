/*
 * Wraps two SDL calls: quitting only queues an event for the loop to find, while clipboard
 * failures are logged and returned.
 */
#include "platform/sdl/SdlSystem.h"

#include <SDL.h>

#include "engine/Log.h"

namespace platform {

void requestQuit() {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
}

bool setClipboardText(const std::string& text) {
    if (SDL_SetClipboardText(text.c_str()) == 0) return true;
    engine::log("platform : no clipboard (%s)", SDL_GetError());
    return false;
}

}  // namespace platform
