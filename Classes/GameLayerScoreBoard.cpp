// The in-play score board: the innings runs and the player's rank, and a next target taken
// from the leaderboard entries the host leaves in the settings store. Entries 0 .. N-2 are the
// candidates, best first; entry N-1 is the player. The target is the first candidate within a
// score band just above the player, and the band bounds only come down as targets are found.
#include <algorithm>
#include <array>
#include <cstdio>

#include "GameLayer.h"
#include "GameManager.h"
#include "SettingsKeys.h"

namespace {

constexpr float LABEL_SIZE = 26;
constexpr float NAME_SIZE = 20;
constexpr float LABEL_HEIGHT = 26;
constexpr float RANK_WIDTH = 100;
// The target's rank stands in the target half's first cell, whose visible part starts where
// the player's half ends (40 points left of the rank's centre): its box keeps clear of that
// edge by 6 points on each side, so that two long ranks never run into one number.
constexpr float TARGET_RANK_WIDTH = 68;
constexpr float SCORE_WIDTH = 200;
// The target's name ends 5 points inside the target half's right edge.
constexpr float NAME_WIDTH = 170;
// A text wider than its box is drawn smaller, down to this share of its size, then cut.
constexpr float SMALLEST_TEXT_SCALE = 0.6f;
const char* const UNKNOWN_USER = "Unknown User";

// Every value of the board fits its own field: smaller down to a floor, then cut.
engine::Label* boardLabel(const std::string& text, float size, float width) {
    engine::Label* label =
        engine::Label::createWithTTF(text, GAME_FONT, size, engine::Size(width, LABEL_HEIGHT),
                                     engine::TextHAlignment::CENTER, engine::TextVAlignment::TOP);
    label->setFitToBox(size * SMALLEST_TEXT_SCALE);
    return label;
}

std::string decimal(int v) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", v);
    return text;
}

const std::vector<PlayerData>& entries() {
    return GameManager::GetGM()->players;
}

// Band B or C: the first sub-bound above both the runs and the best, else the last one. With
// `lower`, a target found lowers the sub-bound it was found under (and the band's own bound
// when that was the last one); the first bound of a band is never lowered.
int seekInBand(int* seq, int count, int& bandBound, int runs, int best, int candidates,
               bool strictly, bool lower) {
    int k = count - 1;
    for (int j = 0; j < count - 1; ++j) {
        if (runs < seq[j] && best < seq[j]) {
            k = j;
            break;
        }
    }
    for (int i = 0; i < candidates; ++i) {
        const int score = entries()[i].score;
        if (strictly ? score >= seq[k] : score > seq[k]) continue;
        if (lower) {
            if (k != 0 && seq[k - 1] < score && score < seq[k]) seq[k] = score;
            if (k == count - 1 && score < bandBound) bandBound = score;
        }
        return i;
    }
    return -1;
}

// The target's rank, score and name on the board; an empty name, or one of digits only, is
// no name to show.
void showTarget(GameLayer& layer, const PlayerData& target) {
    layer.targetRankLabel->setString(target.rank);
    layer.targetScoreLabel->setString(decimal(target.score));
    layer.targetNameLabel->setString(layer.is_digits(target.name) ? UNKNOWN_USER : target.name);
}

}  // namespace

int GameLayer::filledEntries() {
    // The host's count may exceed the entries loaded, or be negative.
    const int n = GameManager::GetGM()->getGameDataInt(LEADERBOARD_COUNT_KEY);
    const int loaded = static_cast<int>(entries().size());
    return std::clamp(n, 0, loaded);
}

bool GameLayer::is_digits(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

void GameLayer::hideNextTarget(bool show) {
    for (engine::Node* node :
         {static_cast<engine::Node*>(targetRankTitle), static_cast<engine::Node*>(targetRankLabel),
          static_cast<engine::Node*>(targetScoreLabel), static_cast<engine::Node*>(targetNameLabel),
          static_cast<engine::Node*>(targetPanelSprite)}) {
        if (node) node->setVisible(show);
    }
}

int GameLayer::updateLastPanel(int n) {
    if (n <= 0) return -1;
    const long long runs = innings.runs;
    const long long best = GameManager::GetGM()->bestScore;
    // The bound grows by 100 (the step by 10) until both the runs and the best are below it;
    // the steps are taken at once, and the grown step holds for the rest of the innings.
    const long long bound = 10LL * lastPanelIndex + 300;
    const long long above = std::max(runs, best);
    if (above >= bound) {
        const long long steps = (above - bound) / 100 + 1;
        lastPanelIndex += static_cast<int>(10 * steps);
    }
    const long long grown = 10LL * lastPanelIndex + 300;
    for (int i = 0; i < n; ++i)
        if (entries()[i].score <= grown) return i;
    return -1;
}

void GameLayer::drawScoreBoard() {
    const int runs = innings.runs;
    const int best = GameManager::GetGM()->bestScore;
    const int filled = filledEntries();
    const int candidates = filled - 1;

    // The first target, by the bands at their launch values (left as they are): a candidate
    // counts only strictly below its bound.
    int target = -1;
    std::array<int, 3> slots = GameManager::LAUNCH_TARGET_SLOTS;
    std::array<int, 6> seqOne = GameManager::LAUNCH_TARGET_SEQ_ONE;
    std::array<int, 7> seqTwo = GameManager::LAUNCH_TARGET_SEQ_TWO;
    if (runs < slots[0] && best < slots[0]) {
        for (int i = 0; i < candidates && target < 0; ++i)
            if (entries()[i].score < slots[0]) target = i;
    } else if (runs < slots[1] && best < slots[1]) {
        target = seekInBand(seqOne.data(), 6, slots[1], runs, best, candidates, true, false);
    } else if (runs <= 300 && best <= 300) {
        target = seekInBand(seqTwo.data(), 7, slots[2], runs, best, candidates, true, false);
    } else if (runs > 300 && best > 300) {
        target = updateLastPanel(candidates);
    }

    const float w = visibleSize.width, h = visibleSize.height;
    const float x = 0.6f * w;
    playerPanelSprite = engine::Sprite::create("scoreboard_leaderboard_1.png");
    const float y = h - playerPanelSprite->getContentSize().height / 2;

    scoreBoardLayer = engine::Layer::create();
    playLayer->addChild(scoreBoardLayer, 1);

    playerPanelSprite->setPosition(x - 150, y);
    scoreBoardLayer->addChild(playerPanelSprite);

    engine::Label* runsTitle = boardLabel("Your Runs", LABEL_SIZE, 200);
    runsTitle->setPosition(x - 230, y + 10);
    scoreBoardLayer->addChild(runsTitle);
    engine::Label* rankTitle = boardLabel("Rank", LABEL_SIZE, 100);
    rankTitle->setPosition(x - 50, y + 10);
    scoreBoardLayer->addChild(rankTitle);

    std::string rank = "-";
    if (filled > 0 && entries()[filled - 1].rank != "0") rank = entries()[filled - 1].rank;
    playerRankLabel = boardLabel("", LABEL_SIZE, RANK_WIDTH);
    playerRankLabel->setEllipsis(true);
    playerRankLabel->setString(rank);
    playerRankLabel->setPosition(x - 50, y - 20);
    scoreBoardLayer->addChild(playerRankLabel);

    currentRunsLabel = boardLabel(decimal(runs), LABEL_SIZE, 200);
    currentRunsLabel->setPosition(x - 230, y - 20);
    scoreBoardLayer->addChild(currentRunsLabel);

    targetPanelSprite = engine::Sprite::create("scoreboard_leaderboard_2.png");
    targetPanelSprite->setPosition(x + 140, h - targetPanelSprite->getContentSize().height / 2);
    scoreBoardLayer->addChild(targetPanelSprite, -1);

    targetRankTitle = boardLabel("Rank", LABEL_SIZE, 100);
    targetRankTitle->setPosition(x + 50, y + 10);
    scoreBoardLayer->addChild(targetRankTitle);

    // The name is the host's: cut to its box.
    targetNameLabel = boardLabel("", NAME_SIZE, NAME_WIDTH);
    targetNameLabel->setEllipsis(true);
    targetNameLabel->setPosition(x + 240, y + 10);
    scoreBoardLayer->addChild(targetNameLabel);
    targetRankLabel = boardLabel("", LABEL_SIZE, TARGET_RANK_WIDTH);
    targetRankLabel->setEllipsis(true);
    targetRankLabel->setPosition(x + 50, y - 20);
    scoreBoardLayer->addChild(targetRankLabel);
    targetScoreLabel = boardLabel("", LABEL_SIZE, SCORE_WIDTH);
    targetScoreLabel->setEllipsis(true);
    targetScoreLabel->setPosition(x + 220, y - 20);
    scoreBoardLayer->addChild(targetScoreLabel);

    if (target < 0) {
        targetNameLabel->setString(UNKNOWN_USER);
        targetRankLabel->setString("-");
        targetScoreLabel->setString("50");
        hideNextTarget(false);
    } else if (entries()[target].score == 0) {
        targetNameLabel->setString(UNKNOWN_USER);
        targetRankLabel->setString("-");
        targetScoreLabel->setString("-");
    } else {
        showTarget(*this, entries()[target]);
    }
}

void GameLayer::updateScorePanel() {
    GameManager* gm = GameManager::GetGM();
    const int runs = innings.runs;
    const int best = gm->bestScore;
    const int player = filledEntries() - 1;

    hideNextTarget(true);
    if (currentRunsLabel) currentRunsLabel->setString(decimal(runs));
    if (player == 0) hideNextTarget(false);
    if (playerRankLabel) {
        std::string rank = "-";
        if (player >= 0 && !entries()[player].rank.empty()) rank = entries()[player].rank;
        playerRankLabel->setString(rank);
    }
    // Nobody in the list is ahead of the player.
    if (player < 0 || runs >= entries()[0].score) {
        hideNextTarget(false);
        return;
    }

    int* slots = gm->targetSlots.data();
    int target = -1;
    if (runs < slots[0] && best < slots[0]) {
        for (int i = 0; i < player; ++i) {
            const int score = entries()[i].score;
            if (score > slots[0]) continue;
            if (score < slots[0]) {
                // A zero score below the bound leaves the board as it was.
                if (score == 0) return;
                gm->setGameDataBOOL(settings::NEXT_TARGET.name, true);
                slots[0] = score;
            }
            target = i;
            break;
        }
    } else if (runs < slots[1] && best < slots[1]) {
        target = seekInBand(gm->targetSeqOne.data(), 6, slots[1], runs, best, player, false, true);
    } else if (runs < slots[2] && best < slots[2]) {
        target = seekInBand(gm->targetSeqTwo.data(), 7, slots[2], runs, best, player, false, true);
    } else if (runs >= slots[2] && best >= slots[2]) {
        target = updateLastPanel(player);
    }
    // Otherwise one of the runs and the best is below band C's bound and the other is not:
    // no target.

    if (target < 0) {
        hideNextTarget(false);
        return;
    }
    if (targetRankLabel) showTarget(*this, entries()[target]);
}

void GameLayer::onServerCallbackRecived(engine::Ref*) {
    // The host has stored fresh entries; they are read a little later.
    schedule(&GameLayer::onRefreshServerCallback, 5.0f);
}

void GameLayer::onRefreshServerCallback(float) {
    unschedule(&GameLayer::onRefreshServerCallback);
    GameManager::GetGM()->UpdateNextTarget();
}
