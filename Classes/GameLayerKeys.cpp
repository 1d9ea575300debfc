// Enter and Space on the game's own screens, for a keyboard: what the green button or a tap
// would do there, and nothing where neither would. A "Tap to continue" prompt and the help
// picture take a tap; the pause popup resumes; the main menu and the out popup press PLAY; the
// continue prompt and the out-of-energy panel press the watch-video button. A host dialog over
// the game takes the keys first. The tap goes through the same touch handlers as a finger's,
// so a recorded key replays as the same tap.
#include "GameLayer.h"
#include "NodeTags.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"

namespace {

// A key's tap is a touch of its own, so that it never mixes with a finger that is down.
constexpr int KEY_TAP_TOUCH_ID = 7;

bool shownOnScreen(const engine::Node* node) {
    for (; node; node = node->getParent()) {
        if (!node->isVisible()) return false;
    }
    return true;
}

}  // namespace

bool GameLayer::pressDefaultButton() {
    if (isOutPopupPending() || achievementTableShown) return false;
    if (outOfEnergyShown) {
        ShowVideoAdEnergy(nullptr);
        return true;
    }
    if (thirdUmpireLayer && !wicketSaved && videoPending == VideoReward::NONE) {
        ShowVideoAd(nullptr);
        return true;
    }
    if (currentPopup == POPUP_PAUSE && resumeButton && shownOnScreen(resumeButton)) {
        resumeGame(nullptr);
        return true;
    }
    if ((currentPopup == POPUP_MAIN_MENU || currentPopup == POPUP_OUT) && playButton &&
        shownOnScreen(playButton)) {
        NewGameClicked(nullptr);
        return true;
    }
    const engine::Node* prompt = playLayer->getChildByTag(TAP_PROMPT_TAG);
    if (helpNode || (prompt && shownOnScreen(prompt))) {
        // Where the prompt stands: no button is there while a play waits for its tap.
        engine::Touch t;
        t.id = KEY_TAP_TOUCH_ID;
        t.location = t.previousLocation = t.startLocation =
            engine::Vec2(visibleSize.width / 2, 0.4f * visibleSize.height);
        engine::EventDispatcher* events = engine::Director::getInstance()->getEventDispatcher();
        events->dispatchTouchesBegan({t});
        events->dispatchTouchesEnded({t});
        return true;
    }
    return false;
}
