// The leaderboard entries, reloaded when the host announces fresh data. The host writes them
// into the settings store; only the entries it says it filled are read, and never more than
// the list holds. The board shows the new entries at its next refresh.
#include <cstdio>
#include <string>

#include "GameManager.h"
#include "engine/SettingsStore.h"

namespace {

std::string indexed(const char* format, int i) {
    char key[32];
    std::snprintf(key, sizeof key, format, i);
    return key;
}

}  // namespace

void GameManager::UpdateNextTarget() {
    if (targetListReloading) return;
    targetListReloading = true;
    const auto& store = engine::SettingsStore::getInstance();
    // The count is read again on every turn: the host may still be writing.
    for (int i = 0; i < store.getIntegerForKey("NEXTARRAYSIZE", 0) && i < LEADERBOARD_SIZE &&
                    i < static_cast<int>(players.size());
         ++i) {
        PlayerData& p = players[i];
        p.name = store.getStringForKey(indexed("NAME%d", i), "");
        p.rank = store.getStringForKey(indexed("RANK%d", i), "-");
        p.image = store.getStringForKey(indexed("IMAGE%d", i), "");
        p.score = store.getIntegerForKey(indexed("SCORE%d", i), 0);
    }
    targetListReloading = false;
}
