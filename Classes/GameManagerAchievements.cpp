// The fifteen achievement flags: loaded at start from "Achievements_<index>", only ever turned
// on, and each unlock written through to storage at once. Indices outside the table are
// nobody's achievement: they read as locked and unlock nothing.

#include "GameManager.h"

namespace {

bool inTable(int index) {
    return index >= 0 && index < GameManager::ACHIEVEMENT_COUNT;
}

}  // namespace

bool GameManager::GetAchiementStatus(int index) {
    return inTable(index) && achievementUnlocked[index];
}

void GameManager::UnlockAchievement(int index) {
    if (!inTable(index)) return;
    achievementUnlocked[index] = true;
    setGameDataBOOL(settings::achievementKey(index).c_str(), true);
}
