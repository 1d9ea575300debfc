// The daily challenge, driven headless through the real touch path: the same UTC date gives
// the same deliveries whatever the data folder, the seed, the hour or the machine's time zone;
// the first completed challenge of a day counts and is proven, later ones are practice, a new
// day counts again; a proof verifies, and one with an input, its claim or its version changed
// does not. Run alone: game_tests --gtest_filter='DailyChallenge*'
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "MyBall.h"
#include "desktop/Career.h"
#include "desktop/Challenge.h"
#include "engine/DurableFile.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "support/CreaseProcess.h"
#include "support/GameLadder.h"
#include "support/GameTestSupport.h"

namespace {

using nlohmann::json;

// 2027-01-02 00:00:00 UTC.
constexpr double kDay = 1798848000;
constexpr double kHour = 3600;

struct Delivery {
    int type;
    long frame;  // frames since the play began
    bool operator==(const Delivery& o) const { return type == o.type && frame == o.frame; }
};

// Sets the machine's time zone for one test, and puts UTC back.
struct TimeZone {
    explicit TimeZone(const char* zone) {
        setenv("TZ", zone, 1);
        tzset();
    }
    ~TimeZone() { gametest::useUtc(); }
};

class DailyChallenge : public ::testing::Test {
  protected:
    void SetUp() override { gametest::useUtc(); }
    void TearDown() override { session.reset(); }

    void start(double clock, uint64_t seed = 7, const std::vector<std::string>& store = {}) {
        session.reset();
        session = std::make_unique<desktop::Session>(gametest::options(dir.path(), clock, seed));
        for (const std::string& line : support::returningPlayer()) gametest::run(*session, line);
        for (const std::string& line : store) gametest::run(*session, line);
        layer = gametest::toGame(*session);
        ASSERT_NE(layer, nullptr);
    }

    // Starts the challenge from the main menu and plays it to its wicket, swinging at the
    // balls.
    void playChallenge() {
        gametest::run(*session, "challenge");
        EXPECT_TRUE(challenge::active());
        session->runFrames(31);
        for (int taps = 0; taps < 3 && !layer->playStarted; ++taps) {
            gametest::run(*session, "tap 700 520");
            session->runFrames(1);
        }
        EXPECT_TRUE(layer->playStarted);
        int cooldown = 0;
        for (int f = 0; f < 60 * 180 && layer->currentPopup != POPUP_OUT; ++f) {
            session->runFrames(1);
            if (cooldown > 0) {
                --cooldown;
                continue;
            }
            if (gametest::swingAtAnIncomingBall(*session, *layer)) cooldown = 20;
        }
        EXPECT_EQ(layer->currentPopup, POPUP_OUT) << "the challenge did not end in three minutes";
        EXPECT_FALSE(challenge::active());
    }

    // The out popup in place, its play button ready (it stands for the main menu).
    void toMenu() {
        session->runFrames(120);
        ASSERT_EQ(layer->currentPopup, POPUP_OUT);
    }

    // The first `count` deliveries of today's challenge, bowled at a batsman who never
    // swings, at stumps that do not fall.
    std::vector<Delivery> deliveries(size_t count) {
        gametest::run(*session, "challenge");
        session->runFrames(31);
        for (int taps = 0; taps < 3 && !layer->playStarted; ++taps) {
            gametest::run(*session, "tap 700 520");
            session->runFrames(1);
        }
        EXPECT_TRUE(layer->playStarted);
        layer->stumpMiddle->setVisible(false);
        std::vector<Delivery> met;
        std::set<const MyBall*> seen;
        for (long frame = 0; frame < 60 * 120 && met.size() < count; ++frame) {
            session->runFrames(1);
            std::set<const MyBall*> now;
            for (const MyBall* ball : layer->balls) {
                now.insert(ball);
                if (!seen.count(ball)) met.push_back({ball->type, frame});
            }
            seen = now;
        }
        EXPECT_EQ(met.size(), count);
        return met;
    }

    std::string resultLabel() {
        auto* label =
            dynamic_cast<engine::Label*>(layer->getChildByTag(challenge::RESULT_LABEL_TAG));
        return label ? label->getString() : "";
    }

    gametest::TempDir dir;
    std::unique_ptr<desktop::Session> session;
    GameLayer* layer = nullptr;
};

TEST(DailyChallengeSeed, IsTheFnv1aHashOfTheUtcDate) {
    // FNV-1a, 32 bits, of the ten bytes of the date.
    EXPECT_EQ(challenge::seedOf("2027-01-02"), 1482122145u);
    EXPECT_NE(challenge::seedOf("2027-01-03"), challenge::seedOf("2027-01-02"));
    struct Case {
        const char* zone;
        double clock;
        const char* date;
    };
    // The local date would be another day in each of these zones.
    const Case cases[] = {
        {"Pacific/Pago_Pago", kDay + 0.5 * kHour, "2027-01-02"},   // local: Jan 1, 13:30
        {"Pacific/Kiritimati", kDay - 0.5 * kHour, "2027-01-01"},  // local: Jan 2, 13:30
        {"UTC", kDay - 1, "2027-01-01"},
        {"UTC", kDay, "2027-01-02"},
    };
    for (const Case& c : cases) {
        TimeZone zone(c.zone);
        EXPECT_EQ(challenge::utcDate(c.clock), c.date) << c.zone;
    }
}

TEST_F(DailyChallenge, TheSameDateGivesTheSameDeliveriesOnTwoDataFolders) {
    start(kDay + 1 * kHour, 7, {"store int hs 57"});
    const std::vector<Delivery> first = deliveries(20);
    // Another folder, seed, hour, best score and time zone: the same day.
    const TimeZone zone("Pacific/Pago_Pago");
    gametest::TempDir other;
    session.reset();
    session =
        std::make_unique<desktop::Session>(gametest::options(other.path(), kDay + 22 * kHour, 99));
    for (const std::string& line : support::returningPlayer()) gametest::run(*session, line);
    layer = gametest::toGame(*session);
    ASSERT_NE(layer, nullptr);
    session->runFrames(277);  // a menu that waited longer
    const std::vector<Delivery> second = deliveries(20);
    auto text = [](const std::vector<Delivery>& d) {
        std::string out;
        for (const Delivery& x : d)
            out += std::to_string(x.type) + "@" + std::to_string(x.frame) + " ";
        return out;
    };
    EXPECT_TRUE(first == second) << "the same date met other deliveries: " << text(first) << "/ "
                                 << text(second);
    // The next day is another set.
    start(kDay + 25 * kHour, 7);
    const std::vector<Delivery> nextDay = deliveries(20);
    EXPECT_FALSE(nextDay == first);
}

TEST_F(DailyChallenge, TheFirstOfADayCountsLaterOnesArePracticeANewDayCountsAgain) {
    const TimeZone zone("Pacific/Kiritimati");  // UTC+14: the local date is a day ahead
    start(kDay + 9 * kHour);
    playChallenge();
    ASSERT_TRUE(challenge::lastResult());
    const challenge::Result counted = *challenge::lastResult();
    EXPECT_TRUE(counted.counted);
    EXPECT_EQ(counted.date, "2027-01-02");
    session->runFrames(50);
    EXPECT_NE(resultLabel().find("DAILY CHALLENGE 2027-01-02"), std::string::npos) << resultLabel();
    engine::syncWriters();  // the proof is written off the frame thread
    EXPECT_TRUE(std::filesystem::exists(dir.path() + "/challenge-2027-01-02.proof"));

    toMenu();
    playChallenge();
    EXPECT_FALSE(challenge::lastResult()->counted);
    session->runFrames(50);
    EXPECT_EQ(resultLabel().rfind("PRACTICE", 0), 0u) << resultLabel();
    EXPECT_NE(resultLabel().find("the day's result: " + std::to_string(counted.runs) + " off " +
                                 std::to_string(counted.balls)),
              std::string::npos)
        << resultLabel();

    // Past midnight UTC (still the afternoon of the same local day).
    toMenu();
    gametest::run(*session, "clock set " + std::to_string(long(kDay + 24 * kHour + 60)));
    playChallenge();
    EXPECT_TRUE(challenge::lastResult()->counted);
    EXPECT_EQ(challenge::lastResult()->date, "2027-01-03");

    // The days are in the career, and read back in a new run.
    career::sync();
    start(kDay + 30 * kHour);
    const json days = session->dump()["career"]["days"];
    ASSERT_EQ(days.size(), 2u) << days;
    EXPECT_EQ(days[0]["date"], "2027-01-02");
    EXPECT_EQ(days[0]["runs"], counted.runs);
    EXPECT_EQ(days[0]["practice"], 1);
    EXPECT_EQ(days[1]["date"], "2027-01-03");
    EXPECT_EQ(days[1]["practice"], 0);
}

// The share button of a challenge's out popup shares the day's line through the desktop share
// path, with the path of the day's proof; a practice innings shares the day's result, not its
// own.
TEST_F(DailyChallenge, TheOutPopupsShareButtonSharesTheDaysLineWithItsProof) {
    start(kDay + 2 * kHour);
    gametest::run(*session, "hostmode desktop");
    playChallenge();
    const challenge::Result day = *challenge::lastResult();
    toMenu();
    playChallenge();
    ASSERT_FALSE(challenge::lastResult()->counted);
    session->runFrames(60);
    std::vector<std::string> lines;
    engine::setLogSink([&lines](const std::string& line) { lines.push_back(line); });
    // The bottom menu's second button: SHARE.
    const engine::Node* shareButton = layer->bottomMenuLayer->getChildren()[0]->getChildren()[1];
    const engine::Size size = shareButton->getContentSize();
    const engine::Vec2 at =
        shareButton->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
    gametest::run(*session, "tap " + std::to_string(at.x) + " " + std::to_string(at.y));
    engine::setLogSink(nullptr);
    const std::string expected = "Crease daily challenge 2027-01-02: " + std::to_string(day.runs) +
                                 " runs off " + std::to_string(day.balls) + " balls, " +
                                 std::to_string(day.fours) + " fours, " +
                                 std::to_string(day.sixes) + " sixes, " +
                                 (day.how == career::Dismissal::BOWLED ? "bowled." : "played on.");
    EXPECT_EQ(challenge::shareLine(day), expected);
    bool shared = false;
    for (const std::string& line : lines)
        shared = shared || line.find("shared: " + expected + "\nProof: " + dir.path() +
                                     "/challenge-2027-01-02.proof") != std::string::npos;
    EXPECT_TRUE(shared) << "the share path did not hear the day's line";
}

TEST_F(DailyChallenge, OffersNoContinueAndAPlayAfterItIsAnOrdinaryOne) {
    start(kDay + 3 * kHour, 7, {"store int SaveMeCount 3"});
    playChallenge();
    EXPECT_EQ(layer->thirdUmpireLayer, nullptr);
    EXPECT_FALSE(layer->noContinues);
    EXPECT_FALSE(layer->playSeed);
}

// The proof of a played challenge, and what --verify says of it and of changed copies.
class ChallengeProof : public DailyChallenge {
  protected:
    std::string proof;
    std::string proofFile;
    challenge::Result recorded;

    // Plays a challenge started by `how`: the script line, the D key, or a tap on the DAILY
    // button (the window's host), and keeps its proof.
    void record(const std::string& how = "challenge") {
        start(kDay + 5 * kHour, 11);
        if (how == "challenge") {
            playChallenge();
        } else {
            gametest::run(*session, "hostmode desktop");
            session->runFrames(2);
            if (how == "button") {
                engine::Node* item = challenge::button();
                ASSERT_NE(item, nullptr);
                const engine::Size size = item->getContentSize();
                const engine::Vec2 at =
                    item->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
                gametest::run(*session, "tap " + std::to_string(at.x) + " " + std::to_string(at.y));
            } else {
                gametest::run(*session, "key d");
            }
            ASSERT_TRUE(challenge::active()) << how << " did not start the challenge";
            session->runFrames(31);
            for (int taps = 0; taps < 3 && !layer->playStarted; ++taps) {
                gametest::run(*session, "tap 700 520");
                session->runFrames(1);
            }
            int cooldown = 0;
            for (int f = 0; f < 60 * 180 && layer->currentPopup != POPUP_OUT; ++f) {
                session->runFrames(1);
                if (cooldown > 0) {
                    --cooldown;
                    continue;
                }
                if (gametest::swingAtAnIncomingBall(*session, *layer)) cooldown = 20;
            }
            ASSERT_EQ(layer->currentPopup, POPUP_OUT);
        }
        ASSERT_TRUE(challenge::lastResult());
        recorded = *challenge::lastResult();
        session.reset();  // the proof is on disk
        proofFile = dir.path() + "/challenge-2027-01-02.proof";
        proof = gametest::readFile(proofFile);
        ASSERT_FALSE(proof.empty());
    }

    // `text` with its end line made again, as anyone can.
    static std::string resigned(std::string text) {
        const size_t end = text.rfind("end crc32 ");
        text.erase(end);
        return text + engine::endLine(text);
    }

    int verify(const std::string& text, std::string& message) {
        const std::string file = dir.path() + "/copy.proof";
        std::ofstream(file, std::ios::binary) << text;
        return challenge::verify(file, CREASE_RESOURCE_DIR, message);
    }
};

TEST_F(ChallengeProof, VerifiesAsPlayedAndRefusesAnyChange) {
    record();
    const challenge::Result r = recorded;
    const std::string claim = "claim runs=" + std::to_string(r.runs) + " ";
    ASSERT_NE(proof.find(claim), std::string::npos) << proof.substr(0, 400);

    // The first swing of the innings, a little higher.
    const size_t drag = proof.find("drag 400 100 800 400 4");
    ASSERT_NE(drag, std::string::npos) << "the recording holds the swings";
    std::string otherInput = proof;
    otherInput.replace(drag, 22, "drag 400 100 800 430 4");
    std::string otherClaim = proof;
    otherClaim.replace(otherClaim.find(claim), claim.size(),
                       "claim runs=" + std::to_string(r.runs + 10) + " ");
    std::string otherVersion = proof;
    otherVersion.replace(otherVersion.find("version "), 8, "version 9.");

    struct Case {
        const char* name;
        std::string text;
        int status;
        const char* says;
    };
    const Case cases[] = {
        {"as recorded", proof, 0, "verified: "},
        {"one input changed", resigned(otherInput), 1, "not verified: "},
        {"claimed runs edited", resigned(otherClaim), 1, "the inputs replay to"},
        {"claimed runs edited, checksum left", otherClaim, 1, "checksum does not match"},
        {"cut short", proof.substr(0, proof.size() / 2), 1, "not verified"},
        {"another version", resigned(otherVersion), 2, "made by Crease 9."},
        {"not a proof", "played 3\n", 2, "not a Crease proof"},
    };
    for (const Case& c : cases) {
        std::string message;
        EXPECT_EQ(verify(c.text, message), c.status) << c.name << ": " << message;
        EXPECT_NE(message.find(c.says), std::string::npos) << c.name << ": " << message;
    }
    std::string message;
    verify(proof, message);
    EXPECT_EQ(message, "verified: " + challenge::describe(r));
    EXPECT_EQ(gametest::readFile(proofFile), proof) << "verifying leaves the proof as it was";
}

// Started as the window starts it, by the button or the key, the proof replays the same way.
TEST_F(ChallengeProof, AChallengeStartedByTheButtonOrTheKeyVerifies) {
    for (const char* how : {"button", "key"}) {
        record(how);
        std::string message;
        EXPECT_EQ(verify(proof, message), 0) << how << ": " << message;
        EXPECT_EQ(message, "verified: " + challenge::describe(recorded)) << how;
        std::filesystem::remove(proofFile);
        std::filesystem::remove(dir.path() + "/career");
    }
}

// The executable: the line and the status the README promises, in another time zone.
TEST_F(ChallengeProof, TheExecutableSaysVerifiedWithStatusZero) {
    record();
    const TimeZone zone("Pacific/Kiritimati");
    std::string out, err;
    EXPECT_EQ(gametest::runCrease("--verify " + proofFile, out, err), 0) << err;
    EXPECT_EQ(out, "verified: " + challenge::describe(recorded) + "\n");
}

}  // namespace
