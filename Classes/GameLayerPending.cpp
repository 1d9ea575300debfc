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

