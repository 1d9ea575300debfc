// The player's data folder as the real `crease` executable meets it: a damaged or unreadable
// settings file keeps what still reads and says so, a folder that cannot be written (a plain
// file in its place, a read-only folder, a full disk) is reported once and the game plays on
// without saving, a linked settings file is written through its link, a second game on the
// same folder refuses to start, and going to the background leaves everything on disk.
#include <csignal>
#include <fstream>
#include <functional>

#include <fcntl.h>
#include <linux/capability.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/CreaseProcess.h"
#include "support/GameLadder.h"
#include "support/GameTestSupport.h"

using namespace gametest;

namespace {

// A returning player's file: the tutorial done, a best score of 57.
const std::string RETURNING =
    "crease-settings 1\n"
    "b firsttime true\n"
    "i helpShownforDay 1\n"
    "i hs 57\n"
    "end\n";

// Into a play: the menu's PLAY button, then the play's first touch.
// The window's host logs analytics into the data folder.
const std::string PLAY_SCRIPT = "hostmode desktop\n" +
                                support::scriptOf(support::returningPlayer()) +
                                "frames 75\n"
                                "tap 568 220\n"
                                "frames 32\n"
                                "tap 700 420\n"
                                "frames 60\n"
                                "dump\n";

class SettingsFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        useUtc();
        script = scripts.path() + "/to_game.txt";
        std::ofstream(script) << "frames 40\ndump\n";
        playScript = scripts.path() + "/play.txt";
        std::ofstream(playScript) << PLAY_SCRIPT;
    }
    std::string args(const std::string& dataDir) const {
        return "--headless --seed 3 --clock 1699999980 --data-dir " + dataDir + " --script " +
               script;
    }
    std::string playArgs(const std::string& dataDir) const {
        return "--headless --seed 3 --clock 1699999980 --data-dir " + dataDir + " --script " +
               playScript;
    }
    TempDir data, scripts;
    std::string script, playScript;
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
    EXPECT_EQ(state["fuel"], 35.0 + (1699999980 / 60 - 28333333)) << state.dump();
    EXPECT_EQ(count(err, "bad escape in the value of \"NAME0\""), 1) << err;
    EXPECT_EQ(count(err, "copied to"), 1) << err;
    EXPECT_TRUE(std::filesystem::exists(data.path() + "/settings.corrupt-1"));
    const std::string clean = readFile(data.path() + "/settings");
    EXPECT_NE(clean.find("\ns NAME1 Bo\n"), std::string::npos) << clean;
    EXPECT_NE(clean.find("\nend crc32 "), std::string::npos) << clean;
}

TEST_F(SettingsFolder, AZeroLengthFileIsMovedAsideAndSaidAloud) {
    std::ofstream(data.path() + "/settings");
    std::string out, err;
    ASSERT_EQ(runCrease(args(data.path()), out, err), 0) << err;
    EXPECT_NE(err.find("unreadable (the file is empty)"), std::string::npos) << err;
    EXPECT_TRUE(std::filesystem::exists(data.path() + "/settings.corrupt-1"));
}

TEST_F(SettingsFolder, AFolderThatCannotBeWrittenIsReportedOnceAndTheGamePlays) {
    const std::string plainFile = data.path() + "/not-a-folder";
    std::ofstream(plainFile) << "x";
    std::string out, err;
    ASSERT_EQ(runCrease(args(plainFile), out, err), 0) << err;
    EXPECT_EQ(nlohmann::json::parse(out)["scene"], "game");
    EXPECT_EQ(count(err, "crease: progress will not be saved: cannot save in " + plainFile), 1)
        << err;
    EXPECT_EQ(count(err, "cannot save"), 2) << "the log line and the player's line only: " << err;
}

TEST_F(SettingsFolder, ASecondGameOnTheSameFolderRefusesToStart) {
    // The running game: this process holds the folder's store open.
    engine::SettingsStore first;
    ASSERT_TRUE(first.open(data.path() + "/settings"));
    first.setIntegerForKey(settings::BEST_SCORE.name, 57);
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
    EXPECT_EQ(runCrease(args(data.path()), out, err), 0) << err;
}

// Files the game cannot read whole, each with what a start still takes from it.
struct BadFile {
    const char* name;
    std::function<void(const std::string& path)> make;
    int bestScore;       // what the start still holds
    const char* logged;  // what the log says of it
    bool movedAside;     // unreadable as a whole (else: damaged lines, the file copied aside)
    Child how = Child::AS_IS;
};

// A failing case is shown by its name, not by its bytes.
void PrintTo(const BadFile& c, std::ostream* out) {
    *out << c.name;
}

void writeText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

class BadFiles : public SettingsFolder, public ::testing::WithParamInterface<BadFile> {};

TEST_P(BadFiles, StartWithWhatTheyStillHoldAndSaySo) {
    const BadFile& c = GetParam();
    const std::string path = data.path() + "/settings";
    c.make(path);
    const auto type = std::filesystem::symlink_status(path).type();
    const std::string bytes = type == std::filesystem::file_type::regular ? readFile(path) : "";
    std::string out, err;
    const int status = runCrease(args(data.path()), out, err, c.how);
    if (status == CANNOT_DROP) GTEST_SKIP() << "root cannot give up its permission override here";
    ASSERT_EQ(status, 0) << err;
    const nlohmann::json state = nlohmann::json::parse(out);
    EXPECT_EQ(state["scene"], "game");
    EXPECT_EQ(state["bestScore"], c.bestScore) << err;
    EXPECT_GE(count(err, c.logged), 1) << err;
    // Never silently: the player hears it once, besides the log.
    EXPECT_EQ(count(err, "crease: the settings file " + path), 1) << err;
    EXPECT_EQ(count(err, c.movedAside ? "moved aside to " : "copied to "), 1) << err;
    // What was there is kept for inspection, as it was.
    EXPECT_EQ(std::filesystem::symlink_status(path + ".corrupt-1").type(), type);
    EXPECT_EQ(type == std::filesystem::file_type::regular ? readFile(path + ".corrupt-1") : "",
              bytes);
    EXPECT_FALSE(std::filesystem::exists(path + ".corrupt-2"));

    // The file written since reads whole: the next start has nothing to say about it.
    ASSERT_EQ(runCrease(args(data.path()), out, err), 0) << err;
    EXPECT_EQ(count(err, "settings:"), 0) << err;
    EXPECT_EQ(count(err, "crease:"), 0) << err;
}

INSTANTIATE_TEST_SUITE_P(
    SettingsFolder, BadFiles,
    ::testing::Values(
        BadFile{"zero_length", [](const std::string& p) { writeText(p, ""); }, 0,
                "unreadable (the file is empty)", true},
        BadFile{"garbage", [](const std::string& p) { writeText(p, "\x89PNG\r\n\x1a\n\x00junk"); },
                0, "unreadable", true},
        BadFile{"truncated_in_a_value",
                [](const std::string& p) {
                    writeText(p, RETURNING.substr(0, RETURNING.size() - 4) + "s NAME0 An");
                },
                57, "cut off", false},
        BadFile{"one_bad_line",
                [](const std::string& p) {
                    writeText(p,
                              "crease-settings 1\nb firsttime true\ni helpShownforDay 1\n"
                              "x what is this\ni hs 57\nend\n");
                },
                57, "line 4: not an entry", false},
        BadFile{"a_byte_order_mark_and_a_bad_line",
                [](const std::string& p) { writeText(p, "\xEF\xBB\xBF" + RETURNING + "i hs\n"); },
                57, "text after the end line", false},
        BadFile{"a_folder_in_its_place",
                [](const std::string& p) { std::filesystem::create_directory(p); }, 0,
                "not a plain file", true},
        // A pipe in its place must not hang the start waiting for a writer.
        BadFile{"a_pipe_in_its_place", [](const std::string& p) { ::mkfifo(p.c_str(), 0644); }, 0,
                "not a plain file", true},
        BadFile{"no_permission_to_read",
                [](const std::string& p) {
                    writeText(p, RETURNING);
                    ::chmod(p.c_str(), 0);
                },
                0, "cannot open it: Permission denied", true, Child::PERMISSIONS_HOLD}),
    [](const ::testing::TestParamInfo<BadFile>& info) { return std::string(info.param.name); });

// Data folders that take no file: each is reported once at the start, the game plays a real
// play with its settings in memory, and the folder (and the working folder) stay as they were.
struct UnwritableFolder {
    const char* name;
    // Makes the folder under `root`; returns the path to give as --data-dir.
    std::function<std::string(const std::string& root)> make;
    const char* reason;
    int bestScore;  // read from the folder's file, when it has one
    Child how = Child::AS_IS;
};

// A failing case is shown by its name, not by its bytes.
void PrintTo(const UnwritableFolder& c, std::ostream* out) {
    *out << c.name;
}

class UnwritableFolders : public SettingsFolder,
                          public ::testing::WithParamInterface<UnwritableFolder> {};

TEST_P(UnwritableFolders, AreReportedOnceAndTheGameStillPlays) {
    const UnwritableFolder& c = GetParam();
    const std::string folder = c.make(data.path());
    TempDir cwd;
    const std::map<std::string, std::string> before = contents(folder);
    std::string out, err;
    const int status = runCrease(playArgs(folder), out, err, c.how, cwd.path());
    for (const std::string& dir : {folder, data.path()})
        ::chmod(dir.c_str(), 0755);  // so that the test can clean up
    if (status == CANNOT_DROP) GTEST_SKIP() << "root cannot give up its permission override here";
    ASSERT_EQ(status, 0) << err;
    const nlohmann::json state = nlohmann::json::parse(out);
    EXPECT_TRUE(state["playStarted"].get<bool>()) << state.dump();
    EXPECT_EQ(state["fuel"], 95.0) << "the play is paid for, in memory";
    EXPECT_EQ(state["bestScore"], c.bestScore);
    const std::string report = "crease: progress will not be saved: cannot save in ";
    EXPECT_EQ(count(err, report), 1) << err;
    EXPECT_NE(err.find(std::string(c.reason) + ")"), std::string::npos) << err;
    EXPECT_EQ(count(err, "cannot save"), 2) << "the log line and the player's line only: " << err;
    EXPECT_EQ(count(err, "settings: cannot write"), 0) << "no save is tried and fails: " << err;
    EXPECT_EQ(contents(folder), before) << "nothing in the folder is touched";
    EXPECT_TRUE(contents(cwd.path()).empty()) << "nothing goes to the working folder instead";
}

INSTANTIATE_TEST_SUITE_P(
    SettingsFolder, UnwritableFolders,
    ::testing::Values(
        UnwritableFolder{"a_plain_file_in_its_place",
                         [](const std::string& root) {
                             writeText(root + "/not-a-folder", "x");
                             return root + "/not-a-folder";
                         },
                         "Not a directory", 0},
        UnwritableFolder{"one_that_cannot_be_made",
                         [](const std::string& root) {
                             ::chmod(root.c_str(), 0555);
                             return root + "/crease/data";
                         },
                         "cannot make the folder: Permission denied", 0, Child::PERMISSIONS_HOLD},
        UnwritableFolder{"read_only",
                         [](const std::string& root) {
                             writeText(root + "/settings", RETURNING);
                             ::chmod(root.c_str(), 0555);
                             return root;
                         },
                         "Permission denied", 57, Child::PERMISSIONS_HOLD},
        // A folder left by an earlier run holds its lock file, which still opens for writing.
        UnwritableFolder{"read_only_with_an_old_lock_file",
                         [](const std::string& root) {
                             writeText(root + "/settings", RETURNING);
                             writeText(root + "/settings.lock", "");
                             ::chmod(root.c_str(), 0555);
                             return root;
                         },
                         "Permission denied", 57, Child::PERMISSIONS_HOLD},
        UnwritableFolder{"full_disk",
                         [](const std::string& root) {
                             writeText(root + "/settings", RETURNING);
                             writeText(root + "/settings.lock", "");
                             return root;
                         },
                         "File too large", 57, Child::DISK_FULL}),
    [](const ::testing::TestParamInfo<UnwritableFolder>& info) {
        return std::string(info.param.name);
    });

// A settings file that is a link stays a link: the game reads and writes where it points.
struct LinkedFile {
    const char* name;
    bool absolute;  // the link names its file by an absolute path, else relative to the folder
    std::function<void(const std::string& elsewhere)> make;
    int bestScore;
    const char* movedAside = nullptr;  // where the damaged file goes, beside itself
};

// A failing case is shown by its name, not by its bytes.
void PrintTo(const LinkedFile& c, std::ostream* out) {
    *out << c.name;
}

class LinkedFiles : public SettingsFolder, public ::testing::WithParamInterface<LinkedFile> {};

TEST_P(LinkedFiles, AreWrittenThroughTheirLink) {
    const LinkedFile& c = GetParam();
    const std::string elsewhere = data.path() + "/elsewhere", folder = data.path() + "/data";
    std::filesystem::create_directory(elsewhere);
    std::filesystem::create_directory(folder);
    c.make(elsewhere);
    const std::string link = folder + "/settings", real = elsewhere + "/real";
    const std::string linkText = c.absolute ? real : "../elsewhere/real";
    ASSERT_EQ(::symlink(linkText.c_str(), link.c_str()), 0);
    std::string out, err;
    ASSERT_EQ(runCrease(playArgs(folder), out, err), 0) << err;
    const nlohmann::json state = nlohmann::json::parse(out);
    EXPECT_TRUE(state["playStarted"].get<bool>());
    EXPECT_EQ(state["bestScore"], c.bestScore);
    EXPECT_TRUE(std::filesystem::is_symlink(link)) << "the player's link was replaced";
    EXPECT_EQ(std::filesystem::read_symlink(link).string(), linkText);
    EXPECT_NE(readFile(real).find("\nd currentFuel 95\n"), std::string::npos) << readFile(real);
    EXPECT_FALSE(std::filesystem::exists(real + ".tmp"));
    if (c.movedAside) {
        EXPECT_TRUE(std::filesystem::exists(elsewhere + "/" + c.movedAside)) << err;
        EXPECT_EQ(readFile(elsewhere + "/real.corrupt-1"), "an older one");
    }
    for (const auto& [name, bytes] : contents(folder))
        EXPECT_TRUE(name == "settings" || name == "settings.lock") << name << " in the data folder";
}

INSTANTIATE_TEST_SUITE_P(
    SettingsFolder, LinkedFiles,
    ::testing::Values(
        LinkedFile{"relative", false,
                   [](const std::string& dir) { writeText(dir + "/real", RETURNING); }, 57},
        LinkedFile{"absolute", true,
                   [](const std::string& dir) { writeText(dir + "/real", RETURNING); }, 57},
        // A link made before its file: the first save makes the file where it points.
        LinkedFile{"to_a_file_not_made_yet", false, [](const std::string&) {}, 0},
        // An unreadable file is moved aside beside itself, past an older one, and the link
        // leads to the new one.
        LinkedFile{"to_an_empty_file", false,
                   [](const std::string& dir) {
                       writeText(dir + "/real", "");
                       writeText(dir + "/real.corrupt-1", "an older one");
                   },
                   0, "real.corrupt-2"}),
    [](const ::testing::TestParamInfo<LinkedFile>& info) { return std::string(info.param.name); });

// A link to something that is not a file (here a pipe) is neither read, moved nor replaced:
// the game plays without saving and says why.
TEST_F(SettingsFolder, ALinkToSomethingElseThanAFileIsLeftAlone) {
    const std::string pipe = data.path() + "/pipe", folder = data.path() + "/data";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    std::filesystem::create_directory(folder);
    ASSERT_EQ(::symlink(pipe.c_str(), (folder + "/settings").c_str()), 0);
    std::string out, err;
    ASSERT_EQ(runCrease(playArgs(folder), out, err), 0) << err;
    EXPECT_TRUE(nlohmann::json::parse(out)["playStarted"].get<bool>());
    EXPECT_EQ(count(err, "crease: progress will not be saved: the settings file " + folder +
                             "/settings is a link to " + pipe + ", which is not a plain file"),
              1)
        << err;
    EXPECT_TRUE(std::filesystem::is_fifo(pipe));
    EXPECT_TRUE(std::filesystem::is_symlink(folder + "/settings"));
    EXPECT_EQ(std::vector<std::string>{"pipe"}, [&] {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(data.path()))
            if (e.path().filename() != "data") names.push_back(e.path().filename().string());
        return names;
    }()) << "nothing made or moved beside the pipe";
}

TEST(SettingsFolderSession, GoingToTheBackgroundLeavesTheLatestSaveOnDisk) {
    useUtc();
    TempDir data;
    desktop::Session s(options(data.path()));
    ASSERT_TRUE(s.ok()) << s.error();
    toGame(s);
    GameManager::GetGM()->setGameDataInt("hs", 91);
    run(s, "background");
    EXPECT_NE(readFile(data.path() + "/settings").find("\ni hs 91\n"), std::string::npos);
    run(s, "foreground");
}

}  // namespace
