// The sound and music buttons in the top left corner. Each press flips its switch and
// stores it at once; the click is heard only when sound was on before the press. The
// pressed picture is always the "on" one.
#include "GameLayer.h"
#include "GameManager.h"
#include "NodeTags.h"

// Builds two toggle items that show the manager's current switches and hangs them on the play
// layer, unless the achievement table is up. Presses come back through the two handlers, which
// flip the manager's flag, swap the picture through the item pointers kept here, and write the new
// value to the settings.
void GameLayer::AddSoundMusicButtons() {
    if (achievementTableShown) return;
    GameManager* gm = GameManager::GetGM();

    soundButton = engine::MenuItemImage::createWithFrames(
        "soundon.png", "soundon.png", [this](engine::Ref* s) { Sound_on_off_fun(s); });
    musicButton = engine::MenuItemImage::createWithFrames(
        "musicon.png", "musicon.png", [this](engine::Ref* s) { Music_on_off_fun(s); });
    // Both items are created with the "on" picture, so the normal frame is replaced here to match
    // a switch that is already off.
    soundButton->setNormalSpriteFrame(std::string(gm->soundOn ? "soundon" : "soundoff") +
                                      buttonFrameSuffix);
    musicButton->setNormalSpriteFrame(std::string(gm->musicOn ? "musicon" : "musicoff") +
                                      buttonFrameSuffix);

    const float h = visibleSize.height;
    soundButton->setPosition(90, h - 40);
    musicButton->setPosition(165, h - 40);
    engine::Menu* menu = engine::Menu::create({soundButton, musicButton});
    menu->setPosition(0, 0);
    playLayer->addChild(menu, 102);
}

void GameLayer::Sound_on_off_fun(engine::Ref* sender) {
    GameManager* gm = GameManager::GetGM();
    gm->playSoundEffect("btn_click.mp3");
    if (gm->soundOn) {
        gm->soundOn = false;
        soundButton->setNormalSpriteFrame("soundoff.png");
    } else {
        gm->soundOn = true;
        soundButton->setNormalSpriteFrame("soundon.png");
    }
    // Written after the branch, so either way the flipped value is stored: a press while on stores
    // false.
    gm->setGameDataBOOL(settings::SOUND_ON.name, gm->soundOn);
}

void GameLayer::Music_on_off_fun(engine::Ref* sender) {
    GameManager* gm = GameManager::GetGM();
    gm->playSoundEffect("btn_click.mp3");
    if (gm->musicOn) {
        gm->musicOn = false;
        gm->stopMusic();
        musicButton->setNormalSpriteFrame("musicoff.png");
    } else {
        gm->musicOn = true;
        // The side-step menu stands for a running play: if it is absent or hidden, the menu track
        // is chosen.
        engine::Node* sideStep = playLayer->getChildByTag(SIDE_STEP_MENU_TAG);
        const bool inPlay = sideStep && sideStep->isVisible();
        gm->playMusic(inPlay ? "ingame sound.ogg" : "menu_music.ogg");
        musicButton->setNormalSpriteFrame("musicon.png");
    }
    gm->setGameDataBOOL(settings::MUSIC_ON.name, gm->musicOn);
}
