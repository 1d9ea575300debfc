// The popups the game layer can open. The value is what the game stores in
// GameLayer::currentPopup and what dumps report; 3 was never used by a popup.
#pragma once

enum POPUP_SCREEN_IDS {
    POPUP_NONE = 0,
    POPUP_MAIN_MENU = 1,
    POPUP_PAUSE = 2,
    POPUP_OUT = 4,
};
