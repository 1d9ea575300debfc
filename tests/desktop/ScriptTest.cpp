// Scripts and dumps: the same seed, clock and script give the same dumps; bad lines are
// reported by number; and the real `crease` executable with its command line.
#include <array>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/stat.h>

#include "desktop/Script.h"
#include "support/GameTestSupport.h"

using namespace gametest;

namespace {

// The session tests play their text in-process through runScript or a Session of their own. The
// tests whose names begin with Executable go through runCrease instead, and so check the command
// line, exit status and output streams as well.
class ScriptTest : public ::testing::Test {
  protected:
    void SetUp() override { useUtc(); }

    // Returns one dump for each `dump` line of the text, from a new session with a fixed clock and
    // seed 42. The checks are EXPECT and not ASSERT because gtest's fatal assertions return
    // without a value and so compile only in void functions; a failed start therefore still goes
    // on to run the script.
    std::vector<nlohmann::json> runScript(const std::string& text, const std::string& data) {
        desktop::Session s(options(data, kEpoch, 42));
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
    // Two folders, so that the second run does not start from the settings the first one left
    // behind.
    TempDir a, b;
    const auto first = runScript(script, a.path());
    const auto second = runScript(script, b.path());
    // The counts are asserted before the loop because it indexes both vectors by the same i, and
    // the checks after it read first[0].
    ASSERT_EQ(first.size(), 3u);
    ASSERT_EQ(second.size(), first.size());
    // Comparing the printed text is stricter than comparing the JSON values: 80 and 80.0 are equal
    // as numbers but print differently.
    for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i].dump(), second[i].dump());

    // A returning player's energy caught up the 30 minutes at start, then 3 more in play.
    EXPECT_EQ(first[0]["scene"], "game");
    EXPECT_EQ(first[0]["fuel"], 80.0);
    EXPECT_EQ(first[0]["popup"], int(POPUP_MAIN_MENU));
    EXPECT_EQ(first[0]["music"], "menu_music.ogg");
    EXPECT_EQ(first[0]["frame"], 40);
    // The dumps are const, and operator[] with a missing key on a const JSON object is undefined
    // behaviour, so presence is asked with contains.
    for (const char* key :
         {"frame", "scene", "popup", "gamePaused", "soundOn", "musicOn", "music", "sounds", "fuel",
          "fuelTime", "bestScore", "accumulator", "nodes", "hostCalls"})
        EXPECT_TRUE(first[0].contains(key)) << key;
}

TEST_F(ScriptTest, BadLinesAreRefusedWithAReasonAndRunNothing) {
    TempDir data;
    desktop::Session s(options(data.path()));
    // `move 1 2` and `up 1 2` are well formed and are refused only because no finger is down yet.
    // This list must therefore run before the `down 5 5` further on.
    const char* bad[] = {
        "jump 3",         "frames",         "frames -2",        "frames many",
        "wait soon",      "tap 10",         "move 1 2",         "up 1 2",
        "drag 1 2 3 4",   "key menu",       "clock +",          "clock later",
        "clock set noon", "host onNothing", "store float k 1",  "store int k 1.5",
        "store bool k 2", "dump now",       "hostset onlyName", "hostset isVideoAvailable maybe",
    };
    for (const char* line : bad) {
        // A new string for each line, so that the reason given for an earlier line cannot satisfy
        // the check for this one.
        std::string error;
        EXPECT_FALSE(s.runLine(line, error)) << line;
        EXPECT_FALSE(error.empty()) << line;
    }
    std::string error;
    // The length is spelled out because a string built from the bare literal would end at the NUL
    // and leave the good line `frames 5`. The 13 characters are 8 for `frames 5`, 1 for the NUL
    // and 4 for `junk`.
    EXPECT_FALSE(s.runLine(std::string("frames 5\0junk", 13), error))
        << "a NUL byte inside a number is not its end";
    EXPECT_TRUE(s.runLine("   # a comment", error));
    EXPECT_TRUE(s.runLine("", error));
    // This line does run, and the session keeps the finger down from here on. The next check and
    // the script below both depend on that.
    EXPECT_TRUE(s.runLine("down 5 5  # the finger goes down", error)) << error;
    EXPECT_FALSE(s.runLine("down 6 6", error)) << "a second down without an up";
    // The accepted `down` is no exception: a touch by itself runs no frame.
    EXPECT_EQ(s.frameCount(), 0u) << "refused lines run nothing";

    // The whole script is read first: the good lines before a bad one do not run either.
    std::vector<nlohmann::json> dumps;
    // The leading `up 5 5` is good only because the session's finger is already down, so reading a
    // script starts from the state the session is in. The bad line, `frames x`, is the fifth.
    EXPECT_FALSE(
        s.runScript("up 5 5\nframes 2\nstore int early 1\ndump\nframes x\n", dumps, error));
    // rfind with position 0 can match only at the start, so the message has to begin with the line
    // number.
    EXPECT_EQ(error.rfind("line 5: ", 0), 0u) << error;
    EXPECT_TRUE(dumps.empty());
    EXPECT_EQ(s.frameCount(), 0u);
    EXPECT_FALSE(store().hasKey("early"));
    // Reading went past an `up` before it met the bad line. That must not have changed the
    // session's own finger state, or this `down` would be accepted.
    EXPECT_FALSE(s.runLine("down 6 6", error)) << "the finger is still down";
}

TEST_F(ScriptTest, NumbersAtTheEdgesOfTheirRangesAreTaken) {
    TempDir data;
    desktop::Session s(options(data.path()));
    // The order of the clock lines matters: `clock -5` goes back five minutes from the large time
    // set just before it, while straight after `clock set 0` it would land before 1970.
    for (const char* line :
         {"frames 0", "wait 0", "wait 0.01", "tap -1000000 1000000", "drag 0 0 1e6 -1e6 2",
          "clock set 0", "clock set 128849010000", "clock -5", "store int low -2147483648",
          "store int high 2147483647", "store double odd nan", "store string empty",
          "hostset isVideoAvailable 1", "host onIncentVideoClosed"}) {
        std::string error;
        EXPECT_TRUE(s.runLine(line, error)) << line << ": " << error;
    }
    // At 60 frames a second 0.01 seconds is 0.6 of a frame and still counts as one. With the tap's
    // 1 and the drag's 2 that makes 4; `frames 0` and `wait 0` add nothing.
    EXPECT_EQ(s.frameCount(), 4u) << "wait 0.01 is one frame, the tap one and the drag two";

    // Reading says how many frames each line runs, and which line of the text it was.
    std::vector<desktop::ScriptLine> lines;
    std::string error;
    // parseScript only reads: it gets the session's state as its starting point and fills `lines`,
    // and none of these commands is run here.
    ASSERT_TRUE(desktop::parseScript("wait 0.5\n# none\ntap 1 1\ndrag 0 0 1 1 3\nframes 7\ndump\n",
                                     s.scriptState(), lines, error))
        << error;
    // Six lines of text give five entries, since the comment line yields none. Asserted because
    // the loop below indexes arrays of five.
    ASSERT_EQ(lines.size(), 5u);
    // 0.5 seconds at 60 frames a second is 30, a tap takes 1, a drag takes its last argument, here
    // 3, and a dump takes 0.
    const long long frames[] = {30, 1, 3, 7, 0};
    // The number is the place in the text, counted from 1 with comment lines included, so 2 is
    // skipped.
    const int numbers[] = {1, 3, 4, 5, 6};
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].frames, frames[i]) << lines[i].text;
        EXPECT_EQ(lines[i].number, numbers[i]) << lines[i].text;
    }
    // The values come from the `store` lines run above. The fallback `unset` in the next check
    // differs from the expected text, so a key that was not stored fails there instead of passing
    // unnoticed.
    EXPECT_EQ(store().getIntegerForKey("low"), INT32_MIN);
    EXPECT_EQ(store().getStringForKey("empty", "unset"), "");
}

// Runs the executable; returns its exit status and fills its standard output and error.
int runCrease(const std::string& args, std::string& out, std::string& err) {
    // The output files get a folder of their own, apart from the paths a test later checks for
    // being empty or absent. It has to outlive both reads below.
    TempDir logs;
    const std::string outFile = logs.path() + "/out", errFile = logs.path() + "/err";
    // The command goes through the shell, so `args` is shell text: a caller must quote blanks and
    // empty values itself, as in `--seed ' 5'`.
    const std::string command =
        std::string(CREASE_EXE) + " " + args + " >" + outFile + " 2>" + errFile;
    const int status = std::system(command.c_str());
    out = readFile(outFile);
    err = readFile(errFile);
    // An exit status lies between 0 and 255, so -1 cannot be taken for one when the command did
    // not end by exiting.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(ScriptTest, ExecutableRefusesBadOptionsAndBadScriptsWithStatusTwo) {
    TempDir data, scripts;
    std::string out, err;
    EXPECT_EQ(runCrease("--headless --no-such-option", out, err), 2);
    EXPECT_NE(err.find("usage: crease"), std::string::npos) << err;
    // A window size needs both width and height, so a single number is refused.
    EXPECT_EQ(runCrease("--headless --window 100", out, err), 2);

    const std::string bad = scripts.path() + "/bad.txt";
    std::ofstream(bad) << "frames 2\nfly away\n";
    EXPECT_EQ(runCrease("--headless --data-dir " + data.path() + " --script " + bad, out, err), 2);
    EXPECT_NE(err.find("line 2"), std::string::npos) << err;
    EXPECT_NE(err.find("fly"), std::string::npos) << err;

    // Help that was asked for goes to standard output with status 0, while the usage text after a
    // bad option goes to standard error with status 2.
    EXPECT_EQ(runCrease("--help", out, err), 0);
    EXPECT_NE(out.find("--script FILE"), std::string::npos);
}

// A script whose line `line` is bad: the executable exits with status 2 naming that line,
// prints no dump, creates no data folder and writes no recording.
struct BadScript {
    // Becomes the last part of the gtest name, so it must be unique within the table and hold only
    // letters, digits and underscores.
    const char* name;
    // May span several lines: the good ones set up the state in which the last one is bad.
    std::string script;
    int line;
    const char* says;  // a piece of the message
};

// gtest finds this through the parameter's type and prints the case's name in its messages;
// without it the struct would be shown as raw bytes. It must stay in the same namespace as the
// type.
void PrintTo(const BadScript& c, std::ostream* out) {
    *out << c.name;
}

class BadScriptTest : public ::testing::TestWithParam<BadScript> {};

TEST_P(BadScriptTest, ExitsWithStatusTwoBeforeAnythingRuns) {
    const BadScript& c = GetParam();
    TempDir scratch;
    const std::string script = scratch.path() + "/script.txt";
    // Only the names are made here. Neither path exists before the run, so finding one afterwards
    // means the executable created it.
    const std::string data = scratch.path() + "/data", recording = scratch.path() + "/rec.txt";
    // Good lines stand on both sides of the bad one. Had the executable run lines as it read them,
    // the first dump would already be on standard output.
    std::ofstream(script) << "store int hs 5\nframes 2\ndump\n" << c.script << "\ndump\n";
    std::string out, err;
    EXPECT_EQ(runCrease("--headless --data-dir " + data + " --record " + recording + " --script " +
                            script,
                        out, err),
              2);
    EXPECT_NE(err.find("line " + std::to_string(c.line) + ": "), std::string::npos) << err;
    EXPECT_NE(err.find(c.says), std::string::npos) << err;
    EXPECT_EQ(out, "") << "no dump ran";
    EXPECT_FALSE(std::filesystem::exists(data)) << "no data folder was created";
    EXPECT_FALSE(std::filesystem::exists(recording)) << "no recording was written";
}

INSTANTIATE_TEST_SUITE_P(
    Script, BadScriptTest,
    ::testing::Values(
        BadScript{"UnknownCommand", "fly away", 4, "unknown command 'fly'"},
        BadScript{"FramesBeyondARun", "frames 9999999999999", 4, "frame count"},
        BadScript{"FramesJustBeyondTheCap", "frames 100000001", 4, "frame count"},
        BadScript{"NegativeFrames", "frames -2", 4, "frame count"},
        BadScript{"WaitBeyondARun", "wait 1e300", 4, "not a time"},
        BadScript{"WaitNotANumber", "wait nan", 4, "not a time"},
        BadScript{"WaitNegative", "wait -1", 4, "not a time"},
        BadScript{"TapBeyondFloats", "tap 700 1e39", 4, "not a position"},
        BadScript{"TapInfinite", "tap inf 5", 4, "not a position"},
        BadScript{"DownFarOffScreen", "down 1000001 5", 4, "not a position"},
        BadScript{"DragEndNotANumber", "drag 0 0 nan 0 5", 4, "not a position"},
        BadScript{"DragTooManyFrames", "drag 0 0 1 1 100000001", 4, "frame count"},
        BadScript{"MoveWithoutDown", "move 1 2", 4, "the finger is not down"},
        BadScript{"SecondDown", "down 1 2\nframes 1\ndown 3 4", 6, "already down"},
        BadScript{"TapWhileDown", "down 1 2\ntap 3 4", 5, "already down"},
        BadScript{"ClockSetBeyondTimeT", "clock set 1e300", 4, "not a device clock"},
        BadScript{"ClockSetBefore1970", "clock set -1", 4, "not a device clock"},
        BadScript{"ClockMinutesBeyondTimeT", "clock +1e300", 4, "minutes"},
        BadScript{"ClockWithoutSign", "clock 5", 4, "minutes"},
        BadScript{"ClockBackBefore1970", "clock set 60\nclock -2", 5, "1970 to 6053"},
        BadScript{"FramesPastTheMinutesAnIntHolds", "clock set 128849018820\nwait 1", 5,
                  "1970 to 6053"},
        BadScript{"StoreUnknownType", "store float k 1", 4, "'store' takes clear, int"},
        BadScript{"StoreIntBeyond32Bits", "store int k 2147483648", 4, "not an int"},
        BadScript{"StoreBoolNotABool", "store bool k 2", 4, "not a bool"},
        BadScript{"HostUnknownCallback", "host onNothing", 4, "call-back"},
        BadScript{"HostsetUnknownValue", "hostset isVideoAvailable maybe", 4, "no answer"},
        BadScript{"KeyUnknown", "key menu", 4, "unknown key"},
        BadScript{"WheelTurnedTooFar", "wheel 568 300 1e9", 4, "not a wheel turn"},
        BadScript{"DumpWithArgument", "dump now", 4, "'dump' takes no arguments"},
        BadScript{"BackgroundWithArgument", "background now", 4, "no arguments"}),
    [](const ::testing::TestParamInfo<BadScript>& info) { return std::string(info.param.name); });

// A bad command line: status 2 with the reason, and no data folder made.
struct BadOption {
    const char* name;
    std::string args;  // after --headless, shell-quoted; DATA and FOLDER stand for paths
    // A piece of the message expected on standard error.
    const char* says;
};

void PrintTo(const BadOption& c, std::ostream* out) {
    *out << c.name;
}

class BadOptionTest : public ::testing::TestWithParam<BadOption> {};

TEST_P(BadOptionTest, ExitsWithStatusTwoAndCreatesNothing) {
    const BadOption& c = GetParam();
    TempDir scratch;
    const std::string data = scratch.path() + "/data", folder = scratch.path() + "/folder";
    // FOLDER has to exist to be refused as a folder; DATA is left unmade so that its creation
    // would show.
    std::filesystem::create_directory(folder);
    std::string args = c.args;
    for (const auto& [name, path] : {std::pair{"DATA", data}, std::pair{"FOLDER", folder}}) {
        // The search restarts at the front after each replacement, so a path must not contain its
        // own placeholder or the loop would not end. The placeholders are in capitals, so
        // `--data-dir` and the lower-case folder names do not match them.
        for (size_t at = args.find(name); at != std::string::npos; at = args.find(name))
            args.replace(at, std::string(name).size(), path);
    }
    std::string out, err;
    EXPECT_EQ(runCrease("--headless " + args, out, err), 2) << args;
    EXPECT_NE(err.find(c.says), std::string::npos) << err;
    EXPECT_FALSE(std::filesystem::exists(data)) << "no data folder was created";
    // The distance from a folder's first entry to the end iterator is its number of entries.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder),
                            std::filesystem::directory_iterator()),
              0)
        << "nothing was written into the folder";
}

// The quoted values reach the executable with their blank or as an empty argument, because the
// shell takes the quotes off. 99999999999999999999 is above 18446744073709551615, the largest
// 64-bit unsigned number, and 128849018821 is one second past 2147483647 minutes.
INSTANTIATE_TEST_SUITE_P(
    Options, BadOptionTest,
    ::testing::Values(
        BadOption{"SeedWithABlank", "--data-dir DATA --seed ' 5'", "--seed needs"},
        BadOption{"SeedWithAPlus", "--data-dir DATA --seed +5", "--seed needs"},
        BadOption{"SeedBeyond64Bits", "--data-dir DATA --seed 99999999999999999999", "--seed"},
        BadOption{"EmptyDataDir", "--data-dir ''", "--data-dir needs a folder name"},
        BadOption{"ScriptIsAFolder", "--data-dir DATA --script FOLDER", "is a folder"},
        BadOption{"RecordIsAFolder", "--data-dir DATA --record FOLDER", "is a folder"},
        BadOption{"ScreenshotIsAFolder", "--data-dir DATA --screenshot FOLDER", "is a folder"},
        BadOption{"EmptyScript", "--data-dir DATA --script ''", "--script needs a file name"},
        BadOption{"ClockBeyondTimeT", "--data-dir DATA --clock 9223372036854775807", "--clock"},
        BadOption{"ClockBefore1970", "--data-dir DATA --clock -1", "--clock"},
        BadOption{"ClockPastTheMinutesAnIntHolds", "--data-dir DATA --clock 128849018821",
                  "--clock"},
        BadOption{"FramesBeyondARun", "--data-dir DATA --frames 100000001", "--frames"},
        BadOption{"WindowWithABlank", "--data-dir DATA --window ' 5x5'", "--window"}),
    [](const ::testing::TestParamInfo<BadOption>& info) { return std::string(info.param.name); });

// Options that name odd files: a script that is not a plain file or is too large is refused
// unread (status 2); a screenshot or a recording that cannot be written whole fails the run
// (status 1) with the reason; a recording that cannot be opened stops the start before the
// data folder or its lock exists.
struct OddFile {
    const char* name;
    // After --headless --data-dir DATA; FOLDER is an empty folder, SCRIPT a good script,
    // PIPE a named pipe no one writes to or reads from, PLAIN a plain file, BIG a file one
    // byte over the script cap.
    std::string args;
    int status;
    const char* says;
    // True for the cases on /dev/full: that device opens normally and fails only when written to,
    // by which time the session has started and made its folder.
    bool dataFolderMade;
};

void PrintTo(const OddFile& c, std::ostream* out) {
    *out << c.name;
}

class OddFileTest : public ::testing::TestWithParam<OddFile> {};

TEST_P(OddFileTest, FailsWithItsStatusAndALineThatSaysWhy) {
    const OddFile& c = GetParam();
    TempDir scratch;
    const std::string root = scratch.path();
    const std::string data = root + "/data", folder = root + "/folder";
    std::filesystem::create_directory(folder);
    std::ofstream(root + "/script.txt") << "frames 40\n";
    std::ofstream(root + "/plain") << "x";
    // Opening a pipe that has no other end normally blocks, so an executable that simply opened it
    // would hang this test rather than fail it.
    ASSERT_EQ(::mkfifo((root + "/pipe").c_str(), 0600), 0);
    // resize_file needs an existing file, so the left side of the comma creates and closes an
    // empty one before the path is passed. One byte over the cap is the smallest size that must be
    // refused, and the cast makes the addition in the widest unsigned type.
    std::filesystem::resize_file((std::ofstream(root + "/big").close(), root + "/big"),
                                 std::uintmax_t(desktop::MAX_SCRIPT_BYTES) + 1);
    std::string args = c.args;
    // Each pair must deduce to the same type, a C string and a std::string, for the braces to form
    // one list. `PLAIN/rec.txt` turns into a path below a plain file, which the system reports as
    // not a directory.
    for (const auto& [name, path] :
         {std::pair{"DATA", data}, std::pair{"FOLDER", folder},
          std::pair{"SCRIPT", root + "/script.txt"}, std::pair{"PIPE", root + "/pipe"},
          std::pair{"PLAIN", root + "/plain"}, std::pair{"BIG", root + "/big"}}) {
        for (size_t at = args.find(name); at != std::string::npos; at = args.find(name))
            args.replace(at, std::string(name).size(), path);
    }
    std::string out, err;
    EXPECT_EQ(runCrease("--headless --data-dir " + data + " " + args, out, err), c.status) << args;
    EXPECT_NE(err.find(c.says), std::string::npos) << err;
    // Compared both ways: a folder made too early fails the case just as a missing one does.
    EXPECT_EQ(std::filesystem::exists(data), c.dataFolderMade);
    // This covers `FOLDER/none/rec.txt` too: the missing parent folder must not be created on the
    // way.
    EXPECT_TRUE(std::filesystem::is_empty(folder)) << "nothing was written into the folder";
}

// Status 2 goes with scripts refused before the start, status 1 with output that cannot be
// written. /dev/zero has no end, so a reader that did not look at the kind of file first would go
// on reading.
INSTANTIATE_TEST_SUITE_P(
    Options, OddFileTest,
    ::testing::Values(
        OddFile{"ScriptIsADevice", "--script /dev/zero", 2,
                "crease: the script /dev/zero is not a plain file", false},
        OddFile{"ScriptIsAPipe", "--script PIPE", 2, "is not a plain file", false},
        OddFile{"ScriptOverTheCap", "--script BIG", 2, "is larger than 16 MiB", false},
        OddFile{"ScriptMissing", "--script FOLDER/none.txt", 2, "cannot read the script", false},
        OddFile{"ScreenshotOnAFullDevice", "--script SCRIPT --screenshot /dev/full", 1,
                "crease: cannot write the screenshot /dev/full: No space left on device", true},
        OddFile{"RecordOnAFullDevice", "--script SCRIPT --record /dev/full", 1,
                "crease: cannot write the recording /dev/full: No space left on device", true},
        OddFile{"RecordInAMissingFolder", "--script SCRIPT --record FOLDER/none/rec.txt", 1,
                "cannot write the recording", false},
        OddFile{"RecordUnderAPlainFile", "--script SCRIPT --record PLAIN/rec.txt", 1,
                "Not a directory", false},
        OddFile{"RecordToAPipeNoOneReads", "--script SCRIPT --record PIPE", 1,
                "cannot write the recording", false}),
    [](const ::testing::TestParamInfo<OddFile>& info) { return std::string(info.param.name); });

// A session that cannot start (another game holds the folder) leaves the recording's file as
// it found it: an existing one unchanged, none made where there was none.
TEST_F(ScriptTest, ARecordingOfASessionThatCannotStartIsLeftAsItWas) {
    TempDir data, scratch;
    // Opened in the test's own process, this store plays the other game: it holds the folder while
    // the executable tries to start on it.
    engine::SettingsStore running;
    ASSERT_TRUE(running.open(data.path() + "/settings"));
    const std::string kept = scratch.path() + "/kept.txt", fresh = scratch.path() + "/fresh.txt";
    // The text differs from the script's `frames 4`, so a recording written over it would be
    // noticed.
    std::ofstream(kept) << "frames 7\n";
    std::ofstream(scratch.path() + "/script.txt") << "frames 4\n";
    // The same refusal is tried with a recording file that exists and with one that does not.
    for (const std::string& record : {kept, fresh}) {
        SCOPED_TRACE(record);
        std::string out, err;
        EXPECT_EQ(runCrease("--headless --data-dir " + data.path() + " --script " + scratch.path() +
                                "/script.txt --record " + record,
                            out, err),
                  1);
        EXPECT_NE(err.find("another crease is running"), std::string::npos) << err;
    }
    EXPECT_EQ(readFile(kept), "frames 7\n");
    EXPECT_FALSE(std::filesystem::exists(fresh));
    // The store has to stay open until both runs are over; with the folder free, the executable
    // could start and write its recording.
    running.close();
}

TEST_F(ScriptTest, ExecutableReachesTheGameSceneAndLaterStartsTakeTheLaterBranch) {
    TempDir data, scripts;
    // Both runs share the seed, the clock and the data folder, so what sets the second apart is
    // the stored settings and its script.
    const std::string common = "--headless --seed 3 --clock 1699999980 --data-dir " + data.path();
    std::string out, err;
    ASSERT_EQ(runCrease(common + " --script " CREASE_SCRIPTS_DIR "/start_to_game.txt", out, err), 0)
        << err;
    // The whole of standard output must be one JSON value: a log line or a second dump in it would
    // make parse throw.
    const nlohmann::json first = nlohmann::json::parse(out);
    EXPECT_EQ(first["scene"], "game");
    EXPECT_EQ(first["frame"], 40);
    EXPECT_EQ(first["fuel"], 100.0);
    EXPECT_NE(err.find("gamelayer : init complete"), std::string::npos) << "logs go to stderr";

    // A first start would set the energy to 100; a later one reads what is stored.
    const std::string second = scripts.path() + "/second.txt";
    // 50 is not the 100 that a first start gives, so the value in the dump tells which branch was
    // taken.
    std::ofstream(second) << "store double currentFuel 50\nframes 40\ndump\n";
    ASSERT_EQ(runCrease(common + " --script " + second, out, err), 0) << err;
    EXPECT_EQ(nlohmann::json::parse(out)["fuel"], 50.0);
}

// A new player's tutorial, an unasked interstitial answer, a few taps and the back key: the
// sequence that once left the demo ball's body on a freed picture, on several seeds. The
// answer changes nothing; the back key leaves the tutorial for the pause popup, every piece
// of it gone.
TEST_F(ScriptTest, ExecutableLeavesATutorialAfterAStrayInterstitialAnswerCleanly) {
    for (const char* seed : {"1", "2", "3", "7"}) {
        SCOPED_TRACE(std::string("seed ") + seed);
        // A new folder for each seed, since settings left by an earlier run would make this a
        // returning player.
        TempDir data;
        std::string out, err;
        // On failure only the last 4000 characters of the log are shown: a log of 4500 is cut at
        // 500, and a shorter one is shown from 0, as the unsigned subtraction would wrap around.
        // Being an ASSERT, it also ends the test at the first seed that fails.
        ASSERT_EQ(runCrease(std::string("--headless --seed ") + seed +
                                " --clock 1767268800 --data-dir " + data.path() +
                                " --script " CREASE_SCRIPTS_DIR
                                "/tutorial_left_after_stray_interstitial.txt",
                            out, err),
                  0)
            << err.substr(err.size() > 4000 ? err.size() - 4000 : 0);
        // The log line proves that the stray answer did arrive; without it the checks below could
        // pass with nothing unusual having happened.
        EXPECT_NE(err.find("an interstitial closed with none awaited"), std::string::npos);
        const nlohmann::json d = nlohmann::json::parse(out);
        EXPECT_EQ(d["popup"], int(POPUP_PAUSE));
        // Each entry must be a JSON boolean, as converting another type to bool throws.
        for (const char* piece : {"demoBall", "demoBallBody", "hand", "arrow", "helpPicture",
                                  "tickOne", "overlayShown"})
            EXPECT_FALSE(d["help"][piece]) << piece;
        // The second element of each recorded call is compared, so a single `Play_End` among them
        // fails the test.
        for (const nlohmann::json& call : d["hostCalls"])
            EXPECT_NE(call[1], "Play_End") << "no innings was played";
    }
}

}  // namespace
