// Names and ranks from the host on the score board: whatever the host stored (a long name, a
// megabyte without spaces, a six-digit rank, another script, bytes that are not UTF-8), each
// label keeps to its one line in its box, and the dump stays valid JSON.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>

#include "support/GameLadder.h"
#include "support/MenusGame.h"

namespace {

using menutest::Game;
using menutest::json;

struct TextCase {
    const char* name;
    std::string stored;     // the target's name as the host stored it
    std::string rank;       // the target's rank
    std::string shownName;  // "": only checked to fit
    std::string shownRank;  // "": only checked to fit
};

// The width a label takes on the screen, and its box there.
float shownWidth(engine::Label* label) {
    return label->getTextSize().width * label->getScale();
}
float boxWidth(engine::Label* label) {
    return label->getDimensions().width * label->getScale();
}

void expectFits(engine::Label* label, const char* what) {
    SCOPED_TRACE(what);
    EXPECT_EQ(label->getLines().size(), 1u);
    EXPECT_LE(shownWidth(label), boxWidth(label) + 0.5f);
}

// Named in test output by its name, not its bytes.
void PrintTo(const TextCase& c, std::ostream* os) {
    *os << c.name;
}

class ScoreBoardText : public testing::TestWithParam<TextCase> {};

TEST_P(ScoreBoardText, FitsItsBoxAndDumpsAsJson) {
    const TextCase& c = GetParam();
    Game g({"store int NEXTARRAYSIZE 2", "store int hs 0", "store string NAME0 " + c.stored,
            "store string RANK0 " + c.rank, "store int SCORE0 20", "store string NAME1 You",
            "store string RANK1 " + c.rank, "store int SCORE1 0"});
    ASSERT_NE(g.layer, nullptr);
    expectFits(g.layer->targetNameLabel, "target name");
    expectFits(g.layer->targetRankLabel, "target rank");
    expectFits(g.layer->playerRankLabel, "player rank");
    // The game keeps no more of a stored name than a label can show: its head, cut between
    // characters.
    const std::string& held = g.layer->targetNameLabel->getString();
    EXPECT_LE(held.size(), 4 * engine::Label::kMaxCharacters);
    EXPECT_EQ(c.stored.compare(0, held.size(), held), 0);
    EXPECT_EQ(held.size(), std::min(c.stored.size(), 4 * engine::Label::kMaxCharacters));

    const json board = g.dump()["scoreBoard"];
    EXPECT_EQ(board["target"]["visible"], true);
    if (!c.shownName.empty()) {
        EXPECT_EQ(board["target"]["name"], c.shownName);
    }
    if (!c.shownRank.empty()) {
        EXPECT_EQ(board["target"]["rank"], c.shownRank);
        EXPECT_EQ(board["rank"], c.shownRank);
        // A rank is read whole: smaller rather than cut.
        EXPECT_EQ(g.layer->targetRankLabel->getLines()[0], c.shownRank);
    }
    // The whole state prints as JSON without a byte left to chance.
    std::string printed;
    ASSERT_NO_THROW(printed = g.dump().dump());
    EXPECT_TRUE(json::accept(printed));
}

INSTANTIATE_TEST_SUITE_P(
    Game, ScoreBoardText,
    testing::Values(TextCase{"long_name",
                             "Bartholomew Fitzwilliam Montgomery the Third of Little Snoring", "12",
                             "", "12"},
                    TextCase{"megabyte_without_spaces", std::string(1 << 20, 'M'), "3", "", "3"},
                    TextCase{"six_digit_rank", "Meera", "123456", "Meera", "123456"},
                    TextCase{"other_script", "\xE5\xB1\xB1\xE7\x94\xB0\xE5\xA4\xAA\xE9\x83\x8E",
                             "7", "\xE5\xB1\xB1\xE7\x94\xB0\xE5\xA4\xAA\xE9\x83\x8E", "7"},
                    TextCase{"invalid_utf8", "Ra\xFFvi\xC3",
                             "\xFE"
                             "5",
                             "Ra\xEF\xBF\xBDvi\xEF\xBF\xBD",
                             "\xEF\xBF\xBD"
                             "5"}),
    [](const testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

// The real executable prints its dumps through the same path a player's bug report takes: a
// name that is not UTF-8 prints as U+FFFD, and the run ends as it should.
TEST(ScoreBoardTextExecutable, PrintsValidJsonForAnyStoredName) {
    gametest::TempDir data, files;
    const std::string script = files.path() + "/names.txt", out = files.path() + "/out";
    std::ofstream(script) << support::scriptOf(support::returningPlayer())
                          << "store int NEXTARRAYSIZE 2\nstore string NAME0 Ra\xFFvi\xC3\n"
                             "store string RANK0 1\nstore int SCORE0 20\n"
                             "store string NAME1 You\nstore string RANK1 2\nframes 40\ndump\n";
    const std::string command = std::string(CREASE_EXE) +
                                " --headless --seed 3 --clock 1699999980 --data-dir " +
                                data.path() + " --script " + script + " >" + out + " 2>/dev/null";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::ifstream printed(out);
    std::string line;
    ASSERT_TRUE(std::getline(printed, line));
    ASSERT_TRUE(json::accept(line)) << line;
    EXPECT_EQ(json::parse(line)["scoreBoard"]["target"]["name"], "Ra\xEF\xBF\xBDvi\xEF\xBF\xBD");
}

}  // namespace
