// Placeholders for the GameLayer and GameManager operations whose subsystems are still being
// written, so that the game links and runs. Each does nothing (or the least that keeps the
// callers going). When you implement one, delete its line here.
// clang-format off
#include "GameLayer.h"
#include "GameManager.h"
#include "MyBall.h"
#include "MyContactListener.h"

// --- power-ups
void GameLayer::ShowPower() {}
bool GameLayer::CheckBallColideWithPower(MyBall*) { return false; }
void GameLayer::StartPowerEffect() {}
void GameLayer::ShowPowerText() {}
void GameLayer::HidePower() {}
void GameLayer::RemovePowerText(float) {}
void GameLayer::RemovePowerEffect() {}

// --- effects
void GameLayer::showBlastSix() {}
void GameLayer::ShowBlastClean(MyBall*) {}
void GameLayer::BlastMid(float) {}
void GameLayer::BlastOver(float) {}

// --- energy
void GameLayer::AddMenuEnergy() {}
void GameLayer::FuelUpdate(float) {}

// --- out-of-energy panel
void GameLayer::CloseOutOfEnergy(engine::Ref*) {}
void GameLayer::PurchaseEnergy(engine::Ref*) {}
void GameLayer::onInappDoneRefillEnergy(engine::Ref*) {}
// No panel yet: a play refused for energy leaves the game on its main menu.
void GameLayer::showOutOfEnergyPanel() { newGameRequested = false; currentPopup = POPUP_NONE; showPopup(POPUP_MAIN_MENU); }

// --- continue
// No continue prompt yet: the offer is declined at once and the wicket stands.
void GameLayer::ShowThirdUmpirePrompt() { SkipVideoAd(nullptr); }
void GameLayer::ShowVideoAd(engine::Ref*) {}
void GameLayer::ShowVideoAdEnergy(engine::Ref*) {}
void GameLayer::SkipVideoAd(engine::Ref*) {
    if (thirdUmpireLayer) { thirdUmpireLayer->removeFromParentAndCleanup(true); thirdUmpireLayer = nullptr; }
    WicketFallNow();
}
void GameLayer::onIncentVideoPlayed(engine::Ref*) {}
void GameLayer::onIncentVideoClosed(engine::Ref*) {}
// The out popup held back for the advertisement opens once it has closed.
void GameLayer::onInterstitialAdClosed(engine::Ref*) { removeAllBalls(); showPopup(POPUP_OUT); }
void GameLayer::resumeAfterVid(float) {}
void GameLayer::resumeAfterVidClosed(float) {}
void GameLayer::handleVideoGratified() {}

// --- achievements
void GameLayer::fillAchievementData() {}
void GameLayer::CheckAchievements(MyBall*) {}
void GameLayer::UnlockAchievement(int) {}
void GameLayer::HideAchievementPanel(float) {}
void GameLayer::RemoveAchievementPanel() {}
void GameLayer::ShowAchievement(engine::Ref*) {}
void GameLayer::HideAchievementTable() {}
void GameLayer::RemoveAchievementTable() {}
bool GameManager::GetAchiementStatus(int index) { return achievementUnlocked[index]; }
void GameManager::UnlockAchievement(int index) { achievementUnlocked[index] = true; }

// --- help
void GameLayer::removeIngameHelp() {}
// No tutorial yet: every start of play goes on as if it had been completed.
bool GameLayer::buildHelpStep(int) { return false; }

