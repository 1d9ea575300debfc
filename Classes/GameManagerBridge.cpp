// The GameManager's wrappers of the activity's services: they only forward their arguments.
#include "GameManager.h"
#include "NativeUtils.h"

void GameManager::_doPurchase(int productIndex) {
    doPurchase(productIndex);
}

bool GameManager::_isVideoAvailable() {
    return isVideoAvailable();
}

void GameManager::_playIncentVideo() {
    playIncentVideo();
}

void GameManager::_showCustomAlert(const char* message) {
    showMyCustomDialogue(message);
}

bool GameManager::_isInterstitialAdAvailable() {
    return isInterstitialAdAvailable();
}
