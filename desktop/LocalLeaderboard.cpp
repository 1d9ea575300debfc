// The board's other players stand for a server's answer; the player's best is kept under a key
// of the host's own, apart from the game's best score, as a server keeps its own record.
#include "desktop/LocalLeaderboard.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <iterator>

#include "SettingsKeys.h"
#include "engine/SettingsStore.h"

namespace host {

namespace {

struct Entry {
    std::string name;
    int score;
    bool player;
};

// The other players of the local board, as a phone's host would receive them from its server.
const Entry OPPONENTS[] = {
    {"Ravi", 640, false}, {"Meera", 480, false}, {"Tom", 355, false}, {"Anya", 290, false},
    {"Kofi", 240, false}, {"Lena", 190, false},  {"Sam", 150, false}, {"Iqbal", 120, false},
    {"Zoe", 90, false},   {"Marco", 65, false},  {"Hana", 45, false}, {"Dev", 30, false},
    {"Priya", 18, false}, {"Ole", 8, false},
};

}  // namespace

void submitLocalScore(long long score) {
    engine::SettingsStore& store = engine::SettingsStore::getInstance();
    if (score >
        store.getIntegerForKey(settings::HOST_LOCAL_BEST.name, settings::HOST_LOCAL_BEST.fallback))
        store.setIntegerForKey(settings::HOST_LOCAL_BEST.name,
                               int(std::min<long long>(score, 1 << 30)));
    writeLeaderboard();
}

// The other players by descending score, then the player's own entry last, with the player's
// rank among everyone. The sixty-odd keys go to the file in one write, as a phone's host
// stores a server answer at once.
void writeLeaderboard() {
    engine::SettingsStore& store = engine::SettingsStore::getInstance();
    store.beginBatch();
    const int best =
        store.getIntegerForKey(settings::HOST_LOCAL_BEST.name, settings::HOST_LOCAL_BEST.fallback);
    std::vector<Entry> all(std::begin(OPPONENTS), std::end(OPPONENTS));
    all.push_back({"You", best, true});
    std::stable_sort(all.begin(), all.end(),
                     [](const Entry& a, const Entry& b) { return a.score > b.score; });
    auto writeEntry = [&store](int index, const std::string& name, const std::string& rank,
                               int score) {
        store.setStringForKey(leaderboardKey(LeaderboardField::NAME, index), name);
        store.setStringForKey(leaderboardKey(LeaderboardField::RANK, index), rank);
        store.setStringForKey(leaderboardKey(LeaderboardField::IMAGE, index), "");
        store.setIntegerForKey(leaderboardKey(LeaderboardField::SCORE, index), score);
    };
    int index = 0;
    int playerRank = 0;
    for (size_t i = 0; i < all.size(); ++i) {
        if (all[i].player) {
            playerRank = int(i) + 1;
            continue;
        }
        writeEntry(index++, all[i].name, std::to_string(i + 1), all[i].score);
    }
    writeEntry(index, "You", best > 0 ? std::to_string(playerRank) : "-", best);
    store.setIntegerForKey(LEADERBOARD_COUNT_KEY, index + 1);
    store.endBatch();
}

std::vector<BoardRow> leaderboardRows() {
    engine::SettingsStore& store = engine::SettingsStore::getInstance();
    const int n = std::clamp(store.getIntegerForKey(LEADERBOARD_COUNT_KEY, 0), 0, 100);
    struct Ranked {
        long rank;
        BoardRow row;
    };
    std::vector<Ranked> all;
    for (int i = 0; i < n; ++i) {
        const std::string rank = store.getStringForKey(leaderboardKey(LeaderboardField::RANK, i));
        char* end = nullptr;
        const long number = std::strtol(rank.c_str(), &end, 10);
        const bool ranked = !rank.empty() && end && *end == '\0' && number > 0;
        const std::string name = store.getStringForKey(leaderboardKey(LeaderboardField::NAME, i));
        const int score = store.getIntegerForKey(leaderboardKey(LeaderboardField::SCORE, i), 0);
        const bool player = i == n - 1;  // the host writes the player's entry last
        all.push_back(
            {ranked ? number : LONG_MAX,
             {ranked ? std::to_string(number) + "." : "-", name, std::to_string(score), player}});
    }
    std::stable_sort(all.begin(), all.end(),
                     [](const Ranked& a, const Ranked& b) { return a.rank < b.rank; });
    std::vector<BoardRow> rows;
    for (size_t i = 0; i < all.size() && rows.size() < 5; ++i) rows.push_back(all[i].row);
    const bool playerShown =
        std::any_of(rows.begin(), rows.end(), [](const BoardRow& r) { return r.player; });
    for (const Ranked& r : all)
        if (r.row.player && !playerShown) rows.push_back(r.row);
    return rows;
}

int localBest() {
    return engine::SettingsStore::getInstance().getIntegerForKey(
        settings::HOST_LOCAL_BEST.name, settings::HOST_LOCAL_BEST.fallback);
}

std::string localRank() {
    engine::SettingsStore& store = engine::SettingsStore::getInstance();
    const int n = store.getIntegerForKey(LEADERBOARD_COUNT_KEY, 0);
    std::string rank =
        n > 0 ? store.getStringForKey(leaderboardKey(LeaderboardField::RANK, n - 1)) : "";
    if (rank.empty() || localBest() <= 0) rank = "-";
    return rank;
}

}  // namespace host
