// The splash draws nothing of its own; its one timer loads the game manager (on its first
// use) and replaces the scene with the game.
#include "SplashScreenLayer.h"

#include "GameManager.h"

engine::Scene* SplashScreenLayer::createScene() {
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(SplashScreenLayer::create());
    return scene;
}

bool SplashScreenLayer::init() {
    if (!Layer::init()) return false;
    scheduleOnce(&SplashScreenLayer::gotoMenuLayer, SPLASH_SECONDS);
    return true;
}

void SplashScreenLayer::gotoMenuLayer(float dt) {
    GameManager::GetGM()->GotoGame();
}
