// The settings store against real files: values survive a reload, odd values read as absent,
// a damaged file keeps what still reads and is copied aside, an unreadable one is moved aside,
// the writer thread coalesces and syncs, the folder's lock and links are respected, and a
// process killed in the middle of writing never leaves a file that cannot be read.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <limits>

#include <dirent.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "ServiceFixtures.h"
#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/DurableFile.h"
#include "engine/Random.h"
#include "engine/SettingsStore.h"

using engine::SettingsStore;
using enginetest::fileExists;
using enginetest::LogCapture;
using enginetest::readWhole;
using enginetest::ScratchDir;

namespace {

// What the file of a store holds on disk once its writer is done, read by a second store
// beside it (which the first one's lock keeps read-only).
std::map<std::string, SettingsStore::Value> onDisk(SettingsStore& store, const std::string& path) {
    // Waits for pending writes first, so that the second store does not read an older file. The
    // store passed in must be open on this path, as the check below expects its lock to be held.
    // The map is returned by value and outlives the reader.
    store.sync();
    SettingsStore reader;
    reader.open(path);
    EXPECT_TRUE(reader.lockedByOther());
    return reader.values();
}

}  // namespace

// Writes a table of values of each type through one store, reads them back through a second one,
// and then looks at the raw text. Equality is exact for doubles too, so the text has to carry
// enough digits to give back the same bits.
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
    // Values that would break a format of one entry per line if stored raw: line breaks,
    // backslashes that look like escapes, outer spaces, control bytes, a key with spaces and a
    // break, and a value equal to the closing word.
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
        // The inner scope ends the first store before the file is opened again; while it lived,
        // its lock would make the second open fail.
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
    // The defaults differ from the stored values (!v here, 12345 and "?" below), so a lost key
    // cannot pass as a correct read.
    for (auto& [k, v] : bools) EXPECT_EQ(reloaded.getBoolForKey(k, !v), v) << k;
    for (auto& [k, v] : ints) EXPECT_EQ(reloaded.getIntegerForKey(k, 12345), v) << k;
    for (auto& [k, v] : doubles) EXPECT_EQ(reloaded.getDoubleForKey(k, 12345.0), v) << k;
    for (auto& [k, v] : strings) EXPECT_EQ(reloaded.getStringForKey(k, "?"), v) << k;
    // The total of 21 shows that no key was split in two, merged with another or invented.
    EXPECT_EQ(reloaded.values().size(),
              bools.size() + ints.size() + doubles.size() + strings.size());

    // The file is plain text that a person (or the host) can read.
    std::string text = readWhole(path);
    // The line breaks at both ends make this match a whole line: type letter, key, value.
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
        // Setting a key again replaces its value; the reload must see 57, not 40. There is no
        // flush here, so closing the store at the end of the scope has to write what is pending.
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
    // True also for a file that does not exist yet: a new store is not a damaged one.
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

// Lines such as "i notanint 12abc" have the shape of an entry, so the file opens as good. Whether
// the value fits its type is found out when a getter asks, and the getter then returns the
// caller's default.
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
    // The letter says which getter is asked. The first five rows ask for a type other than the
    // stored one, the other five for the right type with a value it cannot hold, such as
    // 99999999999 for an int.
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
                // No conversion takes place: 12.5 asked as an integer gives the default -7, not
                // 12.
                EXPECT_EQ(store.getIntegerForKey(c.key, -7), -7) << c.key;
                break;
            case 'd':
                EXPECT_EQ(store.getDoubleForKey(c.key, -7.0), -7.0) << c.key;
                break;
        }
        // The quotes are part of the search, so a short key such as hs cannot match inside another
        // word.
        EXPECT_GE(log.count({std::string("\"") + c.key + "\""}), 1) << log.all();
    }
    // Each odd key is reported once, not at every read.
    store.getStringForKey("hs");
    store.getStringForKey("hs");
    // Five reads of hs with the wrong type by now, three from the table and two above, and still
    // one line.
    EXPECT_EQ(log.count({"\"hs\""}), 1) << log.all();
    // The right type still reads.
    EXPECT_EQ(store.getIntegerForKey("hs"), 57);
    EXPECT_EQ(store.getDoubleForKey("fuel"), 12.5);

    // Writing a non-finite double keeps it out of every later read too.
    for (double bad : {std::nan(""), std::numeric_limits<double>::infinity()}) {
        // The key must read as absent at once from memory, and again from the file after the sync.
        store.setDoubleForKey("currentFuel", bad);
        EXPECT_EQ(store.getDoubleForKey("currentFuel", 100.0), 100.0);
        store.sync();
        SettingsStore reloaded;
        reloaded.open(path);
        EXPECT_EQ(reloaded.getDoubleForKey("currentFuel", 100.0), 100.0);
    }
}

TEST(SettingsStore, AnUnreadableFileIsMovedAsideAndTheStoreStartsEmpty) {
    const std::pair<const char*, std::string> cases[] = {
        {"zero length", ""},
        {"only comments", "# nothing else\n\n"},
        {"garbage", "\x89PNG\r\n\x1a\n binary junk"},
        {"no header", "i hs 57\nend\n"},
        {"newer version", "crease-settings 2\ni hs 57\nend\n"},
    };
    // None of these texts has a header of the known version, so no entry is believed, even where
    // one would read well on its own. A newer version number is refused in the same way.
    for (const auto& [what, text] : cases) {
        SCOPED_TRACE(what);
        ScratchDir dir;
        const std::string path = dir.write("settings.txt", text);
        LogCapture log;
        SettingsStore store;
        // False reports the state of the file; the store itself is open and usable, as the write
        // further down shows.
        EXPECT_FALSE(store.open(path));
        EXPECT_TRUE(store.values().empty());
        EXPECT_EQ(store.getIntegerForKey("hs"), 0);
        // Nothing is lost: the old bytes are kept under a new name, and the log says where.
        EXPECT_EQ(readWhole(path + ".corrupt-1"), text);
        // The old file was renamed, not copied, so its name is free until the next write.
        EXPECT_FALSE(fileExists(path));
        EXPECT_EQ(log.count({path, "unreadable", "corrupt-1"}), 1) << log.all();

        // The store works on: the next write makes a new, good file.
        store.setIntegerForKey("hs", 3);
        // Closing writes the pending value and gives up the lock, which the reload needs.
        store.close();
        SettingsStore reloaded;
        EXPECT_TRUE(reloaded.open(path));
        EXPECT_EQ(reloaded.getIntegerForKey("hs"), 3);
    }
}

// Each line stands alone: one bad line (or a file cut short) costs that line only.
struct DamagedFile {
    // Becomes part of the test's name, so it is limited to letters, digits and underscores.
    const char* name;
    std::string text;
    std::map<std::string, std::string> kept;  // key -> stored text
    const char* logged;                       // what the log line about the damage says
};

// A failing case is shown by its name, not by its bytes.
void PrintTo(const DamagedFile& c, std::ostream* out) {
    *out << c.name;
}

class DamagedFiles : public testing::TestWithParam<DamagedFile> {};

// Runs once per damaged text: open, compare what was kept, check the log and the copy, then reload
// the rewritten file, which must be free of complaints.
TEST_P(DamagedFiles, KeepEveryEntryThatReadsWholeAndCopyTheFileAside) {
    const DamagedFile& c = GetParam();
    ScratchDir dir;
    const std::string path = dir.write("settings.txt", c.text);
    LogCapture log;
    SettingsStore store;
    EXPECT_FALSE(store.open(path));
    std::map<std::string, std::string> kept;
    // Compares the stored text alone; the types of the kept entries are not part of the
    // expectation.
    for (const auto& [key, value] : store.values()) kept[key] = value.text;
    EXPECT_EQ(kept, c.kept);
    EXPECT_GE(log.count({path, c.logged, "dropped"}), 1) << log.all();
    EXPECT_EQ(log.count({path, "copied to", "corrupt-1"}), 1) << log.all();
    // The damaged bytes stay for inspection; the file itself is rewritten clean at once.
    EXPECT_EQ(readWhole(path + ".corrupt-1"), c.text);
    store.sync();
    // No setter was called, so this one write is the rewrite that open() asked for.
    EXPECT_EQ(store.writeCount(), 1);
    store.close();
    // A separate capture for the reload, so that the lines about the first damage do not count.
    LogCapture quiet;
    SettingsStore reloaded;
    EXPECT_TRUE(reloaded.open(path)) << quiet.all();
    EXPECT_EQ(reloaded.values().size(), c.kept.size());
    EXPECT_TRUE(quiet.lines.empty()) << quiet.all();
    // A second copy would mean that the rewritten file was taken for damaged again.
    EXPECT_FALSE(fileExists(path + ".corrupt-2"));
}

const std::string GOOD_HEAD = "crease-settings 1\ni hs 57\nb firsttime true\n";
// A file as the store writes it, with one byte changed after the checksum was taken.
const std::string CHANGED_UNDER_ITS_CHECKSUM = [] {
    std::string text = GOOD_HEAD + engine::endLine(GOOD_HEAD);
    text[text.find("hs 57") + 3] = '8';
    return text;
}();

INSTANTIATE_TEST_SUITE_P(
    SettingsStore, DamagedFiles,
    testing::Values(DamagedFile{"unknown_type",
                                GOOD_HEAD + "q odd 1\nd currentFuel 40\nend\n",
                                {{"hs", "57"}, {"firsttime", "true"}, {"currentFuel", "40"}},
                                "line 4: not an entry"},
                    DamagedFile{"bad_escape",
                                GOOD_HEAD + "s NAME0 a\\qb\ns NAME1 Ann\nend\n",
                                {{"hs", "57"}, {"firsttime", "true"}, {"NAME1", "Ann"}},
                                "bad escape in the value of \"NAME0\""},
                    DamagedFile{"cut_escape",
                                GOOD_HEAD + "s NAME0 a\\x4\nend\n",
                                {{"hs", "57"}, {"firsttime", "true"}},
                                "line 4"},
                    DamagedFile{"no_end_line_cut_in_a_value",
                                GOOD_HEAD + "s NAME0 An",
                                {{"hs", "57"}, {"firsttime", "true"}},
                                "cut off"},
                    DamagedFile{"no_end_line_after_a_whole_line",
                                GOOD_HEAD,
                                {{"hs", "57"}, {"firsttime", "true"}},
                                "no end line"},
                    DamagedFile{"a_value_changed_under_the_checksum",
                                CHANGED_UNDER_ITS_CHECKSUM,
                                {{"hs", "87"}, {"firsttime", "true"}},
                                "checksum does not match"},
                    DamagedFile{"cut_inside_the_end_line",
                                GOOD_HEAD + engine::endLine(GOOD_HEAD).substr(0, 12),
                                {{"hs", "57"}, {"firsttime", "true"}},
                                "cut off"},
                    DamagedFile{"cut_before_the_end_line_break",
                                GOOD_HEAD + "end",
                                {{"hs", "57"}, {"firsttime", "true"}},
                                "end line is cut off"},
                    DamagedFile{"text_after_the_end",
                                GOOD_HEAD + "end\ni hs 58\n",
                                {{"hs", "57"}, {"firsttime", "true"}},
                                "text after the end line"}),
    [](const testing::TestParamInfo<DamagedFile>& info) { return std::string(info.param.name); });

TEST(SettingsStore, ASecondBrokenFileDoesNotOverwriteTheFirstOneMovedAside) {
    ScratchDir dir;
    const std::string path = dir.write("settings.txt", "first broken");
    LogCapture log;
    SettingsStore store;
    EXPECT_FALSE(store.open(path));
    dir.write("settings.txt", "second broken");
    // Opens again with the same store and no close in between. The name ending in 1 is taken, so
    // the number goes up and the first file's bytes stay as they were.
    EXPECT_FALSE(store.open(path));
    EXPECT_EQ(readWhole(path + ".corrupt-1"), "first broken");
    EXPECT_EQ(readWhole(path + ".corrupt-2"), "second broken");
}

TEST(SettingsStore, CommentsLineEndsAndAByteOrderMarkAreAccepted) {
    ScratchDir dir;
    SettingsStore store;
    LogCapture log;
    // The header need not be the first line: a byte order mark, a comment and a blank line may
    // come before it, and both kinds of line end may be mixed in one file.
    EXPECT_TRUE(store.open(dir.write("edited.txt",
                                     "\xEF\xBB\xBF# edited by hand\r\n\r\ncrease-settings 1\r\n"
                                     "# a comment between entries\n"
                                     "s NAME0\n"  // empty value, trailing space stripped
                                     "i hs 9\r\nend\n\n# trailing comment\n")));
    EXPECT_EQ(store.getIntegerForKey("hs"), 9);
    // An empty value is not an absent one: the key exists, and the getter returns "" instead of
    // the default "x".
    EXPECT_TRUE(store.hasKey("NAME0"));
    EXPECT_EQ(store.getStringForKey("NAME0", "x"), "");
    EXPECT_TRUE(log.lines.empty()) << log.all();
    EXPECT_FALSE(fileExists(dir.file("edited.txt.corrupt-1")));
}

TEST(SettingsStore, ABatchWritesOnceAtItsEnd) {
    ScratchDir dir;
    const std::string path = dir.file("settings.txt");
    SettingsStore store;
    store.open(path);
    store.beginBatch();
    for (int i = 0; i < 500; ++i) store.setStringForKey("NAME" + std::to_string(i), "p");
    // 500 setters have run and the writer has not touched the disk, since the batch holds its
    // changes back until it ends.
    EXPECT_FALSE(fileExists(path));
    store.endBatch();
    EXPECT_EQ(onDisk(store, path).size(), 500u);
    // Read after onDisk(), whose sync has waited for the writer; asked earlier, the count could
    // still be 0.
    EXPECT_EQ(store.writeCount(), 1);
}

// Changes that come back to what the file holds write no file; a value that does change is
// written as ever.
TEST(SettingsStoreWriter, ABatchThatEndsWhereTheFileIsWritesNothing) {
    ScratchDir dir;
    const std::string path = dir.file("settings.txt");
    SettingsStore store;
    store.open(path);
    store.setIntegerForKey("hs", 10);
    store.setBoolForKey("bSoundOn", true);
    store.sync();
    const long before = store.writeCount();
    store.beginBatch();
    store.setIntegerForKey("hs", 11);
    store.setIntegerForKey("hs", 10);
    store.deleteValueForKey("bSoundOn");
    store.setBoolForKey("bSoundOn", true);
    store.endBatch();
    store.sync();
    EXPECT_EQ(store.writeCount(), before);
    store.setIntegerForKey("hs", 12);
    EXPECT_EQ(onDisk(store, path).at("hs").text, "12");
    EXPECT_EQ(store.writeCount(), before + 1);
}

// The writer takes the core only when nothing else wants it: while a store is open, one thread
// of the process runs at the idle policy.
TEST(SettingsStoreWriter, TheWriterRunsAtTheIdlePolicy) {
    auto idleThreads = [] {
        int idle = 0;
        DIR* tasks = opendir("/proc/self/task");
        if (!tasks) return -1;
        while (const dirent* e = readdir(tasks))
            if (e->d_name[0] != '.') idle += sched_getscheduler(std::atoi(e->d_name)) == SCHED_IDLE;
        closedir(tasks);
        return idle;
    };
    ScratchDir dir;
    SettingsStore store;
    store.open(dir.file("settings.txt"));
    store.setIntegerForKey("hs", 1);
    store.sync();  // waited for, the writer works as any thread; then it goes back to idle
    EXPECT_EQ(idleThreads(), 1);
    store.close();
    EXPECT_EQ(idleThreads(), 0);
}

TEST(SettingsStoreWriter, EverythingSavedInOneFrameIsOneWrite) {
    ScratchDir dir;
    const std::string path = dir.file("settings.txt");
    SettingsStore& store = SettingsStore::getInstance();
    store.open(path);
    engine::Director* director = engine::Director::getInstance();
    int frame = 0;
    // The address of the local counter serves as the target, a plain identity for the scheduler,
    // so no node is needed.
    director->getScheduler()->schedule(
        [&](float) {
            ++frame;
            // What the game does on a busy frame: many setters, each with its own flush.
            for (int i = 0; i < 50; ++i) {
                store.setIntegerForKey("SCORE" + std::to_string(i), frame * 100 + i);
                store.flush();
            }
        },
        &frame, 0, "saves", false);
    for (int f = 1; f <= 3; ++f) {
        director->frame(1 / 60.f, false);
        // Waiting here keeps the frames apart. Without it the writer could merge two frames into
        // one write and the count would fall behind.
        store.sync();
        EXPECT_EQ(store.writeCount(), f) << "frame " << f;
    }
    // The call-back refers to locals of this test and must be gone before they are.
    director->getScheduler()->unscheduleAllForTarget(&frame);
    const auto disk = onDisk(store, path);
    ASSERT_EQ(disk.count("SCORE49"), 1u);
    // Frame 3 times 100 plus index 49: the value of the last frame, not of an earlier one.
    EXPECT_EQ(disk.at("SCORE49").text, "349");
    store.close();
    engine::Director::reset();
}

// The least an application needs to be sent to the background. The counter shows that the static
// enterBackground() reached this object.
class QuietApp : public engine::Application {
  public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override { ++backgrounds; }
    void applicationWillEnterForeground() override {}
    int backgrounds = 0;
};

TEST(SettingsStoreWriter, ASaveRightBeforeTheBackgroundIsOnDiskWhenTheCallReturns) {
    ScratchDir dir;
    const std::string path = dir.file("settings.txt");
    SettingsStore& store = SettingsStore::getInstance();
    store.open(path);
    QuietApp app;
    for (int n = 1; n <= 20; ++n) {
        // The length grows with each round and keeps the file above 20000 bytes, so the write
        // takes some work and a leftover from the round before would differ.
        store.setStringForKey("payload", std::string(size_t(20000 + n), 'x'));
        store.setIntegerForKey("hs", n);
        // No sync() follows: the call itself has to wait until the file is on disk.
        engine::Application::enterBackground();
        // Read as bytes, not through a store: exactly what a kill right now would leave.
        const std::string text = readWhole(path);
        ASSERT_NE(text.find("\ni hs " + std::to_string(n) + "\n"), std::string::npos) << n;
    }
    EXPECT_EQ(app.backgrounds, 20);
    store.close();
}

TEST(SettingsStoreWriter, ASymlinkedFileIsWrittenThroughAndStaysALink) {
    ScratchDir dir;
    const std::string real =
        dir.write("elsewhere/real-settings.txt", "crease-settings 1\ni hs 40\nend\n");
    const std::string link = dir.file("data/settings.txt");
    std::system(("mkdir -p '" + dir.file("data") + "'").c_str());
    // The link's target is relative, so it is resolved from the link's own folder, data, and not
    // from the working directory.
    ASSERT_EQ(::symlink("../elsewhere/real-settings.txt", link.c_str()), 0);
    {
        SettingsStore store;
        ASSERT_TRUE(store.open(link));
        EXPECT_EQ(store.getIntegerForKey("hs"), 40);
        store.setIntegerForKey("hs", 57);
    }
    struct stat st;
    // lstat looks at the link itself; stat would follow it and report the plain file behind it.
    ASSERT_EQ(::lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the player's link was replaced by a plain file";
    EXPECT_NE(readWhole(real).find("\ni hs 57\n"), std::string::npos) << readWhole(real);
    // The temporary file belongs beside the real file, and none may be left once the new content
    // is in place.
    EXPECT_FALSE(fileExists(real + ".tmp"));
}

TEST(SettingsStoreWriter, ASecondStoreOnTheSameFolderIsReadOnlyAndSaysSo) {
    ScratchDir dir;
    const std::string path = dir.file("settings.txt");
    SettingsStore first;
    ASSERT_TRUE(first.open(path));
    first.setIntegerForKey("hs", 57);
    // The file must hold 57 before the second store opens, because that store reads it once the
    // lock has been refused.
    first.sync();

    LogCapture log;
    SettingsStore second;
    // False although the file is good: the lock is taken, so this store cannot save.
    EXPECT_FALSE(second.open(path));
    EXPECT_TRUE(second.lockedByOther());
    EXPECT_NE(second.problem().find("another running game"), std::string::npos) << second.problem();
    EXPECT_EQ(log.count({"another running game", dir.path()}), 1) << log.all();
    EXPECT_EQ(second.getIntegerForKey("hs"), 57);  // it still reads what is there
    second.setIntegerForKey("hs", 3);              // but never writes over the first
    second.sync();
    // Both stores have synced by now, so a write by the second one would show here as 3.
    EXPECT_EQ(onDisk(first, path).at("hs").text, "57");

    // Once the first one closes, the folder is free again.
    first.close();
    // The refused store is closed too, so that the third one meets no other store on this folder.
    second.close();
    SettingsStore third;
    EXPECT_TRUE(third.open(path));
    EXPECT_FALSE(third.lockedByOther());
    EXPECT_EQ(third.problem(), "");
}

TEST(SettingsStoreWriter, AFolderThatCannotBeWrittenLeavesTheStoreInMemoryAndSaysSo) {
    ScratchDir dir;
    // The data folder's name is taken by a plain file: nothing can be created in it.
    const std::string notAFolder = dir.write("data", "a plain file");
    LogCapture log;
    SettingsStore store;
    EXPECT_FALSE(store.open(notAFolder + "/settings.txt"));
    EXPECT_NE(store.problem().find("cannot save in " + notAFolder), std::string::npos)
        << store.problem();
    EXPECT_EQ(log.count({"cannot save in"}), 1) << log.all();
    store.setIntegerForKey("hs", 12);  // the game plays on, in memory
    EXPECT_EQ(store.getIntegerForKey("hs"), 12);
    store.sync();
    // Opening, setting and syncing all met the same obstacle, and the log still has one line about
    // it.
    EXPECT_EQ(log.count({"cannot"}), 1) << "reported once: " << log.all();
    EXPECT_EQ(readWhole(notAFolder), "a plain file");
}

namespace {

// What the killed writer stores with counter n: a payload whose size changes with n, so a
// torn file could not pass for a whole one.
std::string payloadFor(int n) {
    // The size follows from n alone, so the reader can work out the expected text: n = 1 gives
    // 8919 times 'b', n = 8 gives 4352 times 'i'. It stays between 1000 and 60999, and it may
    // shrink from one n to the next, so a shorter file also has to replace a longer one
    // completely.
    return std::string(1000 + (n * 7919) % 60000, char('a' + n % 26));
}

// It says on `ready` once its first value is on the disk, so that the kills fall among the writes
// however slowly it starts (under an emulator) and however little the idle writer gets to run.
[[noreturn]] void writeForever(const std::string& path, int ready) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    SettingsStore store;
    store.open(path);
    for (int n = 1;; ++n) {
        if (n == 2) {
            store.sync();
            const char started = 1;
            if (::write(ready, &started, 1) != 1) ::_exit(1);
        }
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
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) writeForever(path, ready[1]);
        ::close(ready[1]);
        char started = 0;
        ASSERT_EQ(::read(ready[0], &started, 1), 1) << "the writer did not start";
        ::close(ready[0]);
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

// A file the store wrote, with each of its bytes flipped in turn: the store notices every one
// (it reads the file as damaged) and never takes a changed value as whole.
TEST(SettingsStore, EveryFlippedByteOfAWrittenFileIsNoticed) {
    ScratchDir dir;
    const std::string path = dir.file("settings.txt");
    {
        SettingsStore store;
        store.open(path);
        store.setIntegerForKey("hs", 445);
        store.setBoolForKey("firsttime", true);
        store.setDoubleForKey("currentFuel", 35.5);
        store.setStringForKey("NAME0", "Ann Lee");
    }
    const std::string text = readWhole(path);
    ASSERT_FALSE(text.empty());
    LogCapture quiet;
    size_t noticed = 0;
    for (size_t offset = 0; offset < text.size(); ++offset) {
        std::string flipped = text;
        flipped[offset] = char(flipped[offset] ^ 1);
        ScratchDir each;
        SettingsStore store;
        const bool whole = store.open(each.write("settings.txt", flipped));
        noticed += !whole;
        EXPECT_FALSE(whole) << "a flip at offset " << offset << " went unnoticed";
    }
    std::printf("settings flip sweep: %zu of %zu byte flips noticed\n", noticed, text.size());
}
