// The continue prompt of a good play's wicket, and the rewarded video behind it and behind the
// out-of-energy panel. One video request, two host answers (played, closed), each acted on
// 0.2 s after it comes; the answer finds its case by what is on screen: the panel (energy) or
// the prompt (a saved wicket). An answer that finds neither changes nothing, except that a
// watched energy video is still paid. Also the host's answer to the interstitial after a
// wicket.
#include "AnalyticsEvents.h"
#include "GameLayer.h"
#include "GameManager.h"
#include "NativeUtils.h"
#include "NodeTags.h"
#include "engine/Action.h"
#include "engine/Log.h"

namespace {

constexpr int PROMPT_Z = 100;
constexpr int PROMPT_TAG = 100;
constexpr int PROMPT_PICTURE_Z = 1;
constexpr int PROMPT_MENU_Z = 2;
constexpr int PROMPT_LABEL_Z = 3;

constexpr float ANSWER_DELAY_SECONDS = 0.2f;
constexpr float STUMPS_BACK_SECONDS = 0.25f;
constexpr int NOT_OUT_Z = 100;

const char* const NO_VIDEO_ALERT = "No video available, Try later";

struct PromptLabel {
    const char* text;
    float size;
    float x, y;  // fractions of the visible width and height
};

const PromptLabel kPromptLabels[] = {
    {"Continue Playing?", 46, 0.5f, 0.67f},
    {"FREE", 40, 0.6f, 0.32f},
    {"OFFERS", 40, 0.4f, 0.32f},
    {"80% OFF", 22, 0.4f, 0.59f},
};

}  // namespace

void GameLayer::ShowThirdUmpirePrompt() {
    if (thirdUmpireLayer) return;
    const float w = visibleSize.width, h = visibleSize.height;
    thirdUmpireLayer = engine::Layer::create();
    thirdUmpireLayer->setPosition(0, 0);
    addChild(thirdUmpireLayer, PROMPT_Z, PROMPT_TAG);

    engine::Sprite* dim = engine::Sprite::create("black_alpha.png");
    dim->setPosition(w / 2, h / 2);
    thirdUmpireLayer->addChild(dim, PROMPT_PICTURE_Z);
    engine::Sprite* background = engine::Sprite::create("text_bg_small.png");
    background->setPosition(w / 2, h / 2);
    thirdUmpireLayer->addChild(background, PROMPT_PICTURE_Z);
    const engine::Size bg = background->getContentSize();

    for (const PromptLabel& l : kPromptLabels) {
        engine::Label* label = engine::Label::createWithTTF(
            l.text, GAME_FONT, l.size, engine::Size(bg.width, 160), engine::TextHAlignment::CENTER,
            engine::TextVAlignment::CENTER);
        label->setFitToBox(l.size * 0.6f);
        label->setPosition(l.x * w, l.y * h);
        thirdUmpireLayer->addChild(label, PROMPT_LABEL_Z);
    }

    engine::MenuItemImage* offers = engine::MenuItemImage::createWithFiles(
        "ingame_shop_btn.png", "ingame_shop_btn.png", [this](engine::Ref* s) { ShowShop(s); });
    offers->setPosition(0.4f * w, 0.47f * h);
    engine::MenuItemImage* video = engine::MenuItemImage::createWithFrames(
        "watch-vedio_1.png", "watch-vedio_1.png", [this](engine::Ref* s) { ShowVideoAd(s); });
    video->setPosition(0.6f * w, 0.47f * h);
    engine::MenuItemImage* close = engine::MenuItemImage::createWithFrames(
        "close-btn.png", "close-btn_1.png", [this](engine::Ref* s) { SkipVideoAd(s); });
    close->setPosition(w / 2 + bg.width / 2 - 40, h / 2 + bg.height / 2 - 40);
    engine::Menu* menu = engine::Menu::create({offers, video, close});
    menu->setPosition(0, 0);
    thirdUmpireLayer->addChild(menu, PROMPT_MENU_Z);
}

namespace {

// Asks the host for a video, or tells the player there is none; what is on screen stays.
// Each press asks again, so a host that never answered does not leave the button dead.
void askForVideo(GameLayer& layer, GameLayer::VideoReward reward) {
    GameManager* gm = GameManager::GetGM();
    if (!gm->_isVideoAvailable()) {
        gm->_showCustomAlert(NO_VIDEO_ALERT);
        return;
    }
    // The energy video leaves the panel as it is; the continue video holds the prompt.
    if (reward == GameLayer::VideoReward::CONTINUE && !layer.playEvent(PlayEvent::WatchVideo))
        return;
    layer.videoPending = reward;
    gm->_playIncentVideo();
}

}  // namespace

void GameLayer::ShowVideoAd(engine::Ref*) {
    askForVideo(*this, VideoReward::CONTINUE);
}

void GameLayer::ShowVideoAdEnergy(engine::Ref*) {
    NativeUtils::LogFlurryEventParamString(analytics::OUT_OF_ENERGY, analytics::PARAM_ACTION_ON_OOE,
                                           analytics::OOE_WATCH_VIDEO);
    askForVideo(*this, VideoReward::ENERGY);
}

void GameLayer::SkipVideoAd(engine::Ref*) {
    // The wicket falls once, for the prompt that offered the continue.
    if (!thirdUmpireLayer) {
        engine::log("gamelayer : no continue prompt to skip");
        return;
    }
    thirdUmpireLayer->removeFromParentAndCleanup(true);
    thirdUmpireLayer = nullptr;
    playEvent(PlayEvent::ContinueDeclined);
    WicketFallNow();
}

void GameLayer::onIncentVideoPlayed(engine::Ref*) {
    runAction(engine::Sequence::create({engine::DelayTime::create(ANSWER_DELAY_SECONDS),
                                        engine::CallFunc::create([this] { resumeAfterVid(0); })}));
}

void GameLayer::onIncentVideoClosed(engine::Ref*) {
    runAction(
        engine::Sequence::create({engine::DelayTime::create(ANSWER_DELAY_SECONDS),
                                  engine::CallFunc::create([this] { resumeAfterVidClosed(0); })}));
}

void GameLayer::resumeAfterVid(float) {
    handleVideoGratified();
}

void GameLayer::resumeAfterVidClosed(float) {
    videoPending = VideoReward::NONE;
    if (outOfEnergyShown) {
        CloseOutOfEnergy(nullptr);
    } else if (thirdUmpireLayer) {
        SkipVideoAd(nullptr);
    } else {
        engine::log("gamelayer : a video closed with nothing waiting for it");
    }
}

void GameLayer::handleVideoGratified() {
    GameManager* gm = GameManager::GetGM();
    const VideoReward asked = videoPending;
    videoPending = VideoReward::NONE;

    // Energy: the panel closes first, then the credit, then the meter.
    if (outOfEnergyShown || (asked == VideoReward::ENERGY && !thirdUmpireLayer)) {
        CloseOutOfEnergy(nullptr);
        gm->creditFuel(gm->fuelRefillPerVid);
        engine::log("gamelayer : video watched, energy %g", gm->currentFuel);
        FuelUpdate(0);
        return;
    }
    if (!thirdUmpireLayer) {
        engine::log("gamelayer : a video reward with nothing waiting for it");
        return;
    }

    // The saved wicket: the field is cleared, the stumps stand again and the play waits for a
    // tap (or the back key) to go on with its runs.
    thirdUmpireLayer->removeFromParentAndCleanup(true);
    thirdUmpireLayer = nullptr;
    removeAllBalls();
    gm->playSoundEffect("highscore.mp3");
    for (engine::Sprite* stump : {stumpFront, stumpMiddle, stumpBack})
        if (stump) stump->runAction(engine::RotateTo::create(STUMPS_BACK_SECONDS, 0));
    const float w = visibleSize.width, h = visibleSize.height;
    engine::Label* notOut =
        engine::Label::createWithTTF("NOT OUT! Tap to continue", GAME_FONT, 32, engine::Size(w, 42),
                                     engine::TextHAlignment::CENTER, engine::TextVAlignment::TOP);
    notOut->setTextColor(engine::Color4B(0, 0, 0, 255));
    notOut->setFitToBox(32 * 0.6f);
    notOut->setPosition(w / 2, 0.4f * h);
    playLayer->addChild(notOut, NOT_OUT_Z, TAP_PROMPT_TAG);
    playEvent(PlayEvent::VideoPlayed);
}

void GameLayer::onInterstitialAdClosed(engine::Ref*) {
    // The out popup held back for the advertisement opens once it has closed. An answer with
    // no advertisement asked for (a host that calls back twice, or unasked) would open it over
    // a running play with no Play_End report, or under the continue prompt: it does nothing.
    if (!playEvent(PlayEvent::InterstitialClosed)) return;
    removeAllBalls();
    showPopup(POPUP_OUT);
}
