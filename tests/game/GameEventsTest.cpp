// The game's typed events (GameEvents.h), heard while whole innings are played headless through
// the real touch path: every ball's events come in the order its play made them, the wicket's
// event says what the analytics host heard, and the career keeps the innings it describes.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "GameEvents.h"
#include "MyBall.h"
#include "support/GameTestSupport.h"

namespace {

using nlohmann::json;

enum Kind { BOWLED, MET_BAT, SCORED, POWER_UP, GONE, WICKET };
const char* const KIND_NAMES[] = {"bowled", "met bat", "scored", "power-up", "gone", "wicket"};

struct Heard {
    Kind kind;
    const MyBall* ball;  // null for a power-up and the wicket
    game::ScoringShot shot{0, 0, 0};
};

// What a wicket's event said, copied while it was heard.
struct Wicket {
    InningsData innings;
    int outType = -1;
    bool playedOn = false;
    std::vector<game::ScoringShot> shots;
};

class Listener : public game::Observer {
  public:
    Listener() { game::subscribe(this); }
    ~Listener() override { game::unsubscribe(this); }
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

    void ballBowled(const game::BallBowled& e) override { heard.push_back({BOWLED, &e.ball}); }
    void ballMetBat(const game::BallMetBat& e) override { heard.push_back({MET_BAT, &e.ball}); }
    void ballScored(const game::BallScored& e) override {
        heard.push_back({SCORED, &e.ball, e.shot});
    }
    void powerUpTaken(const game::PowerUpTaken&) override { heard.push_back({POWER_UP, nullptr}); }
    void ballGone(const game::BallGone& e) override { heard.push_back({GONE, &e.ball}); }
    void inningsEnded(const game::InningsEnded& e) override {
        heard.push_back({WICKET, nullptr});
        wickets.push_back({e.innings, e.outType, e.playedOn, e.shots});
    }

    std::vector<Heard> heard;
    std::vector<Wicket> wickets;
};

// Plays one innings to its out popup, swinging up as each ball comes near the bat.
void playInnings(desktop::Session& s, GameLayer& layer) {
    layer.NewGameClicked(nullptr);
    s.runFrames(31);
    for (int taps = 0; taps < 3 && !layer.playStarted; ++taps) {
        gametest::run(s, "tap 700 520");
        s.runFrames(1);
    }
    ASSERT_TRUE(layer.playStarted);
    int cooldown = 0;
    for (int f = 0; f < 60 * 120 && layer.currentPopup != POPUP_OUT; ++f) {
        s.runFrames(1);
        if (cooldown > 0)
            --cooldown;
        else if (gametest::swingAtAnIncomingBall(s, layer))
            cooldown = 20;
    }
    ASSERT_EQ(layer.currentPopup, POPUP_OUT) << "the innings did not end in two minutes";
}

TEST(GameEvents, AnInningsIsHeardInOrderAsTheHostAndTheCareerHaveIt) {
    gametest::useUtc();
    gametest::TempDir dir;
    desktop::Session s(gametest::options(dir.path(), gametest::kEpoch, 42));
    gametest::run(s, "store bool firsttime true");
    gametest::run(s, "store int helpShownforDay 1");
    GameLayer* layer = gametest::toGame(s);
    ASSERT_NE(layer, nullptr);
    // Heard after the session's own observers (the career among them).
    Listener listener;
    int scoredInAll = 0, metBatInAll = 0;
    for (int innings = 0; innings < 2; ++innings) {
        SCOPED_TRACE("innings " + std::to_string(innings + 1));
        listener.heard.clear();
        listener.wickets.clear();
        s.takeHostCalls();
        playInnings(s, *layer);
        if (HasFatalFailure()) return;

        // Every ball: bowled first, then at most once met by the bat and once scored (in that
        // order when both), and gone last; nothing of a ball after it has gone.
        std::map<const MyBall*, std::vector<Kind>> lives;  // the ball's life so far
        int bowled = 0, powerUps = 0, wickets = 0, lastBowled = -1, lastScored = -1, wicketAt = -1;
        std::vector<game::ScoringShot> scored;
        for (size_t i = 0; i < listener.heard.size(); ++i) {
            const Heard& h = listener.heard[i];
            if (h.kind == POWER_UP) ++powerUps;
            if (h.kind == WICKET) {
                ++wickets;
                wicketAt = int(i);
            }
            if (!h.ball) continue;
            std::vector<Kind>& life = lives[h.ball];
            const std::string where = std::string(KIND_NAMES[h.kind]) + " at event " +
                                      std::to_string(i) + " of a ball whose life was " +
                                      std::to_string(life.size()) + " events";
            if (h.kind == BOWLED) {
                EXPECT_TRUE(life.empty() || life.back() == GONE) << where;
                life = {BOWLED};
                ++bowled;
                lastBowled = int(i);
                continue;
            }
            ASSERT_FALSE(life.empty()) << where << ": not bowled";
            EXPECT_NE(life.back(), GONE) << where;
            for (Kind before : life) EXPECT_NE(before, h.kind) << where << ": twice";
            if (h.kind == MET_BAT) {
                for (Kind before : life) EXPECT_NE(before, SCORED) << where << ": after scoring";
                ++metBatInAll;
            }
            if (h.kind == SCORED) {
                scored.push_back(h.shot);
                lastScored = int(i);
            }
            life.push_back(h.kind);
        }
        // The out popup clears the field: every ball bowled has gone.
        for (const auto& [ball, life] : lives) EXPECT_EQ(life.back(), GONE);

        ASSERT_EQ(wickets, 1);
        const Wicket& w = listener.wickets.front();
        EXPECT_GT(wicketAt, lastBowled);
        EXPECT_GT(wicketAt, lastScored);
        EXPECT_EQ(bowled, w.innings.balls);
        EXPECT_EQ(powerUps, w.innings.powerUps);
        ASSERT_EQ(scored.size(), w.shots.size());
        int byRuns[7] = {};
        for (size_t i = 0; i < scored.size(); ++i) {
            EXPECT_EQ(scored[i].zone, w.shots[i].zone);
            EXPECT_EQ(scored[i].y, w.shots[i].y);
            ++byRuns[w.shots[i].runs];
        }
        EXPECT_EQ(byRuns[1], w.innings.ones);
        EXPECT_EQ(byRuns[2], w.innings.twos);
        EXPECT_EQ(byRuns[4], w.innings.fours);
        EXPECT_EQ(byRuns[6], w.innings.sixes);
        scoredInAll += int(scored.size());

        // The analytics host heard the same innings, as it always has.
        std::map<std::string, long long> playEnd;
        for (const json& call : s.takeHostCalls())
            if (call[0] == "LogFlurryEventParam" && call[1] == "Play_End")
                playEnd[call[2]] = call[3];
        EXPECT_EQ(playEnd["Runs scored in play"], w.innings.runs);
        EXPECT_EQ(playEnd["Balls played in play"], w.innings.balls);
        EXPECT_EQ(playEnd["Powerups taken"], w.innings.powerUps);
        EXPECT_EQ(playEnd["Ball type out"], w.outType);
        EXPECT_EQ(playEnd["1s"], w.innings.ones);
        EXPECT_EQ(playEnd["2s"], w.innings.twos);
        EXPECT_EQ(playEnd["4s"], w.innings.fours);
        EXPECT_EQ(playEnd["6s"], w.innings.sixes);

        // And the career keeps it: its figures, how it fell, and every scoring shot.
        const json kept = s.dump()["career"]["recent"].back();
        EXPECT_EQ(kept["runs"], w.innings.runs);
        EXPECT_EQ(kept["balls"], w.innings.balls);
        EXPECT_EQ(kept["outType"], w.outType);
        EXPECT_EQ(kept["powerUps"], w.innings.powerUps);
        EXPECT_EQ(kept["fours"], w.innings.fours);
        EXPECT_EQ(kept["sixes"], w.innings.sixes);
        EXPECT_EQ(kept["how"], w.playedOn ? "played-on" : "bowled");
        ASSERT_EQ(kept["shots"].size(), w.shots.size());
        for (size_t i = 0; i < w.shots.size(); ++i) {
            EXPECT_EQ(kept["shots"][i]["zone"], w.shots[i].zone);
            EXPECT_EQ(kept["shots"][i]["y"], std::lround(w.shots[i].y));
        }
        EXPECT_EQ(s.dump()["career"]["played"], innings + 1);
    }
    // The innings were played, not only begun and lost.
    EXPECT_GT(metBatInAll, 0);
    EXPECT_GT(scoredInAll, 0);
}

}  // namespace
