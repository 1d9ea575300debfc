// The career file as the real `crease` executable meets it, one case a row: what the start
// says, what the innings then played does to the file, and that the file as it was is never
// lost. Then the file under stress: every truncation of a real career file, a process killed
// while it saves, and a disk that fills during play.
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <functional>

#include "desktop/AnalyticsLog.h"
#include "desktop/Career.h"
#include "engine/DurableFile.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "support/CreaseProcess.h"
#include "support/GameLadder.h"
#include "support/GameTestSupport.h"

using namespace gametest;

namespace {

// PLAY, the first touch, then no swing at all: the stumps fall within the wait.
const std::string WICKET_SCRIPT = support::scriptOf(support::returningPlayer()) +
                                  "frames 75\n"
                                  "dump\n"
                                  "tap 568 220\n"
                                  "frames 32\n"
                                  "tap 700 420\n"
                                  "wait 20\n"
                                  "dump\n";

// A record the game wrote: three innings with their shots, one at a negative height.
std::string wholeRecord() {
    // The totals are left to Career::add, so the text has the totals and innings lines the game
    // itself would write.
    career::Career c;
    const std::vector<std::vector<career::Shot>> shots = {
        {}, {{0, 1, 210}, {2, 4, 455}, {4, 4, -20}}, {{3, 6, 600}, {5, 6, -2618}, {1, 2, 330}}};
    // Innings i scores i * 20 runs off 10 + i balls: 0 off 10, 20 off 11 and 40 off 12. The totals
    // are therefore played 3, runs 60, best 40 and balls 33. The flipped-byte cases below search
    // for "runs 60" and "best 40", so a change here has to be carried over to them.
    for (int i = 0; i < 3; ++i) {
        career::Innings in;
        in.runs = i * 20;
        in.balls = 10 + i;
        in.outType = i;
        in.fours = i;
        in.shots = shots[size_t(i)];
        c.add(in);
    }
    return c.serialize();
}

// A record of the first version: no header, no end line.
const std::string FIRST_VERSION =
    "# Crease career: totals, then the last 50 innings, oldest first.\n"
    "played 2\nruns 30\nbest 20\nballs 40\nones 1\ntwos 2\nfours 2\nsixes 0\nducks 0\n"
    "powerUps 0\nout 1 1 0 0 0\nzones 1 2 2 0 0 0\n"
    "innings runs=10 balls=20 out=0 ones=0 twos=1 fours=2 sixes=0 powerUps=0 "
    "shots=1@300,2@500,2@460\n"
    "innings runs=20 balls=20 out=1 ones=1 twos=1 fours=0 sixes=0 powerUps=0 shots=0@100\n";

// The body of `record` with its end line made again (a hand-made file the game would write).
std::string withEndLine(const std::string& body) {
    // The body must end with a newline, so that the end line starts a line of its own.
    return body + engine::endLine(body);
}

// Cuts at the last end line and keeps the newline before it. A text without one comes back whole,
// as substr then runs to the end.
std::string withoutEndLine(const std::string& record) {
    return record.substr(0, record.rfind("end crc32 "));
}

// What the run must do with the file it finds; the test picks its checks on the file by this
// value.
enum class Outcome {
    WHOLE,    // read whole; the innings is added to it
    DAMAGED,  // what reads is kept and said; a copy of the file as it was sits beside it
    REFUSED,  // said at start; the file is left exactly as it was, nothing written
};

// One state of the career file and what must come of it. The file is made by a function, not given
// as text, because some cases are links, folders, pipes or files with special permissions.
struct CareerCase {
    const char* name;
    // Makes the career file in the data folder `data` (links may lead to `root`/elsewhere).
    std::function<void(const std::string& data, const std::string& root)> make;
    Outcome outcome;
    // As wide as the record's own totals, since one case starts just below career::TOTAL_MAX.
    long long played;  // innings the record holds at start
    // A part of the message is enough: the test searches for it in the error output.
    const char* said;  // on the terminal at start ("" for nothing about the career)
    // Most cases run the child as it is. The case without read permission needs a child that file
    // permissions bind, which root is not.
    Child how = Child::AS_IS;
};

// GoogleTest finds this by its name and prints a failing case by its label, not as raw bytes.
void PrintTo(const CareerCase& c, std::ostream* os) {
    *os << c.name;
}

// The arguments are in the order of symlink(): where the link leads, then where it stands. A
// relative target counts from the link's own folder, so "../elsewhere/my-career" at data/career
// leads to elsewhere/my-career beside data. A failure ends this helper and is recorded, but the
// caller runs on.
void link(const std::string& to, const std::string& at) {
    ASSERT_EQ(::symlink(to.c_str(), at.c_str()), 0) << at << ": " << std::strerror(errno);
}

void writeText(const std::string& path, const std::string& text) {
    // Also makes the folders on the way, so a case can write to a place outside the data folder
    // without preparing it.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // The stream is a temporary: it is closed, and its bytes written out, by the end of this
    // statement.
    std::ofstream(path, std::ios::binary) << text;
}

// How an entry stands, without opening it (a pipe must not be opened).
std::string entryOf(const std::string& path) {
    // lstat describes the link itself, where stat would follow it and fail on a loop or a dangling
    // link.
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) return "none";
    if (S_ISLNK(st.st_mode)) {
        // readlink adds no terminator, so the string is built from the returned length; a failure,
        // -1, becomes an empty target.
        char to[4096];
        const ssize_t n = ::readlink(path.c_str(), to, sizeof to);
        return "link to " + std::string(to, size_t(std::max<ssize_t>(n, 0)));
    }
    // The content is part of the answer, so comparing two of these strings compares the kind of
    // entry and its bytes at once.
    if (S_ISREG(st.st_mode)) return "file " + readFile(path);
    // Just the type bits, so a change of permissions does not make the entry look different.
    return "mode " + std::to_string(st.st_mode & S_IFMT);
}

// Each dump is one line of JSON. The wicket script dumps twice, so index 0 is the state at the
// start and index 1 the state after the innings. A line that is not JSON throws and fails the
// test.
std::vector<nlohmann::json> dumpsOf(const std::string& out) {
    std::vector<nlohmann::json> dumps;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) dumps.push_back(nlohmann::json::parse(line));
    return dumps;
}

// Runs of the real executable on a data folder of the test's, with the wicket script.
class CareerRuns : public ::testing::Test {
  protected:
    void SetUp() override {
        useUtc();
        // Kept in a folder apart from root, so that the script does not show up beside the files a
        // case makes.
        script = scripts.path() + "/wicket.txt";
        std::ofstream(script) << WICKET_SCRIPT;
    }
    // The seed and the clock are fixed, so the same innings is played each time and the wicket
    // falls within the script's wait. Returns the child's exit status, or CANNOT_DROP when it
    // could not be run the way `how` asks.
    int play(const std::string& data, std::string& out, std::string& err, Child how) {
        return runCrease(
            "--headless --seed 3 --clock 1699999980 --data-dir " + data + " --script " + script,
            out, err, how);
    }
    TempDir root, scripts;
    std::string script;
};

class CareerFiles : public CareerRuns, public ::testing::WithParamInterface<CareerCase> {};

// Makes the case's file, notes how it stands, plays one innings in the real executable and
// compares. Unless the file was refused, a second run then starts from what the first one saved.
TEST_P(CareerFiles, KeepWhatReadsOrLeaveTheFileAlone) {
    const CareerCase& c = GetParam();
    const std::string data = root.path() + "/data";
    std::filesystem::create_directories(data);
    c.make(data, root.path());
    const std::string path = data + "/career";
    // Where a save really goes once links are followed. The temporary file and the copy of a
    // damaged file are looked for beside this path, not beside the link.
    const std::string target = engine::writeTarget(path);
    // Taken before the run, as the only record of how both entries stood: a save may replace the
    // target.
    const std::string before = entryOf(path), targetBefore = entryOf(target);

    std::string out, err;
    const int status = play(data, out, err, c.how);
    // Has to come before the check for status 0, or a machine where root keeps its override would
    // fail the test instead of skipping it.
    if (status == CANNOT_DROP) GTEST_SKIP() << "root cannot give up its permission override here";
    ::chmod(target.c_str(), 0644);  // so that the test can read and clean up
    ASSERT_EQ(status, 0) << err;
    const std::vector<nlohmann::json> dumps = dumpsOf(out);
    ASSERT_EQ(dumps.size(), 2u) << out;
    EXPECT_EQ(dumps[0]["career"]["played"], c.played) << "read at start";
    EXPECT_EQ(dumps[1]["popup"], POPUP_OUT) << "the innings reached its wicket";
    // Holds for a refused file too: the innings counts in memory even where nothing may be
    // written.
    EXPECT_EQ(dumps[1]["career"]["played"], c.played + 1) << "the innings counts in the run";
    // When a case expects words, the career message appears exactly once, however often the run
    // meets the file.
    if (*c.said) {
        EXPECT_EQ(count(err, std::string("crease: the career file ") + path), 1) << err;
    }
    // Cases that expect no words pass here, as an empty text is found in any string; the check for
    // WHOLE below is the one that demands silence.
    EXPECT_NE(err.find(c.said), std::string::npos) << err;
    if (c.outcome == Outcome::WHOLE) {
        EXPECT_EQ(count(err, "career file"), 0) << err;
    }
    // Neither a finished save nor a refused one may leave its temporary file behind.
    EXPECT_FALSE(std::filesystem::exists(target + ".tmp"));

    // A refused file must be unchanged, both the entry and what it leads to, and no copy of it is
    // made. There is no saved record to read, so the checks below do not apply.
    if (c.outcome == Outcome::REFUSED) {
        EXPECT_EQ(entryOf(path), before) << "the career is not written";
        EXPECT_EQ(entryOf(target), targetBefore);
        EXPECT_EQ(entryOf(target + ".corrupt-1"), "none");
        return;
    }
    // The player's link stays a link; the file it leads to holds the record.
    if (before.rfind("link", 0) == 0) {
        EXPECT_EQ(entryOf(path), before);
    }
    const std::string aside = entryOf(target + ".corrupt-1");
    // The copy must equal the old file byte for byte. A file that read whole must not get one.
    EXPECT_EQ(aside, c.outcome == Outcome::DAMAGED ? targetBefore : "none") << "the file as it was";
    std::vector<std::string> dropped;
    const career::Career after = career::Career::parse(readFile(target), dropped);
    // The message is put together only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(dropped.empty()) << dropped.front();
    EXPECT_EQ(after.played, c.played + 1);
    // An innings added to totals already at TOTAL_MAX must leave them there and not carry them
    // past it.
    for (long long total : {after.runs, after.balls, after.fours, after.boundaries()})
        EXPECT_LE(total, career::TOTAL_MAX);

    // The next start reads it whole, and says nothing.
    ASSERT_EQ(play(data, out, err, Child::AS_IS), 0) << err;
    EXPECT_EQ(dumpsOf(out)[0]["career"]["played"], c.played + 1);
    EXPECT_EQ(count(err, "career file"), 0) << err;
    // The damage was dealt with in the first run; a second copy would mean that the saved file was
    // taken for damaged again.
    EXPECT_EQ(entryOf(target + ".corrupt-2"), "none");
}

// Has to stand before BODY, which is made from it: constants of one file are initialised in the
// order they are written.
const std::string WHOLE = wholeRecord();
// The same record with all its data but no end line, for the cases where the missing end is the
// damage.
const std::string BODY = withoutEndLine(WHOLE);

// One row for each state of the file: its name, how to make it, the outcome, the innings it holds
// and the words expected. The data folder exists before a row's function runs. Names become parts
// of test names, so they keep to letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Career, CareerFiles,
                         ::testing::Values(CareerCase{"none_yet",
                                                      [](const std::string&, const std::string&) {},
                                                      Outcome::WHOLE, 0, ""},
                                           CareerCase{"a_whole_file",
                                                      [](const std::string& d, const std::string&) {
                                                          writeText(d + "/career", WHOLE);
                                                      },
                                                      Outcome::WHOLE, 3, ""},
                                           CareerCase{"of_the_first_version",
                                                      [](const std::string& d, const std::string&) {
                                                          // Has neither header nor end line, yet counts as
                                                          // whole: missing them is no damage in a file of this
                                                          // version. The innings then saved must read whole at
                                                          // the next start.
                                                          writeText(d + "/career", FIRST_VERSION);
                                                      },
                                                      Outcome::WHOLE, 2, ""},
                                           CareerCase{"with_a_byte_order_mark",
                                                      [](const std::string& d, const std::string&) {
                                                          // The three marker bytes in front of the header must
                                                          // be passed over, not taken for damage.
                                                          writeText(d + "/career",
                                                                    "\xEF\xBB\xBF" + WHOLE);
                                                      },
                                                      Outcome::WHOLE, 3, ""},
                                           CareerCase{
                                               "with_totals_at_their_limits",
                                               [](const std::string& d, const std::string&) {
                                                   // played starts one below the limit, so the innings
                                                   // takes it exactly to TOTAL_MAX, while runs, balls
                                                   // and the others start at the limit and must stay
                                                   // within it.
                                                   const std::string top =
                                                       std::to_string(career::TOTAL_MAX);
                                                   writeText(
                                                       d + "/career",
                                                       withEndLine(
                                                           "crease-career 2\nplayed " +
                                                           std::to_string(career::TOTAL_MAX - 1) +
                                                           "\nruns " + top + "\nballs " + top +
                                                           "\nfours " + top + "\nsixes " + top +
                                                           "\nducks " + top + "\nzones " + top +
                                                           " 0 0 0 0 0\nout " + top +
                                                           " 0 0 0 0\n"));
                                               },
                                               Outcome::WHOLE, career::TOTAL_MAX - 1, ""},
                                           CareerCase{"zero_length",
                                                      [](const std::string& d, const std::string&) {
                                                          // An empty file is not the same as no file: none_yet
                                                          // starts without a word, but this one is reported
                                                          // and its empty copy set aside.
                                                          writeText(d + "/career", "");
                                                      },
                                                      Outcome::DAMAGED, 0, "was damaged"},
                                           CareerCase{"cut_at_a_line_boundary",
                                                      [](const std::string& d, const std::string&) {
                                                          // Drops the last innings line and leaves whole
                                                          // lines, so each one still reads and the missing end
                                                          // line is what gives the cut away. The totals come
                                                          // before the innings, so played is still 3.
                                                          writeText(d + "/career",
                                                                    BODY.substr(
                                                                        0, BODY.rfind("innings")));
                                                      },
                                                      Outcome::DAMAGED, 3, "was damaged"},
                                           CareerCase{"cut_inside_the_end_line",
                                                      [](const std::string& d, const std::string&) {
                                                          // The body is complete and just the end line is
                                                          // short, so all three innings are kept, but the file
                                                          // still counts as damaged.
                                                          writeText(
                                                              d + "/career",
                                                              WHOLE.substr(0, WHOLE.size() - 4));
                                                      },
                                                      Outcome::DAMAGED, 3, "was damaged"},
                                           CareerCase{"a_flipped_byte",
                                                      [](const std::string& d, const std::string&) {
                                                          // The best score is 40, from the last innings of
                                                          // wholeRecord(). The flip spoils the name on that
                                                          // line and leaves the played line alone, so 3
                                                          // innings are still read.
                                                          std::string flipped = WHOLE;
                                                          flipped[flipped.find("best 40")] ^=
                                                              0x01;  // "best 40" -> "cest 40"
                                                          writeText(d + "/career", flipped);
                                                      },
                                                      Outcome::DAMAGED, 3, "was damaged"},
                                           CareerCase{"a_digit_flipped_in_a_total",
                                                      [](const std::string& d, const std::string&) {
                                                          std::string flipped = WHOLE;
                                                          // Five characters on is the '6' of the total 0 + 20
                                                          // + 40 = 60. With its lowest bit flipped it becomes
                                                          // '7', and the line still reads as a number, so the
                                                          // line alone does not show the damage; the end
                                                          // line's checksum does.
                                                          flipped[flipped.find("runs 60") + 5] ^=
                                                              0x01;  // still a number: "70"
                                                          writeText(d + "/career", flipped);
                                                      },
                                                      Outcome::DAMAGED, 3, "was damaged"},
                                           CareerCase{
                                               "totals_past_their_limits",
                                               [](const std::string& d, const std::string&) {
                                                   // The end line fits the body here, so the damage
                                                   // lies in the values: runs is the largest signed
                                                   // 64-bit number, to which nothing could be added
                                                   // without overflow, and balls is negative. The
                                                   // played line is good and keeps its 4.
                                                   writeText(
                                                       d + "/career",
                                                       withEndLine(
                                                           "crease-career 2\nplayed 4\nruns "
                                                           "9223372036854775807\nballs -5\n"));
                                               },
                                               Outcome::DAMAGED, 4, "was damaged"},
                                           CareerCase{
                                               "a_link_to_a_file",
                                               [](const std::string& d, const std::string& r) {
                                                   // The record lives outside the data folder, so the
                                                   // save has to go through the link and leave the link
                                                   // in place.
                                                   writeText(r + "/elsewhere/my-career", WHOLE);
                                                   link("../elsewhere/my-career", d + "/career");
                                               },
                                               Outcome::WHOLE, 3, ""},
                                           CareerCase{"a_link_to_a_damaged_file",
                                                      [](const std::string& d,
                                                         const std::string& r) {
                                                          // BODY has no end line, so this file is damaged, and
                                                          // its copy must appear in elsewhere, next to the
                                                          // real file.
                                                          writeText(r + "/elsewhere/my-career",
                                                                    BODY);
                                                          link(r + "/elsewhere/my-career",
                                                               d + "/career");
                                                      },
                                                      Outcome::DAMAGED, 3, "was damaged"},
                                           CareerCase{"a_dangling_link",
                                                      [](const std::string& d,
                                                         const std::string& r) {
                                                          // The folder exists but the file does not, so the
                                                          // link leads to a place where a file can be made.
                                                          // The run starts with no career and says nothing,
                                                          // and its save creates the file there.
                                                          std::filesystem::create_directories(
                                                              r + "/elsewhere");
                                                          link("../elsewhere/not-yet",
                                                               d + "/career");
                                                      },
                                                      Outcome::WHOLE, 0, ""},
                                           CareerCase{"a_link_loop",
                                                      [](const std::string& d, const std::string&) {
                                                          // The two links lead to each other, so there is no
                                                          // file at the end to read or to write.
                                                          link("career-b", d + "/career");
                                                          link("career", d + "/career-b");
                                                      },
                                                      Outcome::REFUSED, 0, "cannot be read"},
                                           CareerCase{
                                               "a_link_to_a_folder",
                                               [](const std::string& d, const std::string& r) {
                                                   std::filesystem::create_directories(
                                                       r + "/elsewhere");
                                                   // Following the link ends at a folder, which must be
                                                   // refused just as a folder standing in the file's
                                                   // own place is.
                                                   link(r + "/elsewhere", d + "/career");
                                               },
                                               Outcome::REFUSED, 0, "not a plain file"},
                                           CareerCase{"a_folder",
                                                      [](const std::string& d, const std::string&) {
                                                          std::filesystem::create_directories(
                                                              d + "/career");
                                                      },
                                                      Outcome::REFUSED, 0, "not a plain file"},
                                           // A pipe must neither hang the start nor the wicket's
                                           // save.
                                           CareerCase{"a_pipe",
                                                      [](const std::string& d, const std::string&) {
                                                          ASSERT_EQ(
                                                              ::mkfifo((d + "/career").c_str(),
                                                                       0644),
                                                              0);
                                                      },
                                                      Outcome::REFUSED, 0, "not a plain file"},
                                           CareerCase{"a_link_to_dev_zero",
                                                      [](const std::string& d, const std::string&) {
                                                          // A device whose reads never end: it has to be
                                                          // refused by its kind, before anything tries to read
                                                          // it to the end.
                                                          link("/dev/zero", d + "/career");
                                                      },
                                                      Outcome::REFUSED, 0, "not a plain file"},
                                           CareerCase{"larger_than_the_cap",
                                                      [](const std::string& d, const std::string&) {
                                                          // Starts as a good record and is then stretched with
                                                          // zero bytes to one byte over the cap, so the run
                                                          // has to refuse it for its size.
                                                          writeText(d + "/career", WHOLE);
                                                          std::filesystem::resize_file(
                                                              d + "/career",
                                                              career::MAX_FILE_BYTES + 1);
                                                      },
                                                      Outcome::REFUSED, 0, "larger than"},
                                           CareerCase{"no_permission_to_read",
                                                      [](const std::string& d, const std::string&) {
                                                          // Mode 0 does not stop root, so this row asks for a
                                                          // child without root's override. Where the child
                                                          // cannot give it up, the test is skipped.
                                                          writeText(d + "/career", WHOLE);
                                                          ::chmod((d + "/career").c_str(), 0);
                                                      },
                                                      Outcome::REFUSED, 0, "Permission denied",
                                                      Child::PERMISSIONS_HOLD}),
                         [](const auto& info) { return std::string(info.param.name); });

// The folder's lock in a state no lock can be taken from: the run writes nothing at all there
// (no settings, career or analytics), and says so.
struct UnlockableCase {
    const char* name;
    // Leaves exactly one entry, settings.lock, in the data folder; the test's last check counts on
    // that.
    std::function<void(const std::string& data)> make;
};

void PrintTo(const UnlockableCase& c, std::ostream* os) {
    *os << c.name;
}

class UnlockableFolders : public CareerRuns,
                          public ::testing::WithParamInterface<UnlockableCase> {};

// Plays an innings in a folder whose lock cannot be taken. The run must still end with status 0
// and count the innings in memory, and leave the folder as it found it.
TEST_P(UnlockableFolders, WriteNothingAndSaySo) {
    const std::string data = root.path() + "/data";
    std::filesystem::create_directories(data);
    GetParam().make(data);
    // This script switches to the desktop host, which writes the analytics log. Without that line,
    // a missing analytics.log would prove nothing.
    const std::string desktopScript = scripts.path() + "/desktop.txt";
    std::ofstream(desktopScript) << "hostmode desktop\n" << WICKET_SCRIPT;
    std::string out, err;
    ASSERT_EQ(runCrease("--headless --seed 3 --clock 1699999980 --data-dir " + data + " --script " +
                            desktopScript,
                        out, err),
              0)
        << err;
    const std::vector<nlohmann::json> dumps = dumpsOf(out);
    ASSERT_EQ(dumps.size(), 2u) << out;
    EXPECT_EQ(dumps[1]["career"]["played"], 1) << "the innings counts in the run";
    // Said once for the whole run, not again at each save that is not made.
    EXPECT_EQ(count(err, "crease: progress will not be saved: cannot take the lock"), 1) << err;
    EXPECT_NE(err.find("writes nothing there (no settings, career or analytics)"),
              std::string::npos)
        << err;
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(data))
        names.push_back(entry.path().filename().string());
    // Lists the folder's own entries and not what lies inside them, so the one name left must be
    // the entry the case made.
    EXPECT_EQ(names, std::vector<std::string>{"settings.lock"}) << "nothing else is written";
}

INSTANTIATE_TEST_SUITE_P(Career, UnlockableFolders,
                         ::testing::Values(UnlockableCase{"a_folder_in_its_place",
                                                          [](const std::string& d) {
                                                              std::filesystem::create_directories(
                                                                  d + "/settings.lock");
                                                          }},
                                           UnlockableCase{"a_link_to_nowhere",
                                                          [](const std::string& d) {
                                                              // The link's folder does not exist, so a lock file
                                                              // cannot be created through it either.
                                                              link("no-such-folder/lock",
                                                                   d + "/settings.lock");
                                                          }}),
                         [](const auto& info) { return std::string(info.param.name); });

// The analytics log is kept to its cap by one old log, and never waited on.
TEST_F(CareerRuns, TheAnalyticsLogRotatesAtItsCapAndAPipeInItsPlaceIsLeftAlone) {
    const std::string desktopScript = scripts.path() + "/desktop.txt";
    std::ofstream(desktopScript) << "hostmode desktop\n" << WICKET_SCRIPT;
    // Plays the wicket script with the desktop host in a given folder and returns its dumps. A bad
    // exit status is recorded as a failure, but the dumps are still read.
    auto playAt = [&](const std::string& data) {
        std::string out, err;
        EXPECT_EQ(runCrease("--headless --seed 3 --clock 1699999980 --data-dir " + data +
                                " --script " + desktopScript,
                            out, err),
                  0)
            << err;
        return dumpsOf(out);
    };
    const std::string full = root.path() + "/full";
    // Exactly as large as the cap, so there is no room for another event and the log has to be
    // rotated.
    const std::string old(host::ANALYTICS_LOG_MAX_BYTES, 'x');
    writeText(full + "/analytics.log", old);
    // An older log is already there. It must be replaced, since just one old log is kept.
    writeText(full + "/analytics.log.1", "the one before");
    playAt(full);
    EXPECT_EQ(readFile(full + "/analytics.log.1"), old) << "the full log is the old one now";
    const std::string fresh = readFile(full + "/analytics.log");
    EXPECT_NE(fresh.find("LogFlurryEvent \"Event_Wicket\""), std::string::npos) << fresh;
    // The new log starts empty: appended to the old bytes it would be over the cap.
    EXPECT_LT(fresh.size(), host::ANALYTICS_LOG_MAX_BYTES);

    const std::string piped = root.path() + "/piped";
    std::filesystem::create_directories(piped);
    ASSERT_EQ(::mkfifo((piped + "/analytics.log").c_str(), 0644), 0);
    // Opening a pipe for writing normally blocks until someone reads it, and nobody reads this
    // one, so getting an answer at all is the point.
    const std::vector<nlohmann::json> dumps = playAt(piped);  // returns: nothing waits on it
    ASSERT_EQ(dumps.size(), 2u);
    EXPECT_EQ(dumps[1]["career"]["played"], 1);
    // The pipe is neither replaced by a file nor renamed as an old log.
    EXPECT_EQ(entryOf(piped + "/analytics.log"), "mode " + std::to_string(S_IFIFO));
}

// Every value of `a` is the one of `b` or the default: nothing read is ever changed.
void expectKeptOrAbsent(const career::Career& kept, const career::Career& whole, size_t offset) {
    // Each total of the record that was read, beside the same total of the whole file. Zero stands
    // for one that was lost. Another value that differs means a damaged number was accepted.
    const std::pair<long long, long long> totals[] = {
        {kept.played, whole.played}, {kept.runs, whole.runs},   {kept.best, whole.best},
        {kept.balls, whole.balls},   {kept.fours, whole.fours}, {kept.sixes, whole.sixes},
        {kept.ones, whole.ones},     {kept.twos, whole.twos},   {kept.ducks, whole.ducks}};
    for (const auto& [k, w] : totals)
        EXPECT_TRUE(k == w || k == 0) << "offset " << offset << ": " << k << " for " << w;
    // Stops here if more innings came back than the file held, because the loop below uses the
    // same index in both lists.
    ASSERT_LE(kept.recent.size(), whole.recent.size()) << "offset " << offset;
    for (size_t i = 0; i < kept.recent.size(); ++i) {
        // Each innings is put alone into an otherwise empty career, so the comparison covers
        // everything toJson writes of it. A cut loses innings from the end, so the same index is
        // the same innings in both.
        career::Career one, other;
        one.recent = {kept.recent[i]};
        other.recent = {whole.recent[i]};
        EXPECT_EQ(career::toJson(one), career::toJson(other)) << "offset " << offset;
    }
}

// A real career file, cut at every offset: each cut is noticed, and what reads of it is what
// the whole file holds; a byte flipped anywhere is noticed too. CREASE_CAREER_FILE=PATH sweeps
// another file instead.
TEST(CareerFile, EveryTruncationOrFlipOfARealFileIsNoticedAndKeepsOnlyWhatItHeld) {
    useUtc();
    TempDir data, scripts;
    std::string text;
    if (const char* given = std::getenv("CREASE_CAREER_FILE")) {
        text = readFile(given);
    } else {
        // Three innings the game played, swinging at every ball.
        std::string innings = readFile(CREASE_SCRIPTS_DIR "/../golden/returning_innings.txt");
        ASSERT_FALSE(innings.empty());
        std::ofstream(scripts.path() + "/innings.txt") << innings << "wait 30\n";
        // All three runs use one data folder, so the career grows from run to run; the seeds
        // differ so that the innings need not be alike.
        for (int seed : {4, 5, 6}) {
            std::string out, err;
            ASSERT_EQ(runCrease("--headless --seed " + std::to_string(seed) +
                                    " --clock 1767225600 --data-dir " + data.path() + " --script " +
                                    scripts.path() + "/innings.txt",
                                out, err),
                      0)
                << err;
        }
        text = readFile(data.path() + "/career");
    }
    std::vector<std::string> dropped;
    const career::Career whole = career::Career::parse(text, dropped);
    // The uncut file has to read without a complaint, or the complaints counted below would say
    // nothing about the cuts.
    ASSERT_TRUE(dropped.empty()) << dropped.front();
    ASSERT_GT(whole.played, 0);
    size_t noticed = 0, keptEveryTotal = 0, readEmpty = 0;
    // Goes from the empty text to the text short of its last byte, so losing even that one byte
    // must be noticed. Each step parses the text again, so the time grows with the square of the
    // file's size.
    for (size_t offset = 0; offset < text.size(); ++offset) {
        std::vector<std::string> cut;
        const career::Career kept = career::Career::parse(text.substr(0, offset), cut);
        // cut lists what the parser complained of, and a list with entries counts as one.
        noticed += !cut.empty();
        keptEveryTotal += kept.played == whole.played && kept.runs == whole.runs &&
                          kept.best == whole.best && kept.balls == whole.balls;
        readEmpty += kept.played == 0 && kept.recent.empty();
        EXPECT_FALSE(cut.empty()) << "offset " << offset << " of " << text.size()
                                  << " lost data without a word";
        expectKeptOrAbsent(kept, whole, offset);
    }
    // And every byte flipped in turn (its lowest bit) is noticed too.
    size_t flipsNoticed = 0;
    for (size_t offset = 0; offset < text.size(); ++offset) {
        std::string flipped = text;
        // The result of ^ is an int and is brought back to char. One bit is the smallest change a
        // byte can have.
        flipped[offset] = char(flipped[offset] ^ 1);
        std::vector<std::string> changed;
        career::Career::parse(flipped, changed);
        flipsNoticed += !changed.empty();
        EXPECT_FALSE(changed.empty()) << "a flip at offset " << offset << " went unnoticed";
    }
    std::printf(
        "career truncation sweep: %zu bytes, %zu offsets, %zu noticed, %zu kept every "
        "total, %zu read empty (all noticed); %zu of %zu byte flips noticed\n",
        text.size(), text.size(), noticed, keptEveryTotal, readEmpty, flipsNoticed, text.size());
}

// What the killed child does: innings after innings, each saved as the game saves it. It says
// on `ready` when its store and career are open, so that the kills fall among the saves however
// slowly the child starts (under an emulator, say).
[[noreturn]] void playForever(const std::string& dir, int ready) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    engine::setLogQuiet(true);
    // The writable path is set before the career is opened, and the store before that too, because
    // the career is told whether the store holds the folder's lock.
    engine::FileUtils::getInstance().setWritablePath(dir);
    engine::SettingsStore::getInstance().open(dir + "/settings");
    career::open(engine::SettingsStore::getInstance().holdsLock());
    const char started = 1;
    // _exit leaves the forked child without running the exit handlers and destructors it shares
    // with the test process.
    if (::write(ready, &started, 1) != 1) ::_exit(1);
    // Has no end of its own: the child stops when the test kills it, or when the test process
    // dies, by the signal asked for above.
    for (long long n = 1;; ++n) {
        career::Innings innings;
        // Runs go round from 0 to 96 and balls are one more, so balls is never 0: n = 96 gives 96
        // off 97, and n = 97 gives 0 off 1.
        innings.runs = int(n % 97);
        innings.balls = int(n % 97 + 1);
        innings.outType = 0;
        career::record(innings);
    }
}

// A process killed at any moment while it saves leaves a career that reads whole, never one
// behind an earlier one. CREASE_CAREER_KILLS=N kills N times (30 unless told).
TEST(CareerFile, AProcessKilledWhileSavingNeverLeavesADamagedFile) {
    TempDir dir;
    const char* asked = std::getenv("CREASE_CAREER_KILLS");
    // A value that is not a number reads as 0 and is raised to 1, so that the loop runs at least
    // once.
    const int kills = asked ? std::max(1, std::atoi(asked)) : 30;
    // Makes the sequence of kill delays the same in each run; a delay is at most 2000 + 29999 =
    // 31999 microseconds. Where in a save the kill lands still depends on the machine.
    engine::Random::seed(20260102);
    // The innings count of the newest file read so far; no later file may hold fewer.
    long long last = 0;
    int progressed = 0, leftovers = 0;
    for (int kill = 0; kill < kills; ++kill) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) playForever(dir.path(), ready[1]);
        ::close(ready[1]);
        // The parent has closed its writing end by now, so if the child dies before it reports,
        // the read below returns 0 instead of waiting for good.
        char started = 0;
        ASSERT_EQ(::read(ready[0], &started, 1), 1) << "the child did not start";
        ::close(ready[0]);
        ::usleep(2000 + engine::Random::next() % 30000);
        ::kill(child, SIGKILL);
        int status = 0;
        // Waits until the child is gone, so that it no longer writes and no longer holds its lock
        // when the file is read and the next child starts.
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // The child must have died by the signal; leaving on its own would mean that it could not
        // report its start.
        ASSERT_TRUE(WIFSIGNALED(status));
        // A kill in the middle of a save may leave the temporary file, which is counted and not
        // held to be a failure. The next child starts with it still there.
        leftovers += std::filesystem::exists(dir.path() + "/career.tmp");
        const std::string text = readFile(dir.path() + "/career");
        // An empty or absent file is accepted only while no save has been seen; once one has, the
        // text goes to the parser, which must find it whole.
        if (text.empty() && last == 0) continue;  // killed before its first save
        std::vector<std::string> dropped;
        const career::Career c = career::Career::parse(text, dropped);
        ASSERT_TRUE(dropped.empty()) << "kill " << kill << ": " << dropped.front();
        // An equal count is fine, as the kill may come before the new child has saved anything.
        ASSERT_GE(c.played, last) << "kill " << kill << ": the record went back";
        progressed += c.played > last;
        last = c.played;
    }
    // A child that had found a damaged file at its start would have set a copy aside.
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "/career.corrupt-1"));
    // If no child had saved anything, the checks above would have passed without testing a kill
    // during a save.
    EXPECT_GT(progressed, 0) << "no save got in before a kill";
    std::printf(
        "career kill loop: %d kills, every file read whole, %d with progress, %lld "
        "innings at the end, %d left a temporary file\n",
        kills, progressed, last, leftovers);
}

// The wicket's save is on disk once going to the background returns, as a phone expects.
TEST(CareerFile, TheWicketsSaveIsOnDiskWhenTheBackgroundReturns) {
    useUtc();
    TempDir dir;
    desktop::Session session(options(dir.path(), kEpoch, 3));
    ASSERT_TRUE(session.ok()) << session.error();
    for (const std::string& line : support::returningPlayer()) run(session, line);
    run(session, "frames 75");
    run(session, "tap 568 220");
    run(session, "frames 32");
    run(session, "tap 700 420");
    // Steps one frame at a time, up to 60 * 20 = 1200, and stops as soon as the innings is
    // counted. Going to the background then follows at once, with no further frames in which a
    // save could finish by itself.
    for (int f = 0; f < 60 * 20 && session.dump()["career"]["played"] == 0; ++f)
        session.runFrames(1);
    ASSERT_EQ(session.dump()["career"]["played"], 1) << "the wicket fell";
    run(session, "background");
    // Read as bytes: exactly what a kill right now would leave.
    std::vector<std::string> dropped;
    // Read while the session is still open, so a save made as it closes cannot be what puts the
    // innings on disk.
    const career::Career onDisk = career::Career::parse(readFile(dir.path() + "/career"), dropped);
    EXPECT_TRUE(dropped.empty());
    EXPECT_EQ(onDisk.played, 1);
}

// A disk that fills during play: the wicket's save fails, the player hears it once, and the
// record on disk is the one from before, whole. Needs a small tmpfs of its own (root, and a
// mount namespace the test may make); skipped with a message otherwise.
TEST(CareerFile, ADiskThatFillsDuringPlayIsToldAndLosesNothing) {
    useUtc();
    TempDir dir;
    // Gives the process its own view of the mounts and makes every mount in it private, so that
    // the tmpfs mounted below is not seen by the rest of the system. The process keeps this view
    // after the test.
    if (::unshare(CLONE_NEWNS) != 0 ||
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        GTEST_SKIP() << "no mount namespace of its own here (" << std::strerror(errno)
                     << "): the full-disk case needs one to mount a small tmpfs";
    // Mounted over the test's own folder, so everything the session saves has to fit in 512 KB.
    if (::mount("tmpfs", dir.path().c_str(), "tmpfs", 0, "size=512k") != 0)
        GTEST_SKIP() << "cannot mount a small tmpfs here (" << std::strerror(errno) << ")";
    // Declared after dir and so destroyed before it: the tmpfs is gone when the folder is cleaned
    // up, also when a check ends the test early. MNT_DETACH lets the unmount succeed while a file
    // is still open.
    struct Unmount {
        std::string at;
        ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
    } unmount{dir.path()};
    const std::string record = wholeRecord();
    // Written before the session starts, so that there is a record of three innings to lose.
    writeText(dir.path() + "/career", record);
    {
        desktop::Session session(options(dir.path(), kEpoch, 3));
        ASSERT_TRUE(session.ok()) << session.error();
        for (const std::string& line : support::returningPlayer()) run(session, line);
        run(session, "frames 75");
        run(session, "tap 568 220");
        run(session, "frames 32");
        run(session, "tap 700 420");
        // The disk fills: a file takes every byte left.
        {
            std::ofstream filler(dir.path() + "/filler", std::ios::binary);
            const std::string block(4096, 'x');
            // Writes blocks until the stream fails, which is when the tmpfs is full. The stream
            // then closes, but its file stays and keeps the space taken.
            while (filler.write(block.data(), std::streamsize(block.size()))) {
            }
        }
        run(session, "wait 20");
        EXPECT_EQ(session.gameLayer()->currentPopup, POPUP_OUT);
        // The save has to be settled and two more frames drawn before the notice is looked for.
        career::sync();
        run(session, "frames 2");
        EXPECT_NE(session.saveNotice().find("could not be saved"), std::string::npos)
            << "the player hears of the failed save: " << session.saveNotice();
        // Three from the file and the one just played, counted in memory; the file still holds
        // three.
        EXPECT_EQ(session.dump()["career"]["played"], 4) << "the game plays on";
        EXPECT_EQ(readFile(dir.path() + "/career"), record) << "the record on disk is whole";
    }
    // Checked again once the session is closed, since closing must not touch the old record on the
    // full disk either.
    EXPECT_EQ(readFile(dir.path() + "/career"), record);
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "/career.tmp"));
    // Room again: the next run reads the record as it was and saves again.
    std::filesystem::remove(dir.path() + "/filler");
    desktop::Session again(options(dir.path(), kEpoch, 3));
    ASSERT_TRUE(again.ok()) << again.error();
    EXPECT_EQ(again.warning(), "");
    // The innings that could not be saved is not in it, so this is 3 and not 4.
    EXPECT_EQ(again.dump()["career"]["played"], 3);
}

}  // namespace
