// The leaderboard entries, reloaded when the host announces fresh data. The host writes them
// into the settings store; only the entries it says it filled are read, and never more than
// the list holds. The board shows the new entries at its next refresh.
#include "GameManager.h"
#include "LeaderboardKeys.h"
#include "engine/SettingsStore.h"

PlayerData GameManager::storedEntry(int index) {
    const auto& store = engine::SettingsStore::getInstance();
    PlayerData p;
    p.name = store.getStringForKey(leaderboardKey(LeaderboardField::NAME, index), "");
    p.rank = store.getStringForKey(leaderboardKey(LeaderboardField::RANK, index), "-");
    p.image = store.getStringForKey(leaderboardKey(LeaderboardField::IMAGE, index), "");
    p.score = store.getIntegerForKey(leaderboardKey(LeaderboardField::SCORE, index), 0);
    return p;
}

void GameManager::UpdateNextTarget() {
    if (targetListReloading) return;
    targetListReloading = true;
    const auto& store = engine::SettingsStore::getInstance();
    // The count is read again on every turn: the host may still be writing.
    for (int i = 0; i < store.getIntegerForKey(LEADERBOARD_COUNT_KEY, 0) && i < LEADERBOARD_SIZE &&
                    i < static_cast<int>(players.size());
         ++i) {
        players[i] = storedEntry(i);
    }
    targetListReloading = false;
}
