// The player's data folder as the real `crease` executable meets it: a damaged settings file
// keeps what still reads, a folder that cannot be written is reported once and the game plays
// on, a second game on the same folder refuses to start, and going to the background leaves
// everything on disk.
#include <fstream>

#include <sys/wait.h>

#include "GameTestSupport.h"

using namespace gametest;

namespace {

// Goes through the shell, which splits `args` into words and sends the two output streams to files
// in a temporary folder of their own, so nothing extra lands in the data folder under test. `out`
// and `err` are replaced on each call. Returns the exit status, or -1 when the command did not
// exit normally.
int runCrease(const std::string& args, std::string& out, std::string& err) {
    TempDir logs;
    const std::string outFile = logs.path() + "/out", errFile = logs.path() + "/err";
    const std::string command =
        std::string(CREASE_EXE) + " " + args + " >" + outFile + " 2>" + errFile;
    const int status = std::system(command.c_str());
    out = readFile(outFile);
    err = readFile(errFile);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Counts overlapping matches too, as the search resumes one character after each hit: "aa" is
// found twice in "aaa".
int count(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// Each test gets an empty data folder to damage as it likes; the script sits in a second folder,
// so it never mixes with the player's files.
class SettingsFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        useUtc();
        script = scripts.path() + "/to_game.txt";
        // One dump only, so that standard output parses as a single JSON value. The temporary
        // stream closes at the end of the statement, before a game reads the file.
        std::ofstream(script) << "frames 40\ndump\n";
    }
    std::string args(const std::string& dataDir) const {
        return "--headless --seed 3 --clock 1699999980 --data-dir " + dataDir + " --script " +
               script;
    }
    TempDir data, scripts;
    std::string script;
};

TEST_F(SettingsFolder, OneDamagedLineCostsThatLineOnly) {
    std::ofstream(data.path() + "/settings")
        << "crease-settings 1\n"
           "b firsttime true\n"
           "i hs 57\n"
           "i helpShownforDay 1\n"
           "d currentFuel 35\n"
           "d fuelTime 28333333\n"
           "b Achievements_3 true\n"
           "s NAME0 Ann \\q\n"  // a bad escape: this line only is lost
           "s NAME1 Bo\n";      // and the end line is missing
    std::string out, err;
    ASSERT_EQ(runCrease(args(data.path()), out, err), 0) << err;
    const nlohmann::json state = nlohmann::json::parse(out);
    EXPECT_EQ(state["scene"], "game");
    EXPECT_EQ(state["bestScore"], 57) << "a later start, not a first one";
    // The clock given in args() falls in minute 1699999980 / 60 = 28333333, the very fuelTime
    // stored above, so no time has passed and 35 is expected.
    EXPECT_EQ(state["fuel"], 35.0 + (1699999980 / 60 - 28333333)) << state.dump();
    EXPECT_EQ(count(err, "bad escape in the value of \"NAME0\""), 1) << err;
    EXPECT_EQ(count(err, "copied to"), 1) << err;
    EXPECT_TRUE(std::filesystem::exists(data.path() + "/settings.corrupt-1"));
    const std::string clean = readFile(data.path() + "/settings");
    // The newlines on both sides make this match a whole line, not a part of one.
    EXPECT_NE(clean.find("\ns NAME1 Bo\n"), std::string::npos) << clean;
    EXPECT_NE(clean.find("\nend\n"), std::string::npos) << clean;
}

TEST_F(SettingsFolder, AZeroLengthFileIsMovedAsideAndSaidAloud) {
    std::ofstream(data.path() + "/settings");
    std::string out, err;
    ASSERT_EQ(runCrease(args(data.path()), out, err), 0) << err;
    EXPECT_NE(err.find("unreadable (the file is empty)"), std::string::npos) << err;
    EXPECT_TRUE(std::filesystem::exists(data.path() + "/settings.corrupt-1"));
}

TEST_F(SettingsFolder, AFolderThatCannotBeWrittenIsReportedOnceAndTheGamePlays) {
    // A regular file stands where the folder should be, so creating anything beneath it fails
    // whatever the user's permissions.
    const std::string plainFile = data.path() + "/not-a-folder";
    std::ofstream(plainFile) << "x";
    std::string out, err;
    ASSERT_EQ(runCrease(args(plainFile), out, err), 0) << err;
    EXPECT_EQ(nlohmann::json::parse(out)["scene"], "game");
    EXPECT_EQ(count(err, "crease: progress will not be saved: cannot save in " + plainFile), 1)
        << err;
    // The message counted above contains these words as well, so 2 leaves room for just one other
    // line.
    EXPECT_EQ(count(err, "cannot save"), 2) << "the log line and the player's line only: " << err;
}

TEST_F(SettingsFolder, ASecondGameOnTheSameFolderRefusesToStart) {
    // The running game: this process holds the folder's store open.
    engine::SettingsStore first;
    ASSERT_TRUE(first.open(data.path() + "/settings"));
    first.setIntegerForKey("hs", 57);
    // Puts the score on disk first, so that the comparison below has real content to protect.
    first.sync();
    const std::string before = readFile(data.path() + "/settings");

    std::string out, err;
    EXPECT_EQ(runCrease(args(data.path()), out, err), 1);
    EXPECT_NE(err.find("another crease is running with the data folder " + data.path()),
              std::string::npos)
        << err;
    EXPECT_EQ(out, "") << "nothing of the script ran";
    EXPECT_EQ(readFile(data.path() + "/settings"), before);

    first.close();
    // The same arguments now succeed, which pins the refusal on the open store and not on the
    // folder.
    EXPECT_EQ(runCrease(args(data.path()), out, err), 0) << err;
}

TEST(SettingsFolderSession, GoingToTheBackgroundLeavesTheLatestSaveOnDisk) {
    useUtc();
    TempDir data;
    // Declared after `data`, so the session is destroyed before its folder is removed.
    desktop::Session s(options(data.path()));
    ASSERT_TRUE(s.ok()) << s.error();
    toGame(s);
    GameManager::GetGM()->setGameDataInt("hs", 91);
    run(s, "background");
    // Read while the session is still alive, so a save made on closing cannot be what passes the
    // test.
    EXPECT_NE(readFile(data.path() + "/settings").find("\ni hs 91\n"), std::string::npos);
    run(s, "foreground");
}

}  // namespace
