// The in-play score board and its next target, read through the dump: the player's rank, the
// target chosen by the score bands from the leaderboard entries the host stored, the band
// bounds coming down as targets are found, and the reload of the entries when the host
// announces fresh data.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/MenusGame.h"

namespace {

using menutest::Game;
using menutest::json;

// Drives the score board through a running game and checks it against the JSON dump. Each table
// case turns its entries into host store commands, starts a game on them, checks the board before
// any refresh, then sets the runs and refreshes step by step. The steps of a case share one game,
// so their order matters: a band bound lowered by one step is still lowered for the next. The last
// two tests cover how long lowered bounds last and how a delayed reload swaps the entries under a
// board that is already set up.
struct Entry {
    std::string name, rank;
    int score;
};

// What the board shows; a hidden target's texts are not checked.
struct Board {
    std::string rank;
    bool targetShown = false;
    std::string name = "", targetRank = "", score = "";
};

// One refresh of the board. The runs are the innings total to set, not an amount to add, and a
// table left unset is not compared.
struct Update {
    int runs;
    Board board;
    // The band tables after the update, when the case checks them.
    std::optional<std::vector<int>> slots = std::nullopt, seqOne = std::nullopt,
                                    seqTwo = std::nullopt;
    std::optional<int> lastPanelIndex = std::nullopt;
};

struct Case {
    const char* name;
    std::vector<Entry> entries;  // the player's own entry last
    // Passed on as given, whatever the number of entries: the cases include -4 and 600.
    int filled;                  // "NEXTARRAYSIZE"
    int best;
    // Expected before the first refresh, where the rules differ a little: a score of exactly 50 is
    // not yet taken as a target, and a rank of 0 reads as "-".
    Board atStart;
    std::vector<Update> updates;
};

// Upper bounds of bands A, B and C at launch; band D lies above the last one.
const std::vector<int> kSlots = {50, 200, 300};
// Sub-bounds inside band B. The last equals the band's own bound, so a target of 195 brings both
// 200s down to 195.
const std::vector<int> kSeqOne = {75, 100, 125, 150, 175, 200};
// Sub-bounds inside band C, ending at that band's own bound of 300.
const std::vector<int> kSeqTwo = {215, 230, 245, 260, 275, 290, 300};

std::vector<std::string> storeLines(const std::vector<Entry>& entries, int filled, int best) {
    std::vector<std::string> lines = {"store int NEXTARRAYSIZE " + std::to_string(filled),
                                      "store int hs " + std::to_string(best)};
    for (size_t i = 0; i < entries.size(); ++i) {
        // An entry the host left alone reads as a blank name, rank "-" and score 0.
        if (entries[i].name.empty() && entries[i].rank == "-" && entries[i].score == 0) continue;
        // The suffix is the position in the list, so skipped entries leave gaps instead of
        // shifting later ones: a player at index 499 is still written as NAME499.
        const std::string n = std::to_string(i);
        // An empty name with a real rank or score does get here and is stored as an empty string,
        // which the Unknown User case needs.
        lines.push_back("store string NAME" + n + " " + entries[i].name);
        lines.push_back("store string RANK" + n + " " + entries[i].rank);
        lines.push_back("store int SCORE" + n + " " + std::to_string(entries[i].score));
    }
    return lines;
}

void expectBoard(const json& board, const Board& want) {
    EXPECT_EQ(board["rank"], want.rank);
    EXPECT_EQ(board["target"]["visible"], want.targetShown);
    // Rank and visibility are compared for every board; the texts only matter while a target
    // shows.
    if (!want.targetShown) return;
    EXPECT_EQ(board["target"]["name"], want.name);
    EXPECT_EQ(board["target"]["rank"], want.targetRank);
    EXPECT_EQ(board["target"]["score"], want.score);
}

std::vector<Entry> withPlayerAt(size_t index, std::vector<Entry> top, Entry player) {
    // Pads with blank entries that storeLines skips. For index 499 and two top entries, 497 blanks
    // follow and the player becomes the 500th. A list longer than the index would be cut.
    top.resize(index, Entry{"", "-", 0});
    top.push_back(player);
    return top;
}

TEST(ScoreBoard, TargetsByBand) {
    const Entry you{"You", "9", 0};
    const Board hidden{"9", false, "", "", ""};
    // In the band B case with best 120, the sub-bound in reach is 125: Meera's 140 is over it,
    // Tom's 122 is within it, so Tom is the target and 125 becomes 122 in the table.
    const std::vector<Case> cases = {
        {"no data", {}, 0, 0, {"-", false}, {{5, {"-", false}}}},
        {"no data, a negative count",
         {{"Ravi", "1", 120}, you},
         -4,
         0,
         {"-", false},
         {{5, {"-", false}}}},
        {"the player alone", {{"You", "7", 12}}, 1, 0, {"7", false}, {{3, {"7", false}}}},
        {"a rank of 0 shows as - at start",
         {{"Ravi", "1", 20}, {"You", "0", 0}},
         2,
         0,
         {"-", true, "Ravi", "1", "20"},
         {{0, {"0", true, "Ravi", "1", "20"}}}},
        {"the player already above entry 0",
         {{"Ravi", "1", 120}, {"Meera", "2", 50}, you},
         3,
         0,
         hidden,
         {{120, hidden}, {130, hidden}}},
        {"band A: strictly below 50 at start, at most 50 after",
         {{"Ravi", "1", 120}, {"Meera", "2", 50}, {"Tom", "3", 30}, you},
         4,
         40,
         {"9", true, "Tom", "3", "30"},
         {{0, {"9", true, "Meera", "2", "50"}, kSlots}}},
        {"band A's bound comes down, then band B takes over",
         {{"Ravi", "1", 120}, {"Meera", "2", 60}, {"Tom", "3", 45}, {"Anya", "4", 30}, you},
         5,
         40,
         {"9", true, "Tom", "3", "45"},
         {{0, {"9", true, "Tom", "3", "45"}, std::vector<int>{45, 200, 300}, kSeqOne},
          {45, {"9", true, "Meera", "2", "60"}, std::vector<int>{45, 200, 300}, kSeqOne}}},
        {"band A: a zero score below the bound leaves the board as it was",
         {{"Ravi", "1", 120}, {"Nil", "2", 0}, you},
         3,
         10,
         {"9", true, "Unknown User", "-", "-"},
         {{0, {"9", true, "Unknown User", "-", "-"}, kSlots}}},
        {"band B: a sub-bound comes down",
         {{"Ravi", "1", 300}, {"Meera", "2", 140}, {"Tom", "3", 122}, you},
         4,
         120,
         {"9", true, "Tom", "3", "122"},
         {{0,
           {"9", true, "Tom", "3", "122"},
           kSlots,
           std::vector<int>{75, 100, 122, 150, 175, 200}}}},
        {"band B: the last sub-bound and the band's own bound come down",
         {{"Ravi", "1", 300}, {"Meera", "2", 195}, you},
         3,
         190,
         {"9", true, "Meera", "2", "195"},
         {{0,
           {"9", true, "Meera", "2", "195"},
           std::vector<int>{50, 195, 300},
           std::vector<int>{75, 100, 125, 150, 175, 195}}}},
        {"band C: a sub-bound comes down",
         {{"Ravi", "1", 300}, {"Meera", "2", 240}, {"Tom", "3", 228}, you},
         4,
         220,
         {"9", true, "Tom", "3", "228"},
         {{0,
           {"9", true, "Tom", "3", "228"},
           kSlots,
           kSeqOne,
           std::vector<int>{215, 228, 245, 260, 275, 290, 300}}}},
        {"band D: open-ended above 300",
         {{"Ravi", "1", 900}, {"Meera", "2", 600}, {"Tom", "3", 450}, you},
         4,
         500,
         hidden,
         {{100, hidden, kSlots, kSeqOne, kSeqTwo, 1},
          {299, hidden},
          {300, {"9", true, "Tom", "3", "450"}, kSlots, kSeqOne, kSeqTwo, 21}}},
        {"names empty or only digits show as Unknown User",
         {{"12345", "1", 60}, {"", "2", 45}, you},
         3,
         10,
         {"9", true, "Unknown User", "2", "45"},
         {{0, {"9", true, "Unknown User", "2", "45"}},
          {45, {"9", true, "Unknown User", "1", "60"}}}},
        {"more entries claimed than loaded: the 500th is the player",
         withPlayerAt(499, {{"Ravi", "1", 120}, {"Meera", "2", 40}}, {"You", "42", 0}),
         600,
         0,
         {"42", true, "Meera", "2", "40"},
         {{0, {"42", true, "Meera", "2", "40"}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new game for each case, so bounds lowered by one case do not reach the next.
        Game g(storeLines(c.entries, c.filled, c.best));
        json d = g.dump();
        EXPECT_EQ(d["scoreBoard"]["runs"], "0");
        EXPECT_EQ(d["scoreBoard"]["visible"], false);
        expectBoard(d["scoreBoard"], c.atStart);
        if (!c.atStart.targetShown) {
            // expectBoard skips the texts of a hidden target, but at start its score label still
            // reads 50.
            EXPECT_EQ(d["scoreBoard"]["target"]["score"], "50");
        }
        for (const Update& u : c.updates) {
            SCOPED_TRACE("runs " + std::to_string(u.runs));
            // Set directly instead of being played for; the refresh below is what makes the board
            // take it up.
            g.layer->innings.runs = u.runs;
            g.layer->updateScorePanel();
            // The dump is a snapshot, so it has to be taken again after each refresh.
            d = g.dump();
            EXPECT_EQ(d["scoreBoard"]["runs"], std::to_string(u.runs));
            expectBoard(d["scoreBoard"], u.board);
            const json& bands = d["targetBands"];
            if (u.slots) {
                EXPECT_EQ(bands["targetSlots"], json(*u.slots));
            }
            if (u.seqOne) {
                EXPECT_EQ(bands["targetSeqOne"], json(*u.seqOne));
            }
            if (u.seqTwo) {
                EXPECT_EQ(bands["targetSeqTwo"], json(*u.seqTwo));
            }
            if (u.lastPanelIndex) {
                EXPECT_EQ(d["lastPanelIndex"], *u.lastPanelIndex);
            }
        }
    }
}

// The bounds found in one game hold in the next innings of the same run of the game, and are
// back at their launch values in the next run.
TEST(ScoreBoard, BandBoundsLastForTheRunOfTheGame) {
    const std::vector<Entry> entries = {{"Ravi", "1", 120}, {"Tom", "3", 45}, {"You", "9", 0}};
    {
        // The block ends this game before the next one starts. With best 40, Tom's 45 is the
        // target and lowers the first bound from 50 to 45.
        Game g(storeLines(entries, 3, 40));
        g.pressPlay();  // the play button refreshes the board
        EXPECT_EQ(g.dump()["targetBands"]["targetSlots"], json({45, 200, 300}));
        EXPECT_EQ(gametest::store().getBoolForKey(settings::NEXT_TARGET.name), true);
        g.frames(menutest::kSlideFrames + 1);
        g.tapField();
        g.wicketToOutPopup();
        g.settle();
        // Second innings in the same game: the refresh finds Tom's 45 again and the bound stays
        // there.
        g.pressPlay();
        EXPECT_EQ(g.dump()["targetBands"]["targetSlots"], json({45, 200, 300}));
        EXPECT_EQ(g.layer->lastPanelIndex, 1);
    }
    Game next(storeLines(entries, 3, 40));
    // Read before play is pressed. The same entries are loaded, yet the bound is 50 again, so
    // neither the earlier game nor the choice made at start has lowered it.
    EXPECT_EQ(next.dump()["targetBands"]["targetSlots"], json(kSlots));
}

TEST(ScoreBoard, FreshEntriesAreReadFiveSecondsAfterTheHostSaysSoAtMost500) {
    Game g(storeLines({{"Ravi", "1", 120}, {"You", "9", 0}}, 2, 0));
    // Claims more than the 500 entries that are kept, so NAME499 is the last to be read and
    // NAME500 has no place.
    g.run("store int NEXTARRAYSIZE 600");
    g.run("store string NAME0 Meera");
    g.run("store int SCORE0 48");
    g.run("store string NAME499 Last");
    g.run("store string NAME500 Beyond");
    g.run("host onServerCallbackRecived");
    // One frame short of the 300 that make up the five seconds; the next single frame triggers the
    // reload.
    g.frames(299);
    EXPECT_EQ(g.gm()->players[0].name, "Ravi") << "not yet";
    g.frames(1);
    EXPECT_EQ(g.gm()->players[0].name, "Meera");
    EXPECT_EQ(g.gm()->players[0].score, 48);
    EXPECT_EQ(g.gm()->players[2].rank, "-") << "a rank the host did not write";
    EXPECT_EQ(g.gm()->players[499].name, "Last");
    EXPECT_EQ(g.gm()->players.size(), 500u);
    EXPECT_FALSE(g.gm()->targetListReloading);
    EXPECT_FALSE(g.layer->isScheduled(&GameLayer::onRefreshServerCallback)) << "once";
    // The board shows the new list at its next refresh.
    EXPECT_EQ(g.dump()["scoreBoard"]["target"]["visible"], false);
    // Now Meera's 48 is within 50 and becomes the target.
    g.layer->updateScorePanel();
    json board = g.dump()["scoreBoard"];
    EXPECT_EQ(board["target"]["name"], "Meera");
    EXPECT_EQ(board["rank"], "-") << "entry 499, the player's by the count, has no rank";
}

}  // namespace
