// The settings store against real files: values survive a reload, odd values read as absent,
// a broken file is moved aside, and a process killed in the middle of writing never leaves a
// file that cannot be read.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <csignal>
#include <limits>

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "ServiceFixtures.h"
#include "engine/Random.h"
#include "engine/SettingsStore.h"

using engine::SettingsStore;
using enginetest::fileExists;
using enginetest::LogCapture;
using enginetest::readWhole;
using enginetest::ScratchDir;

TEST(SettingsStore, EveryTypeRoundTripsThroughTheFile) {
    ScratchDir dir;
    const std::string path = dir.file("settings.txt");
    const std::vector<std::pair<std::string, bool>> bools = {{"firsttime", true},
                                                             {"bMusicOn", false}};
    const std::vector<std::pair<std::string, int>> ints = {
        {"hs", 57}, {"zero", 0}, {"negative", -1}, {"max", INT_MAX}, {"min", INT_MIN}};
    const std::vector<std::pair<std::string, double>> doubles = {{"currentFuel", 100.0},
                                                                 {"fuelTime", 29456789.0},
                                                                 {"tenth", 0.1},
                                                                 {"tiny", -2.5e-300},
                                                                 {"huge", 1.7976931348623157e308}};
    const std::vector<std::pair<std::string, std::string>> strings = {
        {"NAME0", "Ann Lee"},
        {"empty", ""},
        {"spaces", "  leading and trailing  "},
        {"breaks", "line\nbreak\r\nand\ttab"},
        {"backslash", "C:\\path\\n not an escape"},
        {"control", std::string("a\x01z\x7f", 4)},
        {"utf8", "caf\xc3\xa9 \xe2\x9c\x93"},
        {"key with spaces\nand a break", "value"},
        {"looks like the end", "end"},
    };
    {
        SettingsStore store;
        ASSERT_TRUE(store.open(path));
        for (auto& [k, v] : bools) store.setBoolForKey(k, v);
        for (auto& [k, v] : ints) store.setIntegerForKey(k, v);
        for (auto& [k, v] : doubles) store.setDoubleForKey(k, v);
        for (auto& [k, v] : strings) store.setStringForKey(k, v);
        store.flush();
    }
    SettingsStore reloaded;
    ASSERT_TRUE(reloaded.open(path)) << readWhole(path);
    for (auto& [k, v] : bools) EXPECT_EQ(reloaded.getBoolForKey(k, !v), v) << k;
    for (auto& [k, v] : ints) EXPECT_EQ(reloaded.getIntegerForKey(k, 12345), v) << k;
    for (auto& [k, v] : doubles) EXPECT_EQ(reloaded.getDoubleForKey(k, 12345.0), v) << k;
    for (auto& [k, v] : strings) EXPECT_EQ(reloaded.getStringForKey(k, "?"), v) << k;
    EXPECT_EQ(reloaded.values().size(),
              bools.size() + ints.size() + doubles.size() + strings.size());

    // The file is plain text that a person (or the host) can read.
    std::string text = readWhole(path);
    EXPECT_NE(text.find("\ni hs 57\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nb firsttime true\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\ns NAME0 Ann Lee\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nd tenth 0.1\n"), std::string::npos) << text;
}

TEST(SettingsStore, DeletedAndOverwrittenValuesPersist) {
    ScratchDir dir;
    const std::string path = dir.file("settings.txt");
    {
        SettingsStore store;
        store.open(path);
        store.setIntegerForKey("hs", 40);
        store.setIntegerForKey("hs", 57);
        store.setStringForKey("gone", "x");
        store.deleteValueForKey("gone");
        store.setStringForKey("kind", "int first");
        store.setBoolForKey("kind", true);  // a key may change its type
    }
    SettingsStore reloaded;
    reloaded.open(path);
    EXPECT_EQ(reloaded.getIntegerForKey("hs"), 57);
    EXPECT_FALSE(reloaded.hasKey("gone"));
    EXPECT_TRUE(reloaded.getBoolForKey("kind"));
}

TEST(SettingsStore, AbsentKeysReadAsTheDefaults) {
    ScratchDir dir;
    SettingsStore store;
    ASSERT_TRUE(store.open(dir.file("new/folder/settings.txt")));  // folder made on demand
    EXPECT_FALSE(store.getBoolForKey("firsttime"));
    EXPECT_TRUE(store.getBoolForKey("firsttime", true));
    EXPECT_EQ(store.getIntegerForKey("FuelLossForTry", 5), 5);
    EXPECT_EQ(store.getIntegerForKey("hs"), 0);
    EXPECT_EQ(store.getDoubleForKey("currentFuel", 100.0), 100.0);
    EXPECT_EQ(store.getStringForKey("RANK0", "-"), "-");
    EXPECT_EQ(store.getStringForKey("NAME0"), "");
    EXPECT_FALSE(store.hasKey("hs"));
    EXPECT_FALSE(fileExists(store.path()));  // nothing written until a value is set
}

TEST(SettingsStore, WrongTypesAndNonFiniteDoublesReadAsAbsentWithOneLogLine) {
    ScratchDir dir;
    const std::string path = dir.write("settings.txt",
                                       "crease-settings 1\n"
                                       "i hs 57\n"
                                       "b sound true\n"
                                       "d fuel 12.5\n"
                                       "d infinite inf\n"
                                       "d notanumber nan\n"
                                       "i notanint 12abc\n"
                                       "i toolarge 99999999999\n"
                                       "b notabool yes\n"
                                       "end\n");
    SettingsStore store;
    LogCapture log;
    ASSERT_TRUE(store.open(path));
    struct Case {
        const char* key;
        char asked;
    };
    const Case cases[] = {{"hs", 's'},         {"hs", 'b'},       {"hs", 'd'},
                          {"sound", 'i'},      {"fuel", 'i'},     {"infinite", 'd'},
                          {"notanumber", 'd'}, {"notanint", 'i'}, {"toolarge", 'i'},
                          {"notabool", 'b'}};
    for (const Case& c : cases) {
        switch (c.asked) {
            case 's':
                EXPECT_EQ(store.getStringForKey(c.key, "dflt"), "dflt") << c.key;
                break;
            case 'b':
                EXPECT_TRUE(store.getBoolForKey(c.key, true)) << c.key;
                break;
            case 'i':
                EXPECT_EQ(store.getIntegerForKey(c.key, -7), -7) << c.key;
                break;
            case 'd':
                EXPECT_EQ(store.getDoubleForKey(c.key, -7.0), -7.0) << c.key;
                break;
        }
        EXPECT_GE(log.count({std::string("\"") + c.key + "\""}), 1) << log.all();
    }
    // Each odd key is reported once, not at every read.
    store.getStringForKey("hs");
    store.getStringForKey("hs");
    EXPECT_EQ(log.count({"\"hs\""}), 1) << log.all();
    // The right type still reads.
    EXPECT_EQ(store.getIntegerForKey("hs"), 57);
    EXPECT_EQ(store.getDoubleForKey("fuel"), 12.5);

    // Writing a non-finite double keeps it out of every later read too.
    for (double bad : {std::nan(""), std::numeric_limits<double>::infinity()}) {
        store.setDoubleForKey("currentFuel", bad);
        EXPECT_EQ(store.getDoubleForKey("currentFuel", 100.0), 100.0);
        SettingsStore reloaded;
        ASSERT_TRUE(reloaded.open(path));
        EXPECT_EQ(reloaded.getDoubleForKey("currentFuel", 100.0), 100.0);
    }
}

TEST(SettingsStore, AnUnreadableFileIsMovedAsideAndTheStoreStartsEmpty) {
    const std::pair<const char*, std::string> cases[] = {
        {"garbage", "\x89PNG\r\n\x1a\n binary junk"},
        {"no header", "i hs 57\nend\n"},
        {"truncated before the end line", "crease-settings 1\ni hs 57\ns NAME0 An"},
        {"newer version", "crease-settings 2\ni hs 57\nend\n"},
        {"unknown type", "crease-settings 1\nq hs 57\nend\n"},
        {"bad escape", "crease-settings 1\ns NAME0 a\\qb\nend\n"},
        {"cut escape", "crease-settings 1\ns NAME0 a\\x4\nend\n"},
        {"text after the end", "crease-settings 1\ni hs 57\nend\ni hs 58\n"},
    };
    for (const auto& [what, text] : cases) {
        SCOPED_TRACE(what);
        ScratchDir dir;
        const std::string path = dir.write("settings.txt", text);
        LogCapture log;
        SettingsStore store;
        EXPECT_FALSE(store.open(path));
        EXPECT_TRUE(store.values().empty());
        EXPECT_EQ(store.getIntegerForKey("hs"), 0);
        // Nothing is lost: the old bytes are kept under a new name, and the log says where.
        EXPECT_EQ(readWhole(path + ".corrupt-1"), text);
        EXPECT_FALSE(fileExists(path));
        EXPECT_EQ(log.count({path, "corrupt-1"}), 1) << log.all();

        // The store works on: the next write makes a new, good file.
        store.setIntegerForKey("hs", 3);
        SettingsStore reloaded;
        EXPECT_TRUE(reloaded.open(path));
        EXPECT_EQ(reloaded.getIntegerForKey("hs"), 3);
    }
}

TEST(SettingsStore, ASecondBrokenFileDoesNotOverwriteTheFirstOneMovedAside) {
    ScratchDir dir;
    const std::string path = dir.write("settings.txt", "first broken");
    LogCapture log;
    SettingsStore store;
    EXPECT_FALSE(store.open(path));
    dir.write("settings.txt", "second broken");
    EXPECT_FALSE(store.open(path));
    EXPECT_EQ(readWhole(path + ".corrupt-1"), "first broken");
    EXPECT_EQ(readWhole(path + ".corrupt-2"), "second broken");
}

TEST(SettingsStore, EmptyFileAndCommentsAreAccepted) {
    ScratchDir dir;
    SettingsStore store;
    EXPECT_TRUE(store.open(dir.write("empty.txt", "")));
    EXPECT_TRUE(store.values().empty());
    EXPECT_TRUE(store.open(dir.write("edited.txt",
                                     "# edited by hand\r\n\r\ncrease-settings 1\r\n"
                                     "# a comment between entries\n"
                                     "s NAME0\n"  // empty value, trailing space stripped
                                     "i hs 9\r\nend\n\n# trailing comment\n")));
    EXPECT_EQ(store.getIntegerForKey("hs"), 9);
    EXPECT_TRUE(store.hasKey("NAME0"));
    EXPECT_EQ(store.getStringForKey("NAME0", "x"), "");
}

TEST(SettingsStore, ABatchWritesOnceAtItsEnd) {
    ScratchDir dir;
    const std::string path = dir.file("settings.txt");
    SettingsStore store;
    store.open(path);
    store.beginBatch();
    for (int i = 0; i < 500; ++i) store.setStringForKey("NAME" + std::to_string(i), "p");
    EXPECT_FALSE(fileExists(path));
    store.endBatch();
    SettingsStore reloaded;
    reloaded.open(path);
    EXPECT_EQ(reloaded.values().size(), 500u);
}

namespace {

// What the killed writer stores with counter n: a payload whose size changes with n, so a
// torn file could not pass for a whole one.
std::string payloadFor(int n) {
    return std::string(1000 + (n * 7919) % 60000, char('a' + n % 26));
}

[[noreturn]] void writeForever(const std::string& path) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    SettingsStore store;
    store.open(path);
    for (int n = 1;; ++n) {
        store.beginBatch();
        store.setIntegerForKey("n", n);
        store.setStringForKey("payload", payloadFor(n));
        store.setDoubleForKey("half", n / 2.0);
        store.endBatch();
        store.setIntegerForKey("after", n);  // a second replacement between the batches
    }
}

}  // namespace

TEST(SettingsStore, AProcessKilledWhileWritingNeverLeavesAnUnreadableFile) {
    ScratchDir dir;
    const std::string path = dir.file("settings.txt");
    {
        SettingsStore seed;
        seed.open(path);
        seed.setIntegerForKey("n", 0);
        seed.setStringForKey("payload", payloadFor(0));
        seed.setDoubleForKey("half", 0);
    }
    engine::Random::seed(20240607);
    int sawProgress = 0;
    int lastN = 0;
    for (int kill = 0; kill < 30; ++kill) {
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) writeForever(path);
        ::usleep(1000 + engine::Random::next() % 20000);
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));

        SettingsStore store;
        LogCapture log;
        ASSERT_TRUE(store.open(path)) << "kill " << kill << ": " << log.all();
        int n = store.getIntegerForKey("n", -1);
        ASSERT_GE(n, 0) << "kill " << kill;
        EXPECT_EQ(store.getStringForKey("payload"), payloadFor(n)) << "kill " << kill;
        EXPECT_EQ(store.getDoubleForKey("half", -1), n / 2.0) << "kill " << kill;
        EXPECT_TRUE(log.lines.empty()) << log.all();
        sawProgress += n > 0;
        lastN = n;
    }
    EXPECT_FALSE(fileExists(path + ".corrupt-1"));
    EXPECT_GT(sawProgress, 0) << "the writer never got a write in before it was killed";
    EXPECT_GT(lastN, 0);
}
