// The leaderboard entries, reloaded when the host announces fresh data. The host writes them
// into the settings store; only the entries it says it filled are read, and never more than
// the list holds. The board shows the new entries at its next refresh.
#include "GameManager.h"
#include "SettingsKeys.h"
#include "engine/Label.h"
#include "engine/SettingsStore.h"

namespace {

// A host's text is for a label, which never shows more than its first kMaxCharacters
// characters: what lies beyond (a stored name of a megabyte, say) is let go at once instead of
// being carried through every copy of the target list. Cut at a character's first byte.
std::string forTheScreen(std::string text) {
    const size_t most = engine::Label::kMaxCharacters * 4;  // UTF-8 takes at most 4 bytes
    if (text.size() <= most) return text;
    size_t cut = most;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    text.resize(cut);
    text.shrink_to_fit();
    return text;
}

}  // namespace

PlayerData GameManager::storedEntry(int index) {
    const auto& store = engine::SettingsStore::getInstance();
    PlayerData p;
    p.name = forTheScreen(store.getStringForKey(leaderboardKey(LeaderboardField::NAME, index), ""));
    p.rank =
        forTheScreen(store.getStringForKey(leaderboardKey(LeaderboardField::RANK, index), "-"));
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
