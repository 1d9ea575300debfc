// The three popups (main menu, pause, out) over the frozen field. They share one set of menu
// layers, built by the first popup and slid in again for every later one; the popup id only
// decides the buttons shown, the menu score board and what closing the popup does. Only one
// popup is open at a time: a second showPopup while one is up changes nothing.
#include "GameLayer.h"
#include "GameManager.h"
#include "NativeUtils.h"
#include "NodeTags.h"
#include "engine/Action.h"
#include "engine/Log.h"

namespace {

constexpr int TOP_MENU_Z = 100;
constexpr int LOGO_Z = 1;
constexpr int BOTTOM_MENU_Z = 101;
constexpr int MENU_LABELS_Z = 101;
constexpr int PAUSE_MENU_Z = 102;

// Puts the layer at its slide-in start, shows it and moves it to where it rests.
void slideIn(engine::Node* layer, engine::Vec2 from, engine::Vec2 to) {
    if (!layer) return;
    layer->setPosition(from);
    layer->setVisible(true);
    layer->runAction(engine::MoveTo::create(GameLayer::SLIDE_SECONDS, to));
}

// The words and figures of the menu's board: each fits the board's cell, smaller down to a
// floor (a best score of six digits), then cut.
constexpr float BOARD_CELL_WIDTH = 140;
constexpr float SMALLEST_TEXT_SCALE = 0.6f;

engine::Label* menuLabel(const std::string& text, float size, float x, float y) {
    engine::Label* label = engine::Label::createWithTTF(
        text, GAME_FONT, size, engine::Size(BOARD_CELL_WIDTH, 0), engine::TextHAlignment::CENTER);
    label->setFitToBox(size * SMALLEST_TEXT_SCALE);
    label->setPosition(x, y);
    return label;
}

}  // namespace

void GameLayer::showPopup(POPUP_SCREEN_IDS id) {
    if (currentPopup != id) return;
    removeOverlayNodes();

    const float w = visibleSize.width, h = visibleSize.height;
    if (!topMenuLayer) {
        topMenuLayer = engine::Layer::create();
        playLayer->addChild(topMenuLayer, TOP_MENU_Z);
        logoLayer = engine::Layer::create();
        playLayer->addChild(logoLayer, LOGO_Z);

        engine::Sprite* logo = engine::Sprite::createWithSpriteFrameName("ZP_-logo.png");
        logo->setPosition(0, h / 2 - 180);
        logo->setScale(0.9f);
        logoLayer->addChild(logo, 1);
        // Both coordinates of the art are fractions of the height.
        engine::Sprite* art = engine::Sprite::create("zp_mainmenu.png");
        art->setPosition(-0.55f * h, 0.5f * h - h / 1.53f);
        logoLayer->addChild(art, 1);

        AddMenuEnergy();
        AddTopMenu();
        AddBottomMenu();
        AddSoundMusicButtons();
        AddMenuLabels();

        // The host's push notification may carry a reward; it is offered once per start.
        GameManager* gm = GameManager::GetGM();
        if (gm->readSetting(settings::PUSH_NOTIFICATION) && gm->readSetting(settings::REWARD_ON)) {
            NativeUtils::openReward(10);
            gm->setGameDataBOOL(settings::PUSH_NOTIFICATION.name, false);
        }

        AddPauseButton();
    }

    ShowHidePlayer(false);
    ShowHideIndicator(false);
    HidePower();
    pauseButton->setVisible(false);

    if (id == POPUP_PAUSE || id == POPUP_OUT) {
        const int runs = innings.runs;
        runsLabel->setString(GameManager::GetGM()->intToString(runs));
        // A pause counts like an out: more runs than the best are the new best at once.
        GameManager* gm = GameManager::GetGM();
        if (gm->bestScore < runs) {
            gm->bestScore = runs;
            gm->lastBestRuns = runs;
            gm->saveGameData();
            bestScoreLabel->setString(gm->intToString(runs));
        }
    }

    if (id == POPUP_OUT) {
        interstitialDue = true;
        slideIn(menuLabelsLayer, engine::Vec2(3 * w / 2, h / 2), engine::Vec2(w / 2, h / 2));
        if (scoreBoardLayer) scoreBoardLayer->setVisible(false);
    }

    RunMenuAnimation(0);
}

void GameLayer::RunMenuAnimation(float) {
    if (currentPopup == POPUP_OUT) {
        // The runs stay on the menu score board; the innings record starts afresh.
        if (innings.runs > 0) NativeUtils::submitScore(LEADERBOARD_ID, innings.runs);
        resetCurrentInningsData();
    }

    const float w = visibleSize.width, h = visibleSize.height;
    const engine::Vec2 centre(w / 2, h / 2);
    slideIn(topMenuLayer, engine::Vec2(w / 2, 3 * h / 2), centre);
    slideIn(logoLayer, engine::Vec2(-w / 2, h / 2), centre);
    slideIn(bottomMenuLayer, engine::Vec2(w / 2, -h / 2), centre);
    slideIn(energyLayer, engine::Vec2(w, h), engine::Vec2(0, 0));
    // The out popup has already sent the menu score board on its way.
    if (currentPopup != POPUP_OUT) slideIn(menuLabelsLayer, engine::Vec2(3 * w / 2, h / 2), centre);

    if (scoreBoardLayer) scoreBoardLayer->setVisible(false);

    const bool paused = currentPopup == POPUP_PAUSE;
    playButton->setVisible(!paused);
    resumeButton->setVisible(paused);
    restartButton->setVisible(paused);
}

void GameLayer::popupHideAnimationOver(POPUP_SCREEN_IDS closing) {
    resetStumps();
    if (closing == POPUP_OUT) {
        // The new innings is set up on the next frame; until then the game stays paused.
        resetCurrentInningsData();
        stumpBack->runAction(engine::Sequence::create(
            {engine::DelayTime::create(0), engine::CallFunc::create([this] { doreset(); })}));
    }
    pauseButton->setVisible(true);
}

void GameLayer::removeOverlayNodes() {
    for (int tag = FIRST_OVERLAY_TAG; tag <= LAST_OVERLAY_TAG; ++tag)
        playLayer->removeChildByTag(tag, true);
}

void GameLayer::AddTopMenu() {
    std::vector<engine::MenuItemImage*> items;
    // The host turns its character shop on; the choice holds until the next start.
    if (GameManager::GetGM()->readSetting(settings::SHOP)) {
        engine::log("ZPSHOP");
        shopButton = engine::MenuItemImage::createWithFiles(
            "zp_shop_btn.png", "zp_shop_btn.png", [this](engine::Ref* s) { openKurloChop(s); });
        shopButton->setPosition(450, 150);
        shopButton->runAction(engine::RepeatForever::create(engine::Sequence::create(
            {engine::ScaleTo::create(0.8f, 1.05f), engine::ScaleTo::create(0.8f, 0.95f)})));
        items.push_back(shopButton);
    } else {
        engine::log("no ZPSHOP");
    }

    playButton = engine::MenuItemImage::createWithFrames(
        "play.png", "play1.png", [this](engine::Ref* s) { NewGameClicked(s); });
    playButton->setPosition(0, -100);
    resumeButton = engine::MenuItemImage::createWithFrames(
        "play.png", "play1.png", [this](engine::Ref* s) { resumeGame(s); });
    resumeButton->setPosition(-85, -100);
    resumeButton->setVisible(false);
    restartButton = engine::MenuItemImage::createWithFrames(
        "restart.png", "restart1.png", [this](engine::Ref* s) { RestartGame(s); });
    restartButton->setPosition(85, -100);
    restartButton->setVisible(false);
    items.push_back(playButton);
    items.push_back(resumeButton);
    items.push_back(restartButton);

    topMenu = engine::Menu::createWithArray(items);
    topMenu->setPosition(0, 0);
    topMenuLayer->addChild(topMenu);
}

void GameLayer::AddBottomMenu() {
    bottomMenuLayer = engine::Layer::create();
    playLayer->addChild(bottomMenuLayer, BOTTOM_MENU_Z);

    auto frames = [this](const char* normal, const char* pressed,
                         void (GameLayer::*press)(engine::Ref*)) {
        return engine::MenuItemImage::createWithFrames(
            normal, pressed, [this, press](engine::Ref* s) { (this->*press)(s); });
    };
    bottomShopButton = makeBottomShopButton();
    engine::Menu* menu = engine::Menu::create({
        frames("highscores.png", "highscores1.png", &GameLayer::ShowScore),
        frames("share.png", "share1.png", &GameLayer::Share),
        frames("profile.png", "profile.png", &GameLayer::ShowProfile),
        frames("achievement.png", "achievement1.png", &GameLayer::ShowAchievement),
        bottomShopButton,
    });
    menu->setPosition(0, -visibleSize.height / 2.8f);
    menu->alignItemsHorizontallyWithPadding(5);
    bottomMenuLayer->addChild(menu);
}

engine::MenuItemImage* GameLayer::makeBottomShopButton() {
    return engine::MenuItemImage::createWithFiles("mainmenu_shop_btn.png", "mainmenu_shop_btn.png",
                                                  [this](engine::Ref* s) { ShowShop(s); });
}

void GameLayer::AddMenuLabels() {
    const float w = visibleSize.width, h = visibleSize.height;
    menuLabelsLayer = engine::Layer::create();
    playLayer->addChild(menuLabelsLayer, MENU_LABELS_Z);
    menuLabelsLayer->setVisible(true);

    engine::Sprite* board = engine::Sprite::createWithSpriteFrameName("score-bar-board.png");
    board->setPosition(w / 2 - 100, -200);
    menuLabelsLayer->addChild(board);
    engine::Sprite* dog = engine::Sprite::createWithSpriteFrameName("bg-dog.png");
    dog->setPosition(0.48f * h, h / 2 - h / 1.15f);
    dog->setScale(0.8f);
    menuLabelsLayer->addChild(dog, 1);

    GameManager* gm = GameManager::GetGM();
    menuLabelsLayer->addChild(menuLabel("BEST", 24, w / 2 - 90, -140));
    bestScoreLabel = menuLabel(gm->intToString(gm->bestScore), 34, w / 2 - 90, -180);
    menuLabelsLayer->addChild(bestScoreLabel);
    menuLabelsLayer->addChild(menuLabel("RUNS", 24, w / 2 - 90, -230));
    runsLabel = menuLabel(gm->intToString(innings.runs), 34, w / 2 - 90, -260);
    menuLabelsLayer->addChild(runsLabel);
}

void GameLayer::AddPauseButton() {
    pauseButton = engine::MenuItemImage::createWithFrames(
        "pause.png", "pause1.png", [this](engine::Ref* s) { goPauseButton(s); });
    pauseButton->setPosition(240, visibleSize.height - 40);
    engine::Menu* menu = engine::Menu::create({pauseButton});
    menu->setPosition(0, 0);
    playLayer->addChild(menu, PAUSE_MENU_Z);
}
