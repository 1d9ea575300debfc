// The device clock rules: the energy caught up for the time the game was closed, the
// calendar-day difference, and the daily reset that runs when the game scene is built.
#include <string>

#include "support/GameTestSupport.h"

using namespace gametest;

namespace {

// Fixture for tests that start a headless session at a chosen device clock and compare the running
// GameManager with what the store holds. GoogleTest builds a new fixture for each test, so `dir`
// is never shared between tests; tests that loop over starts make a TempDir per case instead.
class ClockTest : public ::testing::Test {
  protected:
    // Local midnights must fall on UTC midnights here, because the expected days are built with
    // at(), which works in UTC.
    void SetUp() override { useUtc(); }
    TempDir dir;
};

// Seconds since 1970 of a UTC date and time.
long at(int year, int month, int day, int hour = 12, int minute = 0) {
    // Zeroing first leaves the seconds and the remaining fields at 0. struct tm counts years from
    // 1900 and months from 0, so June 2023 is stored as 123 and 5.
    struct tm t = {};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    // timegm reads the fields as UTC, where mktime would apply the local time zone.
    return long(timegm(&t));
}

// One point of fuel comes back per closed minute, up to 100: 50 after 30 minutes gives 80, while
// 50 after 70 would give 120 and stops at 100. With no minute passed, or a stamp ahead of the
// clock, neither the fuel nor the stamp changes.
TEST_F(ClockTest, EnergyCatchUpAtALaterStart) {
    struct Case {
        const char* name;
        double fuel;
        int closedMinutes;  // the stamp lies this many minutes before the start
        double expectFuel;
        bool stampMoves;
    };
    const Case cases[] = {
        {"30 minutes closed", 50, 30, 80, true},
        {"70 minutes closed: capped at 100", 50, 70, 100, true},
        {"99 and 5 minutes: capped", 99, 5, 100, true},
        {"same minute: nothing", 50, 0, 50, false},
        {"one minute closed: one point", 50, 1, 51, true},
        {"clock set back before the stamp", 50, -45, 50, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh directory per case keeps the fuel and stamp stored by one case out of the next.
        TempDir data;
        desktop::Session s(options(data.path()));
        const int now = int(kEpoch / 60);
        // Stamps are whole minutes. A negative closedMinutes puts the stamp ahead of the clock:
        // -45 gives now + 45.
        const int stamp = now - c.closedMinutes;
        run(s, "store bool firsttime true");
        run(s, "store double currentFuel " + std::to_string(c.fuel));
        run(s, "store double fuelTime " + std::to_string(stamp));
        ASSERT_NE(toGame(s), nullptr);
        GameManager& gm = *GameManager::existing();
        EXPECT_EQ(gm.currentFuel, c.expectFuel);
        EXPECT_EQ(gm.fuelTime, c.stampMoves ? now : stamp);
        // The caught-up values must reach the store as well as the running manager.
        EXPECT_EQ(store().getDoubleForKey(settings::CURRENT_FUEL.name), c.expectFuel);
        EXPECT_EQ(store().getDoubleForKey(settings::FUEL_TIME.name), c.stampMoves ? now : stamp);
    }
}

// The result depends on dates, not elapsed hours: two minutes across midnight count as 1, 22 hours
// within a day as 0. Going back across a month, the expected value is the difference in day of the
// month, 5 - 20 = -15. Four hundred years hold 97 leap days, so 400 * 365 + 97 = 146097.
TEST_F(ClockTest, DateDifferenceCountsLocalMidnights) {
    struct Case {
        const char* name;
        long from, to;
        int days;
    };
    const Case cases[] = {
        {"same day", at(2023, 6, 10, 1), at(2023, 6, 10, 23), 0},
        {"23:59 to 00:01", at(2023, 6, 10, 23, 59), at(2023, 6, 11, 0, 1), 1},
        {"31 December to 1 January", at(2022, 12, 31), at(2023, 1, 1), 1},
        {"31 December 2020 to 1 February 2021", at(2020, 12, 31), at(2021, 2, 1), 32},
        {"clock back, 20 March to 5 February", at(2023, 3, 20), at(2023, 2, 5), -15},
        {"clock back, 5 March to 5 February", at(2023, 3, 5), at(2023, 2, 5), 0},
        {"28 February to 1 March 2024 (leap)", at(2024, 2, 28), at(2024, 3, 1), 2},
        {"28 February to 1 March 2023", at(2023, 2, 28), at(2023, 3, 1), 1},
        {"28 February to 1 March 2100 (not leap)", at(2100, 2, 28), at(2100, 3, 1), 1},
        {"28 February to 1 March 2000 (leap)", at(2000, 2, 28), at(2000, 3, 1), 2},
        {"four hundred years", at(1970, 1, 1), at(2370, 1, 1), 146097},
    };
    desktop::Session s(options(dir.path()));
    ASSERT_NE(toGame(s), nullptr);
    GameManager& gm = *GameManager::existing();
    for (const Case& c : cases) EXPECT_EQ(gm.getDateDiff(c.from, c.to), c.days) << c.name;
}

// A reset stamps the current instant and stores a best score of 0; without one, both stored values
// stay as they were. The reward page opens only when a reset and an active reward coincide.
TEST_F(ClockTest, DailyResetRunsOnADayChangeEitherWay) {
    struct Case {
        const char* name;
        std::string stored;  // the stored instant, "" for none
        long start;          // the device clock at start
        bool reset;
        bool rewardOn;  // the host's reward page is active
    };
    const long day = at(2023, 3, 20, 23, 59);
    const Case cases[] = {
        {"first start ever", "", day, true, false},
        {"first start ever, reward page on", "", day, true, true},
        {"same local day", std::to_string(at(2023, 3, 20, 8)), day, false, true},
        {"23:59 then 00:01 the next day", std::to_string(day), at(2023, 3, 21, 0, 1), true, true},
        {"clock set back to another day", std::to_string(day), at(2023, 2, 5), true, false},
        {"clock set back to the same day of the month", std::to_string(at(2023, 3, 5)),
         at(2023, 2, 5), false, false},
        {"stored text that is no number", "soon", day, true, false},
        // A stamp the calendar cannot hold, or ages away, is another day; the start neither
        // hangs nor reads a date that was never made.
        {"stored number too large for the clock", "99999999999999999999", day, true, false},
        {"stored instant two billion years ago", "-60000000000000000", day, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir data;
        desktop::Session s(options(data.path(), double(c.start)));
        run(s, "store bool firsttime true");
        run(s, "store int hs 40");
        // With no stored instant the key is left unwritten, as on a first start.
        if (!c.stored.empty()) run(s, "store string GDS_TODAY_SERVER_TIMESTAMP " + c.stored);
        if (c.rewardOn) run(s, "store bool isRewardOn true");
        ASSERT_NE(toGame(s), nullptr);
        // Three plain values in braces make a JSON array, the form in which a host call is
        // recorded: the name, then its arguments.
        const nlohmann::json reward = {"openReward", "openReward", 10};
        int rewardCalls = 0;
        for (const auto& call : s.takeHostCalls()) rewardCalls += call == reward;
        EXPECT_EQ(rewardCalls, c.reset && c.rewardOn ? 1 : 0);
        const std::string stamp = store().getStringForKey(settings::DAILY_RESET_STAMP.name);
        if (c.reset) {
            // The reset ran during the build of the game scene, half a second in.
            const long written = std::stol(stamp);
            EXPECT_GE(written, c.start);
            EXPECT_LE(written, c.start + 1);
            // The default of -1 tells a stored 0 from a missing key.
            EXPECT_EQ(store().getIntegerForKey(settings::BEST_SCORE.name, -1), 0);
        } else {
            EXPECT_EQ(stamp, c.stored);
            EXPECT_EQ(store().getIntegerForKey(settings::BEST_SCORE.name, -1), 40);
        }
        EXPECT_EQ(GameManager::existing()->bestScore, 40) << "the running game keeps its best";
    }
}

// The day is checked when the game scene is built, not when the application comes back.
TEST_F(ClockTest, DailyResetRunsOncePerStartNotOnReturn) {
    desktop::Session s(options(dir.path()));
    ASSERT_NE(toGame(s), nullptr);
    const std::string stamp = store().getStringForKey(settings::DAILY_RESET_STAMP.name);
    // An empty stamp would let the later comparison pass without any reset having run.
    ASSERT_FALSE(stamp.empty());
    // Written after the start's reset, so a second reset would show as 0.
    run(s, "store int hs 40");
    // 1500 minutes are 25 hours, so the calendar day is sure to have changed.
    run(s, "clock +1500");
    run(s, "background");
    run(s, "foreground");
    s.runFrames(10);
    EXPECT_EQ(store().getStringForKey(settings::DAILY_RESET_STAMP.name), stamp);
    EXPECT_EQ(store().getIntegerForKey(settings::BEST_SCORE.name, -1), 40);
}

// Signed clock steps are in minutes and add up: +30 then -45 leaves start - 15. The set form takes
// absolute seconds, so 86400 reads as minute 1440.
TEST_F(ClockTest, ScriptedMinutesRefillTheStoredClockReadings) {
    desktop::Session s(options(dir.path()));
    ASSERT_NE(toGame(s), nullptr);
    GameManager& gm = *GameManager::existing();
    const int start = gm.GetSystemTimeinMins();
    run(s, "clock +30");
    EXPECT_EQ(gm.GetSystemTimeinMins(), start + 30);
    run(s, "clock -45");
    EXPECT_EQ(gm.GetSystemTimeinMins(), start - 15);
    run(s, "clock set 86400");
    EXPECT_EQ(gm.getServerTimeStamp(), 86400);
    EXPECT_EQ(gm.GetSystemTimeinMins(), 1440);
    // Sixty frames make one second of game time.
    s.runFrames(60);
    EXPECT_EQ(gm.getServerTimeStamp(), 86401) << "the device clock moves with the frames";
}

}  // namespace
