// Wickets and the innings. A play lasts until a ball's picture meets the middle stump while
// the stumps stand; the tick stops at once, a good play may be offered a continue, and
// otherwise the play is reported and the out popup follows 0.7 s later.
#include <box2d/box2d.h>

#include "AnalyticsEvents.h"
#include "GameLayer.h"
#include "GameManager.h"
#include "MyBall.h"
#include "NativeUtils.h"
#include "NodeTags.h"
#include "engine/Action.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Random.h"

namespace {

// The duck: out without a run.
constexpr int kDuckAchievement = 2;
// A continue is offered only to a play of more runs than this.
constexpr int kContinueMinRuns = 10;
// Over the field, its effects and the power-up banner; under the menus and popups.
constexpr int WICKET_LABEL_Z = 60;

}  // namespace

bool GameLayer::check_bowled_wicket(MyBall* ball) {
    if (!stumpMiddle || !stumpMiddle->isVisible()) return false;
    if (!ball || !ball->GetBody()) return false;
    auto* picture = reinterpret_cast<engine::Node*>(ball->GetBody()->GetUserData().pointer);
    if (!picture) return false;
    if (!picture->getBoundingBox().intersectsRect(stumpMiddle->getBoundingBox())) return false;

    ball->runs = 0;
    GameManager::GetGM()->playSoundEffect("wickethit.mp3");
    const unsigned a = engine::Random::next();
    const unsigned b = engine::Random::next();
    const unsigned c = engine::Random::next();
    if (stumpFront) {
        stumpFront->runAction(engine::RotateBy::create(0.1f, -static_cast<float>(a % 5)));
    }
    stumpMiddle->runAction(engine::RotateBy::create(0.1f, 5.0f - static_cast<float>(b % 10)));
    if (stumpBack) {
        stumpBack->runAction(engine::RotateBy::create(0.1f, static_cast<float>(c % 10) + 5.0f));
    }

    // The tick stops: a continue is offered, or the wicket falls.
    const bool offer = innings.runs != 0 && !noContinues && innings.runs > kContinueMinRuns &&
                       innings.continues < GameManager::GetGM()->saveMeCount;
    playEvent(offer ? PlayEvent::ContinueOffered : PlayEvent::StumpsHit);

    if (innings.runs == 0) {
        if (!GameManager::GetGM()->GetAchiementStatus(kDuckAchievement)) {
            UnlockAchievement(kDuckAchievement);
        }
    } else if (offer) {
        innings.continues += 1;
        outBall = ball;
        outBallHold = ball;
        ShowThirdUmpirePrompt();
        return true;
    }
    outBall = ball;
    outBallHold = ball;
    WicketFallNow();
    return true;
}

void GameLayer::WicketFallNow() {
    using namespace analytics;
    const struct {
        const char* name;
        long value;
    } report[] = {
        {PARAM_RUNS, innings.runs},
        {PARAM_BALLS, innings.balls},
        {PARAM_POWERUPS, innings.powerUps},
        {PARAM_BALL_TYPE_OUT, outBall ? outBall->type : 0},
        {PARAM_ACHIEVEMENTS, innings.achievements},
        {PARAM_ONES, innings.ones},
        {PARAM_TWOS, innings.twos},
        {PARAM_FOURS, innings.fours},
        {PARAM_SIXES, innings.sixes},
    };
    for (const auto& entry : report)
        NativeUtils::LogFlurryEventParam(PLAY_END, entry.name, entry.value);
    engine::log("wicket fall now");
    lastWicket = outBall && outBall->struck ? WicketKind::PLAYED_ON : WicketKind::BOWLED;
    lastWicketNewBest = innings.runs > bestBeforeInnings;
    showWicketLabel();
    OutAnimationOver();
    schedule(&GameLayer::CallPopup, 0.7f);
    GameManager::GetGM()->playSoundEffect("out.mp3");
    NativeUtils::LogFlurryEvent(EVENT_WICKET);
    game::publish(game::InningsEnded{*this, innings, outBall ? outBall->type : 0,
                                     lastWicket == WicketKind::PLAYED_ON, scoringShots});
}

// Over the field and its effects, under every menu and popup: the out popup slides in over it
// at 0.7 s and the label goes at 1.5 s, by its own actions (no timer of the game's waits).
void GameLayer::showWicketLabel() {
    playLayer->removeChildByTag(WICKET_LABEL_TAG, true);
    playLayer->removeChildByTag(WICKET_BEST_TAG, true);
    const float w = visibleSize.width, h = visibleSize.height;
    auto say = [&](const char* text, float size, float y, int tag, engine::Color3B colour) {
        engine::Label* label = engine::Label::createWithTTF(
            text, GAME_FONT, size, engine::Size(0.6f * w, size * 1.4f),
            engine::TextHAlignment::CENTER, engine::TextVAlignment::CENTER);
        label->setTextColor(engine::Color4B(colour, 255));
        label->enableOutline(engine::Color4B(29, 42, 58, 255), 3);
        label->setPosition(0.5f * w, y);
        label->runAction(engine::Sequence::create(
            {engine::DelayTime::create(WICKET_LABEL_SECONDS), engine::RemoveSelf::create()}));
        playLayer->addChild(label, WICKET_LABEL_Z, tag);
    };
    say(lastWicket == WicketKind::PLAYED_ON ? "PLAYED ON" : "BOWLED", 72, 0.62f * h,
        WICKET_LABEL_TAG, engine::Color3B(255, 255, 255));
    if (lastWicketNewBest)
        say("NEW BEST!", 44, 0.5f * h, WICKET_BEST_TAG, engine::Color3B(255, 213, 79));
}

void GameLayer::OutAnimationOver() {
    if (runsLabel) runsLabel->setVisible(true);
    // If the game is not paused, the board stays up until showPopup hides it.
    if (gamePaused && scoreBoardLayer) scoreBoardLayer->setVisible(false);
}

void GameLayer::CallPopup(float dt) {
    unschedule(&GameLayer::CallPopup);
    GameManager* gm = GameManager::GetGM();
    const bool adReady = gm->_isInterstitialAdAvailable();
    engine::log(adReady ? "callpopup shouldTriggerAd    Interstitial true"
                        : "callpopup shouldTriggerAd    Interstitial false");
    if (interstitialDue && adReady) {
        // The out popup opens when the host reports the advertisement closed.
        engine::log("callpopup shouldTriggerAd");
        interstitialDue = false;
        playEvent(PlayEvent::InterstitialShown);
        NativeUtils::showAd(1);
        return;
    }
    engine::log("wicket bowled");
    removeAllBalls();
    playEvent(PlayEvent::OutPopup);
    showPopup(POPUP_OUT);
}

void GameLayer::resetCurrentInningsData() {
    changeFaceExp(0);
    lastWicket = WicketKind::NONE;
    lastWicketNewBest = false;
    bestBeforeInnings = GameManager::GetGM()->bestScore;
    RemovePowerText(0);
    innings.clearCounters();
    scoringShots.clear();
    removeAllBalls();
    powerBallCounter = 0;
    RemovePowerEffect();
    pendingPower = 0;
    activePower = 0;
    lastPanelIndex = 1;
    rapidFire = false;
    rapidFireCount = 0;
    framesToNextBall = 60;
    world->ClearForces();
    if (mouseJoint) {
        world->DestroyJoint(mouseJoint);
        mouseJoint = nullptr;
    }
}

void GameLayer::doreset() {
    changeFaceExp(0);
    playEvent(PlayEvent::ResetDone);
}
