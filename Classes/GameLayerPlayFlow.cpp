// The buttons of the menus and the back key, and the road from a popup into play: a button,
// the menus sliding out in 0.5 s, then the energy gate, a tutorial step or the normal start
// behind "Tap to Continue". Energy is charged at the press, never when play starts; the popup
// stays open (currentPopup set, gamePaused) until play really starts.
//
// The states of a play and what moves each one on are the table of PlayState.h; every change of
// state goes through playEvent, which also sets the flags the state implies and schedules the
// tick where the state runs it. What stays here is what each state shows and does:
//
//   menu, out menu  the main menu or the out popup (currentPopup); play -> leaving
//   paused          the pause popup; the tick stands (gamePaused); resume, restart -> leaving
//   leaving ...     the slide-out (SLIDE_OUT_ACTION_TAG on topMenuLayer), the popup still open;
//                   newGameRequested and paidPlayStarting for a paid press. Its end -> out of
//                   energy, tutorial, or the tap prompt (after the out popup: a new innings,
//                   set up on the next frame)
//   out of energy   the panel over the popup it was pressed from; close, tap, back key,
//                   refill, energy video -> menu (main)
//   tutorial        helpStep; a practice shot (tickOne) -> the next step; the help picture's
//                   tap -> waiting ("Tap to Start"); back key -> paused
//   waiting         the tap prompt (13721); the first touch -> playing; pause -> paused
//   playing         pause -> paused; a ball on the stumps -> offered, or wicket
//   offered, video  thirdUmpireLayer; watch video -> video; played -> saved; close, back key,
//                   closed unwatched -> wicket (from the panel: -> menu either way)
//   saved           "NOT OUT!" (13721); tap or back key (resumeSavedWicket) -> playing
//   wicket          CallPopup scheduled; CallPopup (0.7 s) -> interstitial, or out menu
//   interstitial    the host's advert; onInterstitialAdClosed -> out menu; the answer in any
//                   other state is refused
//
// A play resumed or restarted from the pause popup keeps playStarted through its slide.
#include <box2d/box2d.h>

#include "AnalyticsEvents.h"
#include "GameLayer.h"
#include "GameManager.h"
#include "MyContactListener.h"
#include "NativeUtils.h"
#include "NodeTags.h"
#include "engine/Action.h"
#include "engine/Log.h"

namespace {

// Marks the top menu's slide-out, whose end leads on into play.
constexpr int SLIDE_OUT_ACTION_TAG = 7501;

// The energy gate of the play button, shared with restart: refuse, ignore or charge the
// press, then leave the menu.
void payAndLeave(GameLayer& layer, bool zeroBoardRuns) {
    // Without enough energy nothing is paid; the panel follows the slide-out.
    if (!layer.paidPlayStarting && layer.tooLittleEnergy()) {
        layer.newGameRequested = true;
        layer.showIngameHelp();
        return;
    }
    // A second press while the menus are leaving.
    if (layer.newGameRequested) return;

    layer.newGameRequested = true;
    layer.paidPlayStarting = true;
    layer.payForPlay();

    if (layer.tooLittleEnergy()) {
        layer.showIngameHelp();
        layer.FuelUpdate(0);
    } else {
        if (zeroBoardRuns && layer.currentRunsLabel) layer.currentRunsLabel->setString("0");
        layer.showIngameHelp();
    }
}

}  // namespace

bool GameLayer::playEvent(PlayEvent event) {
    const PlayTransition* row = findPlayTransition(playState_, event);
    if (!row) {
        engine::log("gamelayer : %s (%s refuses %s)", playEventRow(event).refused,
                    playStateRow(playState_).name, playEventRow(event).name);
        return false;
    }
    const PlayStateRow& to = playStateRow(row->to);
    playState_ = row->to;
    auto apply = [](bool& flag, PlayFlag value) {
        if (value != PlayFlag::Keep) flag = value == PlayFlag::On;
    };
    if (to.popup != KEEP_POPUP) currentPopup_ = static_cast<POPUP_SCREEN_IDS>(to.popup);
    apply(gamePaused_, to.gamePaused);
    apply(playStarted_, to.playStarted);
    overlayShown_ = to.overlayShown;
    outOfEnergyShown_ = row->to == PlayState::OutOfEnergy;
    wicketSaved_ = row->to == PlayState::Saved;
    interstitialAwaited_ = row->to == PlayState::Interstitial;

    // Once the stumps are down the tick stands until the out popup (after its interstitial, if
    // one is due) or the continue prompt and its "NOT OUT" wait have had their say. A pause
    // popup opened then would swallow the out popup and let resume carry the finished innings
    // on, or leave the prompt over the pause menu with its close button live into a later
    // play; a touch then would start the next play before its own first touch.
    if (!to.tick) {
        unschedule(&GameLayer::tick);
    } else if (row->restartsTick || !isScheduled(&GameLayer::tick)) {
        unschedule(&GameLayer::tick);
        schedule(&GameLayer::tick, TICK_SECONDS);
    }
    return true;
}

bool GameLayer::acceptsPlayEvent(PlayEvent event) const {
    return findPlayTransition(playState_, event) != nullptr;
}

bool GameLayer::isPlayRunning() const {
    return playStateRow(playState_).tick;
}

bool GameLayer::canPausePlay() const {
    return acceptsPlayEvent(PlayEvent::Pause);
}

bool GameLayer::isOutPopupPending() const {
    return playState_ == PlayState::Wicket;
}

void GameLayer::resumeSavedWicket() {
    if (!playEvent(PlayEvent::Resume)) return;
    playLayer->removeChildByTag(TAP_PROMPT_TAG, true);
}

void GameLayer::resetStumps() {
    stumpFront->setRotation(0);
    stumpMiddle->setRotation(0);
    stumpBack->setRotation(0);
}

bool GameLayer::tooLittleEnergy() const {
    GameManager* gm = GameManager::GetGM();
    return gm->currentFuel < static_cast<double>(gm->fuelLossForTry);
}

void GameLayer::NewGameClicked(engine::Ref*) {
    if (achievementTableShown) return;
    updateScorePanel();
    GameManager* gm = GameManager::GetGM();
    NativeUtils::LogFlurryEventParam(analytics::PLAY_START, analytics::PARAM_CURRENT_HIGH_SCORE,
                                     gm->bestScore);
    NativeUtils::LogFlurryEventParam(analytics::PLAY_START, analytics::PARAM_CURRENT_ENERGY_LEVEL,
                                     static_cast<long>(gm->currentFuel));
    NativeUtils::LogFlurryEvent(analytics::ACTION_PLAY);
    payAndLeave(*this, true);
}

void GameLayer::RestartGame(engine::Ref*) {
    if (achievementTableShown) return;
    resetStumps();
    resetCurrentInningsData();
    // The restarted innings has no runs yet; the board would show the old ones until the
    // first scoring ball.
    if (currentRunsLabel) currentRunsLabel->setString("0");
    payAndLeave(*this, false);
}

void GameLayer::resumeGame(engine::Ref*) {
    if (achievementTableShown) return;
    GameManager::GetGM()->playSoundEffect("btn_click.mp3");
    // The innings goes on with its runs and balls.
    showIngameHelp();
}

void GameLayer::goPauseButton(engine::Ref*) {
    if (!canPausePlay()) return;
    openPausePopup(PlayEvent::Pause);
}

void GameLayer::openPausePopup(PlayEvent event) {
    GameManager* gm = GameManager::GetGM();
    gm->playSoundEffect("btn_click.mp3");
    RemovePowerText(0);
    // Over the pause popup (or its slide) the pause changes nothing.
    const bool open = currentPopup != POPUP_NONE;
    playEvent(event);
    if (!open) showPopup(POPUP_PAUSE);
    gm->playMusic("menu_music.ogg");
}

void GameLayer::showIngameHelp() {
    // One slide-out at a time: a second button pressed while the menus leave rides on the
    // first one's way into play instead of starting play twice.
    if (topMenuLayer->getActionByTag(SLIDE_OUT_ACTION_TAG)) return;
    if (!playEvent(PlayEvent::Play)) return;

    // From here on the tick drives the physics.
    unschedule(&GameLayer::SetSpriteAsPerBodyPosition);
    helpStep = 0;
    GameManager::GetGM()->playSoundEffect("btn_click.mp3");

    const float w = visibleSize.width, h = visibleSize.height;
    engine::Action* out = engine::Sequence::create(
        {engine::MoveTo::create(SLIDE_SECONDS, engine::Vec2(w / 2, 3 * h / 2)),
         engine::CallFunc::create([this] { showIngameHelp2(); })});
    out->setTag(SLIDE_OUT_ACTION_TAG);
    topMenuLayer->runAction(out);
    bottomMenuLayer->runAction(engine::MoveTo::create(SLIDE_SECONDS, engine::Vec2(w / 2, -h / 2)));
    menuLabelsLayer->runAction(
        engine::MoveTo::create(SLIDE_SECONDS, engine::Vec2(3 * w / 2, h / 2)));
    logoLayer->runAction(engine::MoveTo::create(SLIDE_SECONDS, engine::Vec2(-3 * w / 2, h / 2)));
    if (energyLayer)
        energyLayer->runAction(engine::MoveTo::create(SLIDE_SECONDS, engine::Vec2(w / 2, h / 2)));

    faceExpActive = false;
    changeFaceExp(0);
}

void GameLayer::showIngameHelp2() {
    if (newGameRequested) {
        // A play paid at the press starts even when the charge left less than one cost. One
        // refused at the press is paid now if the refill has brought its cost meanwhile (no
        // play is free), else the panel that offers energy comes instead.
        if (!paidPlayStarting && !payForPlay()) {
            showOutOfEnergyPanel();
            return;
        }
        newGameRequested = false;
    }
    paidPlayStarting = false;

    // The next tutorial step, asked for when the last one was played.
    if (helpStep != 0) {
        if (playEvent(PlayEvent::TutorialStep)) buildHelpStep(helpStep);
        return;
    }

    // Until the tutorial has been completed once, every start of play runs it. Either way the
    // tick starts afresh. The prompt asks for a tap, so the play waits for it: after a resume
    // or a restart too, when the play had started before the pause.
    const bool tutorial = !GameManager::GetGM()->helpShownToday;
    const POPUP_SCREEN_IDS closing = currentPopup;
    if (!playEvent(tutorial ? PlayEvent::TutorialStep : PlayEvent::Start)) return;
    popupHideAnimationOver(closing);
    ShowHidePlayer(true);
    ShowHideZarvikPlayer(false);
    if (tutorial) {
        buildHelpStep(0);
        return;
    }

    ShowHideIndicator(true);
    startGame();
    const float w = visibleSize.width, h = visibleSize.height;
    engine::Label* prompt =
        engine::Label::createWithTTF("Tap to Continue", GAME_FONT, 32, engine::Size(w, 35),
                                     engine::TextHAlignment::CENTER, engine::TextVAlignment::TOP);
    prompt->setTextColor(engine::Color4B(0, 0, 0, 255));
    prompt->setFitToBox(32 * 0.6f);
    prompt->setPosition(w / 2, 0.4f * h);
    playLayer->addChild(prompt, TAP_PROMPT_Z, TAP_PROMPT_TAG);
}

void GameLayer::startGame() {
    if (scoreBoardLayer) scoreBoardLayer->setVisible(true);
    delete contactListener;
    contactListener = new MyContactListener(&balls);
    world->SetContactListener(contactListener);
    // The delivery count starts again; the frame counter carries over from the last play.
    chooseBallType = 0;
}

void GameLayer::onKeyReleased(engine::KeyCode key, engine::Event*) {
    if (key == engine::KeyCode::BACK) ExitClicked();
    if (key == engine::KeyCode::ENTER || key == engine::KeyCode::SPACE) pressDefaultButton();
}

void GameLayer::ExitClicked() {
    if (isOutPopupPending()) return;

    // The back key continues a saved innings, as a tap does.
    if (wicketSaved) {
        resumeSavedWicket();
        return;
    }

    // A play is about to start. (The out-of-energy panel also keeps a play requested, and at
    // exactly one cost of energy it is still up: the back key closes it.)
    if (newGameRequested && !outOfEnergyShown && (paidPlayStarting || !tooLittleEnergy())) return;

    if (achievementTableShown) {
        HideAchievementTable();
        return;
    }

    if (outOfEnergyShown) {
        CloseOutOfEnergy(nullptr);
        return;
    }

    // A tutorial step: left at once, and the play waits paused.
    if (overlayShown) {
        removeOverlayNodes();
        if (isScheduled(&GameLayer::tickOne)) unschedule(&GameLayer::tickOne);
        playLayer->removeChildByTag(HELP_HAND_TAG, true);
        playLayer->removeChildByTag(HELP_ARROW_TAG, true);
        removeHelpBall();
        if (helpNode) {
            helpNode->removeFromParentAndCleanup(true);
            helpNode = nullptr;
        }
        innings.balls = 0;
        openPausePopup(PlayEvent::TutorialLeft);
        return;
    }

    // The continue prompt: the wicket falls.
    if (thirdUmpireLayer) {
        removeOverlayNodes();
        SkipVideoAd(nullptr);
        return;
    }

    // Play is running (the first touch prompt counts).
    if (!gamePaused) {
        removeOverlayNodes();
        goPauseButton(nullptr);
        return;
    }

    // A popup is open: the host asks whether to leave the game.
    removeOverlayNodes();
    GameManager::GetGM()->stopMusic();
    NativeUtils::showAd(2);
}

void GameLayer::ShowScore(engine::Ref*) {
    if (achievementTableShown) return;
    NativeUtils::LogFlurryEvent(analytics::LEADERBOARD_CLICK);
    NativeUtils::LogFlurryEvent(analytics::ACTION_SHOW_SCORE);
    NativeUtils::showLeaderboard(LEADERBOARD_ID);
}

void GameLayer::Share(engine::Ref*) {
    if (achievementTableShown) return;
    NativeUtils::LogFlurryEvent(analytics::ACTION_SHARE);
    NativeUtils::showShare(GameManager::GetGM()->bestScore);
}

void GameLayer::ShowProfile(engine::Ref*) {
    if (achievementTableShown) return;
    NativeUtils::showProfile();
}

void GameLayer::ShowShop(engine::Ref*) {
    NativeUtils::showTyrooShop();
}

void GameLayer::openKurloChop(engine::Ref*) {
    // Cleared when the application comes back to the foreground: one opening per visit.
    GameManager* gm = GameManager::GetGM();
    if (gm->shopOpening) return;
    gm->shopOpening = true;
    NativeUtils::LogFlurryEvent(analytics::ACTION_ZARVIK_PELON_SHOP);
    NativeUtils::openKurloDastinShop();
}
