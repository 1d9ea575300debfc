// Scripts and dumps: the same seed, clock and script give the same dumps; bad lines are
// reported by number; and the real `crease` executable with its command line.
#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "GameTestSupport.h"

using namespace gametest;

namespace {

// Covers two routes to the same commands: a desktop::Session driven inside the test process, and
// the built executable started through runCrease and judged by its exit status and output.
class ScriptTest : public ::testing::Test {
  protected:
    void SetUp() override { useUtc(); }

    std::vector<nlohmann::json> runScript(const std::string& text, const std::string& data) {
        desktop::Session s(options(data, kEpoch, 42));
        // These are EXPECT checks because an ASSERT cannot be used in a function that returns a
        // value. After a failure the caller still gets the dumps made so far, so it has to check
        // their number before indexing.
        EXPECT_TRUE(s.ok()) << s.error();
        std::vector<nlohmann::json> dumps;
        std::string error;
        EXPECT_TRUE(s.runScript(text, dumps, error)) << error;
        return dumps;
    }
};

TEST_F(ScriptTest, SameSeedClockAndScriptGiveTheSameDumps) {
    const std::string script = readFile(CREASE_SCRIPTS_DIR "/returning_player.txt");
    ASSERT_FALSE(script.empty());
    // Two folders, so that the second run does not start from what the first one stored.
    TempDir a, b;
    const auto first = runScript(script, a.path());
    const auto second = runScript(script, b.path());
    ASSERT_EQ(first.size(), 3u);
    ASSERT_EQ(second.size(), first.size());
    // Compared as text, so a difference in how a number is written would show as well.
    for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i].dump(), second[i].dump());

    // A returning player's energy caught up the 30 minutes at start, then 3 more in play.
    EXPECT_EQ(first[0]["scene"], "game");
    EXPECT_EQ(first[0]["fuel"], 80.0);
    EXPECT_EQ(first[0]["popup"], int(POPUP_MAIN_MENU));
    EXPECT_EQ(first[0]["music"], "menu_music.ogg");
    EXPECT_EQ(first[0]["frame"], 40);
    for (const char* key :
         {"frame", "scene", "popup", "gamePaused", "soundOn", "musicOn", "music", "sounds", "fuel",
          "fuelTime", "bestScore", "accumulator", "nodes", "hostCalls"})
        EXPECT_TRUE(first[0].contains(key)) << key;
}

TEST_F(ScriptTest, BadLinesAreRefusedWithAReason) {
    TempDir data;
    desktop::Session s(options(data.path()));
    // Covers an unknown command, missing or extra arguments, and values of the wrong kind. The
    // move and up lines are well formed but come while no finger is down.
    const char* bad[] = {
        "jump 3",         "frames",         "frames -2",        "frames many",
        "wait soon",      "tap 10",         "move 1 2",         "up 1 2",
        "drag 1 2 3 4",   "key home",       "clock +",          "clock later",
        "clock set noon", "host onNothing", "store float k 1",  "store int k 1.5",
        "store bool k 2", "dump now",       "hostset onlyName", "hostset isVideoAvailable maybe",
    };
    for (const char* line : bad) {
        std::string error;
        EXPECT_FALSE(s.runLine(line, error)) << line;
        EXPECT_FALSE(error.empty()) << line;
    }
    std::string error;
    EXPECT_TRUE(s.runLine("   # a comment", error));
    EXPECT_TRUE(s.runLine("", error));
    EXPECT_TRUE(s.runLine("down 5 5  # the finger goes down", error)) << error;
    EXPECT_FALSE(s.runLine("down 6 6", error)) << "a second down without an up";
    EXPECT_EQ(s.frameCount(), 0u) << "refused lines run nothing";

    std::vector<nlohmann::json> dumps;
    EXPECT_FALSE(s.runScript("up 5 5\nframes 2\nframes x\ndump\n", dumps, error));
    EXPECT_EQ(error.rfind("line 3: ", 0), 0u) << error;
    EXPECT_TRUE(dumps.empty());
    EXPECT_EQ(s.frameCount(), 2u);
}

// Runs the executable; returns its exit status and fills its standard output and error.
int runCrease(const std::string& args, std::string& out, std::string& err) {
    TempDir logs;
    const std::string outFile = logs.path() + "/out", errFile = logs.path() + "/err";
    // The shell splits this line at spaces, so paths passed in args must not contain any.
    const std::string command =
        std::string(CREASE_EXE) + " " + args + " >" + outFile + " 2>" + errFile;
    const int status = std::system(command.c_str());
    out = readFile(outFile);
    err = readFile(errFile);
    // A process ended by a signal gives -1, which cannot be confused with an exit status from 0 to
    // 255.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(ScriptTest, ExecutableRefusesBadOptionsAndBadScriptsWithStatusTwo) {
    TempDir data, scripts;
    std::string out, err;
    EXPECT_EQ(runCrease("--headless --no-such-option", out, err), 2);
    EXPECT_NE(err.find("usage: crease"), std::string::npos) << err;
    EXPECT_EQ(runCrease("--headless --window 100", out, err), 2);

    const std::string bad = scripts.path() + "/bad.txt";
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // the executable opens it.
    std::ofstream(bad) << "frames 2\nfly away\n";
    EXPECT_EQ(runCrease("--headless --data-dir " + data.path() + " --script " + bad, out, err), 2);
    EXPECT_NE(err.find("line 2"), std::string::npos) << err;
    EXPECT_NE(err.find("fly"), std::string::npos) << err;

    EXPECT_EQ(runCrease("--help", out, err), 0);
    EXPECT_NE(out.find("--script FILE"), std::string::npos);
}

TEST_F(ScriptTest, ExecutableReachesTheGameSceneAndLaterStartsTakeTheLaterBranch) {
    TempDir data, scripts;
    // The clock starts on a whole minute (28333333 * 60), and 40 frames last under a second, so no
    // minute passes that could change the energy.
    const std::string common = "--headless --seed 3 --clock 1699999980 --data-dir " + data.path();
    std::string out, err;
    ASSERT_EQ(runCrease(common + " --script " CREASE_SCRIPTS_DIR "/start_to_game.txt", out, err), 0)
        << err;
    // Parsing the whole output also proves that standard output carries the dump and nothing else.
    const nlohmann::json first = nlohmann::json::parse(out);
    EXPECT_EQ(first["scene"], "game");
    EXPECT_EQ(first["frame"], 40);
    EXPECT_EQ(first["fuel"], 100.0);
    EXPECT_NE(err.find("gamelayer : init complete"), std::string::npos) << "logs go to stderr";

    // A first start would set the energy to 100; a later one reads what is stored.
    const std::string second = scripts.path() + "/second.txt";
    // The store line runs before the first frame and so before the game manager loads, which then
    // finds 50 in place of the 100 left by the first run.
    std::ofstream(second) << "store double currentFuel 50\nframes 40\ndump\n";
    ASSERT_EQ(runCrease(common + " --script " + second, out, err), 0) << err;
    EXPECT_EQ(nlohmann::json::parse(out)["fuel"], 50.0);
}

}  // namespace
