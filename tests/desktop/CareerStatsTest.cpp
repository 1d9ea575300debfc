// The career statistics the desktop keeps: whole innings played headless through the real
// touch path, the figures in the dump against the innings the game reported, the record across
// a restart, a damaged record file, and the wagon wheel against the run indicators shown.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "MyBall.h"
#include "desktop/Career.h"
#include "desktop/CareerPanel.h"
#include "engine/DurableFile.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "support/GameLadder.h"
#include "support/GameTestSupport.h"

namespace {

using nlohmann::json;

// Where the tests touch to start a play: open field.
const char* const FIRST_TOUCH = "tap 700 520";

struct Reported {
    int runs = 0, balls = 0;
    std::string how;  // as the field said it: "BOWLED" or "PLAYED ON"
};

// One indicator flash: the runs it stands for, and whether it sat at the left edge.
struct Flash {
    int runs;
    bool left;
    bool operator<(const Flash& o) const { return runs != o.runs ? runs < o.runs : left < o.left; }
    bool operator==(const Flash& o) const { return runs == o.runs && left == o.left; }
};

class Career : public ::testing::Test {
  protected:
    void SetUp() override { gametest::useUtc(); }

    void start(uint64_t seed = 42) {
        session.reset();
        session = std::make_unique<desktop::Session>(
            gametest::options(dir.path(), gametest::kEpoch, seed));
        for (const std::string& line : support::returningPlayer()) gametest::run(*session, line);
        layer = gametest::toGame(*session);
        ASSERT_NE(layer, nullptr);
    }

    // Plays one innings to its wicket, swinging up as each ball comes near the bat; returns
    // what the game reported at the wicket, and notes every run indicator that flashed.
    Reported playInnings(std::vector<Flash>* flashes = nullptr) {
        layer->NewGameClicked(nullptr);
        session->runFrames(31);
        // The prompt's tap, then the play's first touch (one tap may do both).
        for (int taps = 0; taps < 3 && !layer->playStarted; ++taps) {
            gametest::run(*session, FIRST_TOUCH);
            session->runFrames(1);
        }
        EXPECT_TRUE(layer->playStarted);
        session->takeHostCalls();
        size_t actions[4] = {0, 0, 0, 0};
        int cooldown = 0;
        Reported reported;
        // The game's own record, as it stood before the frame that opened the out popup.
        InningsData record;
        for (int f = 0; f < 60 * 120 && layer->currentPopup != POPUP_OUT; ++f) {
            record = layer->innings;
            session->runFrames(1);
            if (layer->lastWicket != GameLayer::WicketKind::NONE)
                reported.how =
                    layer->lastWicket == GameLayer::WicketKind::BOWLED ? "BOWLED" : "PLAYED ON";
            for (int i = 0; i < 4; ++i) {
                engine::Sprite* indicator = layer->runIndicators[i];
                const size_t now = indicator->getNumberOfRunningActions();
                if (flashes && now > actions[i]) {
                    // The indicators are the right edge's zones, in the zone table's order.
                    flashes->push_back({SCORING_ZONES[i].runs,
                                        indicator->getPosition().x < layer->visibleSize.width / 2});
                }
                actions[i] = now;
            }
            if (cooldown > 0) {
                --cooldown;
                continue;
            }
            if (gametest::swingAtAnIncomingBall(*session, *layer)) cooldown = 20;
        }
        EXPECT_EQ(layer->currentPopup, POPUP_OUT) << "the innings did not end in two minutes";
        for (const json& call : session->takeHostCalls()) {
            if (call[0] != "LogFlurryEventParam" || call[1] != "Play_End") continue;
            if (call[2] == "Runs scored in play") reported.runs = call[3];
            if (call[2] == "Balls played in play") reported.balls = call[3];
        }
        // What the host heard is the game's own record of the innings.
        EXPECT_EQ(reported.runs, record.runs);
        EXPECT_EQ(reported.balls, record.balls);
        return reported;
    }

    json careerDump() { return session->dump()["career"]; }

    std::string careerFile() const { return dir.path() + "/career"; }

    gametest::TempDir dir;
    std::unique_ptr<desktop::Session> session;
    GameLayer* layer = nullptr;
};

TEST_F(Career, FiguresAddUpTheInningsPlayedAndSurviveARestart) {
    start();
    std::vector<Reported> played;
    for (int i = 0; i < 3; ++i) played.push_back(playInnings());
    const json c = careerDump();

    long long runs = 0, balls = 0;
    int best = 0, ducks = 0;
    for (const Reported& r : played) {
        runs += r.runs;
        balls += r.balls;
        best = std::max(best, r.runs);
        ducks += r.runs == 0;
    }
    ASSERT_GT(runs, 0) << "swinging at the balls should score";
    EXPECT_EQ(c["played"], 3);
    EXPECT_EQ(c["runs"], runs);
    EXPECT_EQ(c["balls"], balls);
    EXPECT_EQ(c["best"], best);
    EXPECT_EQ(c["ducks"], ducks);
    EXPECT_DOUBLE_EQ(c["average"].get<double>(), std::round(100.0 * double(runs) / 3) / 100);
    EXPECT_DOUBLE_EQ(c["strikeRate"].get<double>(),
                     std::round(100.0 * 100.0 * double(runs) / double(balls)) / 100);
    ASSERT_EQ(c["recent"].size(), 3u);
    int outs = 0;
    for (const json& n : c["outByBallType"]) outs += n.get<int>();
    EXPECT_EQ(outs, 3) << "every innings ends by one ball type";
    for (size_t i = 0; i < played.size(); ++i) {
        const json& innings = c["recent"][i];
        EXPECT_EQ(innings["runs"], played[i].runs) << "innings " << i;
        int fromShots = 0;
        for (const json& shot : innings["shots"]) fromShots += shot["runs"].get<int>();
        EXPECT_LE(fromShots, played[i].runs) << "a multiplier only ever adds";
    }
    EXPECT_EQ(c["boundaries"], c["fours"].get<int>() + c["sixes"].get<int>());
    // The wickets by kind are the labels the field showed.
    int bowled = 0, playedOn = 0;
    for (size_t i = 0; i < played.size(); ++i) {
        bowled += played[i].how == "BOWLED";
        playedOn += played[i].how == "PLAYED ON";
        EXPECT_EQ(c["recent"][i]["how"], played[i].how == "BOWLED" ? "bowled" : "played-on");
    }
    EXPECT_EQ(c["wickets"], json({{"bowled", bowled}, {"playedOn", playedOn}, {"unknown", 0}}));

    // The file reads back whole in a new run of the game.
    start(43);
    json again = careerDump();
    again.erase("thisInnings");
    json before = c;
    before.erase("thisInnings");
    EXPECT_EQ(again, before);
    EXPECT_NE(gametest::readFile(careerFile()).find("played 3"), std::string::npos);
}

TEST_F(Career, TheWagonWheelHoldsTheRunIndicatorsTheInningsShowed) {
    start(42);
    std::vector<Flash> flashes;
    playInnings(&flashes);
    const json last = careerDump()["recent"].back();
    std::vector<Flash> shots;
    for (const json& shot : last["shots"])
        shots.push_back({shot["runs"].get<int>(), shot["zone"].get<int>() >= 4});
    ASSERT_FALSE(flashes.empty()) << "the innings should score";
    std::sort(flashes.begin(), flashes.end());
    std::sort(shots.begin(), shots.end());
    EXPECT_EQ(shots, flashes);
    for (const json& shot : last["shots"]) {
        const int zone = shot["zone"];
        ASSERT_GE(zone, 0);
        ASSERT_LT(zone, career::ZONES);
        EXPECT_EQ(shot["runs"], SCORING_ZONES[zone].runs);
    }
}

struct DamagedCase {
    const char* name;
    const char* text;
    int played;
    long long runs;
    size_t recent;
};

// A failing case is shown by its name, not by its bytes.
void PrintTo(const DamagedCase& c, std::ostream* out) {
    *out << c.name;
}

class DamagedRecord : public Career, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedRecord, KeepsWhatStillReadsAndSetsTheDamagedFileAside) {
    const DamagedCase& c = GetParam();
    {
        std::ofstream out(careerFile());
        out << c.text;
    }
    std::vector<std::string> lines;
    engine::setLogSink([&lines](const std::string& line) { lines.push_back(line); });
    start();
    const json dump = careerDump();
    engine::setLogSink(nullptr);
    const bool said = std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
        return l.find("career") != std::string::npos && l.find("dropped") != std::string::npos;
    });
    EXPECT_TRUE(said) << "the log says what was dropped";
    EXPECT_EQ(dump["played"], c.played);
    EXPECT_EQ(dump["runs"], c.runs);
    EXPECT_EQ(dump["recent"].size(), c.recent);
    EXPECT_TRUE(std::filesystem::exists(careerFile() + ".corrupt-1"))
        << "the damaged file is kept aside";
    // What was kept is whole again on disk (once the writer has it there), and an innings adds
    // to it.
    engine::syncWriters();
    std::vector<std::string> dropped;
    career::Career::parse(gametest::readFile(careerFile()), dropped);
    EXPECT_TRUE(dropped.empty()) << dropped.front();
    playInnings();
    EXPECT_EQ(careerDump()["played"], c.played + 1);
}

const DamagedCase DAMAGED[] = {
    {"TornLastLine",
     "played 2\nruns 30\nbest 20\nballs 40\ninnings runs=10 balls=20 out=0 ones=0 twos=1 "
     "fours=2 sixes=0 powerUps=0 shots=1@300,2@500,2@460\ninnings runs=20 balls=2",
     2, 30, 1},
    {"GarbageAmongTheTotals",
     "played 2\nruns thirty\n\x01\x02\x03\nbest 20\nballs 40\nout 1 1 0 0 0\n", 2, 0, 0},
    {"ShotOutsideTheZones",
     "played 1\nruns 6\ninnings runs=6 balls=3 out=1 ones=0 twos=0 fours=0 sixes=1 powerUps=0 "
     "shots=9@600\n",
     1, 6, 0},
    {"UnknownWicketKind",
     "crease-career 3\nplayed 1\nruns 6\nbowled 1\ninnings runs=6 balls=3 out=1 ones=0 twos=0 "
     "fours=0 sixes=1 powerUps=0 shots=3@600 how=caught\n",
     1, 6, 0},
};

INSTANTIATE_TEST_SUITE_P(Career, DamagedRecord, ::testing::ValuesIn(DAMAGED),
                         [](const auto& info) { return std::string(info.param.name); });

// However many shots the recent innings hold, the panel draws a bounded number of nodes, and
// the wheels still account for every shot.
TEST_F(Career, TheProfilePanelDrawsABoundedNumberOfShots) {
    start();
    auto nodesFor = [](const career::Career& c) {
        engine::Node* root = engine::Node::create();
        root->retain();
        career::drawPanel(root, engine::Vec2(568, 320), c, "-");
        const size_t n = root->getChildren().size();
        root->release();
        return n;
    };
    career::Career few, many;
    career::Innings small, huge;
    small.shots.assign(10, career::Shot{2, 4, 300});
    for (int i = 0; i < 100000; ++i)
        huge.shots.push_back({i % career::ZONES, SCORING_ZONES[i % career::ZONES].runs, i % 640});
    few.add(small);
    for (int i = 0; i < 3; ++i) many.add(huge);
    const size_t base = nodesFor(few);
    EXPECT_LE(nodesFor(many), base + 4 * career::MAX_SPOKES + 2 * career::ZONES + 2);
    const career::WheelShots all = career::wheelShots(many.recent, 0);
    EXPECT_EQ(all.drawn.size(), career::MAX_SPOKES);
    EXPECT_EQ(all.rest + (long long)(all.drawn.size()), 300000);
    EXPECT_EQ(all.drawn.back().y, huge.shots.back().y) << "the latest shots are the ones drawn";
}

// A file of the version before wickets by kind reads whole: its wickets are of no known kind,
// and the next save writes the new version with them.
TEST(CareerRecord, AnOlderFileReadsWithItsWicketsOfNoKnownKind) {
    std::string body =
        "crease-career 2\nplayed 2\nruns 12\nbest 9\nballs 10\nout 1 1 0 0 0\n"
        "innings runs=9 balls=6 out=0 ones=1 twos=0 fours=2 sixes=0 powerUps=0 shots=2@400\n";
    body += engine::endLine(body);
    std::vector<std::string> dropped;
    career::Career c = career::Career::parse(body, dropped);
    EXPECT_TRUE(dropped.empty()) << dropped.front();
    EXPECT_EQ(c.played, 2);
    EXPECT_EQ(career::toJson(c)["wickets"], json({{"bowled", 0}, {"playedOn", 0}, {"unknown", 2}}));
    career::Innings played;
    played.how = career::Dismissal::PLAYED_ON;
    c.add(played);
    const std::string saved = c.serialize();
    EXPECT_EQ(saved.rfind("crease-career 3\n", 0), 0u);
    const career::Career back = career::Career::parse(saved, dropped);
    EXPECT_TRUE(dropped.empty());
    EXPECT_EQ(career::toJson(back)["wickets"],
              json({{"bowled", 0}, {"playedOn", 1}, {"unknown", 2}}));
    EXPECT_EQ(back.recent.back().how, career::Dismissal::PLAYED_ON);
    EXPECT_EQ(back.recent.front().how, career::Dismissal::UNKNOWN);
}

// The daily history: days kept in order whatever order they come in, the best day, the streak
// up to today (today unplayed does not break it), and the panel's chart of the last 30 days.
TEST_F(Career, TheDailyHistoryHasItsBestDayAStreakAndAThirtyDayChart) {
    start();  // the panel draws with the game's graphics
    auto careerOf = [](const std::vector<std::pair<const char*, int>>& days) {
        career::Career c;
        for (const auto& [date, runs] : days) {
            career::Innings in;
            in.runs = runs;
            EXPECT_TRUE(c.addChallenge(date, in)) << date;
        }
        return c;
    };
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, int>> days;
        const char* today;
        int streak;
        int best;
    };
    const Case cases[] = {
        {"none", {}, "2027-01-02", 0, -1},
        {"today only", {{"2027-01-02", 7}}, "2027-01-02", 1, 7},
        {"up to yesterday", {{"2026-12-31", 3}, {"2027-01-01", 9}}, "2027-01-02", 2, 9},
        {"across a month and a year",
         {{"2027-03-01", 4}, {"2027-02-28", 4}, {"2027-02-27", 12}},
         "2027-03-01",
         3,
         12},
        {"a gap breaks it", {{"2026-12-30", 50}, {"2027-01-01", 1}}, "2027-01-01", 1, 50},
        {"last played two days ago", {{"2026-12-31", 5}}, "2027-01-02", 0, 5},
        {"leap day", {{"2028-02-28", 1}, {"2028-02-29", 2}, {"2028-03-01", 3}}, "2028-03-01", 3, 3},
    };
    for (const Case& c : cases) {
        const career::Career record = careerOf(c.days);
        EXPECT_EQ(record.streak(c.today), c.streak) << c.name;
        const career::DayResult* best = record.bestDay();
        EXPECT_EQ(best ? best->runs : -1, c.best) << c.name;
        for (size_t i = 1; i < record.days.size(); ++i)
            EXPECT_LT(record.days[i - 1].date, record.days[i].date) << c.name;
    }
    // A second innings of a day is practice and leaves the day's result.
    career::Career c = careerOf({{"2027-01-02", 8}});
    career::Innings again;
    again.runs = 40;
    EXPECT_FALSE(c.addChallenge("2027-01-02", again));
    EXPECT_EQ(c.day("2027-01-02")->runs, 8);
    EXPECT_EQ(c.day("2027-01-02")->practice, 1);

    // The chart draws one bar a day played in the last 30, none for older days.
    auto nodes = [](const career::Career& record) {
        engine::Node* root = engine::Node::create();
        root->retain();
        career::drawPanel(root, engine::Vec2(568, 320), record, "-", "2027-01-31");
        const size_t n = root->getChildren().size();
        root->release();
        return n;
    };
    career::Career month, older;
    for (int d = 1; d <= 31; ++d) {
        char date[16];
        std::snprintf(date, sizeof date, "2027-01-%02d", d);
        career::Innings in;
        in.runs = d;
        month.addChallenge(date, in);
        if (d <= 1) older.addChallenge(date, in);
    }
    EXPECT_EQ(nodes(month) - nodes(older), 30u) << "thirty bars for the month, none for Jan 1";
}

TEST(CareerRecord, ReadsBackWhatItWritesAndKeepsTheLastFifty) {
    career::Career c;
    for (int i = 0; i < 60; ++i) {
        career::Innings innings;
        innings.runs = i % 7 == 0 ? 0 : i;
        innings.balls = i + 1;
        innings.outType = i % career::BALL_TYPES;
        innings.fours = i % 3;
        innings.shots = {{2, 4, 470 + i}, {5, 6, 600}};
        c.add(innings);
    }
    EXPECT_EQ(c.played, 60);
    EXPECT_EQ(c.recent.size(), career::Career::RECENT);
    EXPECT_EQ(c.recent.front().balls, 11) << "the oldest ten are let go";
    EXPECT_EQ(c.ducks, 9);
    EXPECT_EQ(c.zoneBalls[2], 60);
    std::vector<std::string> dropped;
    const career::Career back = career::Career::parse(c.serialize(), dropped);
    EXPECT_TRUE(dropped.empty());
    EXPECT_EQ(career::toJson(back), career::toJson(c));
}

}  // namespace
