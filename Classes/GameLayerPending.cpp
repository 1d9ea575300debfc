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

// --- continue
void GameLayer::ShowThirdUmpirePrompt() {}
void GameLayer::ShowVideoAd(engine::Ref*) {}
void GameLayer::ShowVideoAdEnergy(engine::Ref*) {}
void GameLayer::SkipVideoAd(engine::Ref*) {}
void GameLayer::onIncentVideoPlayed(engine::Ref*) {}
void GameLayer::onIncentVideoClosed(engine::Ref*) {}
void GameLayer::onInterstitialAdClosed(engine::Ref*) {}
void GameLayer::resumeAfterVid(float) {}
void GameLayer::resumeAfterVidClosed(float) {}
void GameLayer::handleVideoGratified() {}

// --- menus and popups
void GameLayer::showPopup(POPUP_SCREEN_IDS id) { currentPopup = id; gamePaused = true; }
void GameLayer::RunMenuAnimation(float) {}
void GameLayer::popupHideAnimationOver() {}
void GameLayer::AddTopMenu() {}
void GameLayer::AddBottomMenu() {}
void GameLayer::AddMenuLabels() {}

// --- score board
void GameLayer::drawScoreBoard() {}
void GameLayer::updateScorePanel() {}
void GameLayer::hideNextTarget(bool) {}
int GameLayer::updateLastPanel(int) { return -1; }
bool GameLayer::is_digits(const std::string&) { return false; }
void GameLayer::onServerCallbackRecived(engine::Ref*) {}
void GameLayer::onRefreshServerCallback(float) {}
void GameManager::UpdateNextTarget() {}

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
void GameLayer::showIngameHelp2() {}
void GameLayer::removeIngameHelp() {}

// --- play flow
void GameLayer::NewGameClicked(engine::Ref*) {}
void GameLayer::resumeGame(engine::Ref*) {}
void GameLayer::RestartGame(engine::Ref*) {}
void GameLayer::goPauseButton(engine::Ref*) {}
void GameLayer::ShowScore(engine::Ref*) {}
void GameLayer::Share(engine::Ref*) {}
void GameLayer::ShowProfile(engine::Ref*) {}
void GameLayer::ShowShop(engine::Ref*) {}
void GameLayer::openKurloChop(engine::Ref*) {}
void GameLayer::showIngameHelp() {}
// Provisional start of play, until the play flow lands: board shown, tick (re)scheduled, a
// fresh contact listener, the delivery count from 0 (the frame counter carries over).
void GameLayer::startGame() { if (scoreBoardLayer) scoreBoardLayer->setVisible(true); unschedule(&GameLayer::tick); schedule(&GameLayer::tick, 1.0f / 60.0f); delete contactListener; contactListener = new MyContactListener(&balls); world->SetContactListener(contactListener); chooseBallType = 0; }
void GameLayer::ExitClicked() {}
void GameLayer::onKeyReleased(engine::KeyCode, engine::Event*) {}
