// The desktop host's analytics log under the device clock: each event is a line stamped with
// that clock's UTC time, and a clock past the calendar's years still logs the event, with "-"
// for the time it cannot write. (A script cannot set such a clock: the test sets the engine's
// clock itself.)
#include "engine/Clock.h"
#include "platform/sdl/SdlPlatform.h"
#include "support/GameTestSupport.h"

using namespace gametest;

namespace {

std::vector<std::string> lines(const std::string& path) {
    std::istringstream in(readFile(path));
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

struct ClockCase {
    const char* name;
    double epoch;       // the device clock, seconds since 1970
    const char* stamp;  // what every line of the log starts with
};

void PrintTo(const ClockCase& c, std::ostream* os) {
    *os << c.name;
}

class DesktopAnalytics : public ::testing::TestWithParam<ClockCase> {};

TEST_P(DesktopAnalytics, PressingPlayLogsItsEventsUnderTheDeviceClock) {
    TempDir data;
    desktop::Session s(options(data.path()));
    ASSERT_TRUE(s.ok()) << s.error();
    run(s, "hostmode desktop");
    toGame(s);
    run(s, "wait 1.5");
    // A script refuses every line under a clock it could not set, so from here the test
    // drives the frames and the PLAY tap itself.
    engine::Clock::setManual(GetParam().epoch);
    using Kind = platform::InputRecord::Kind;
    s.platform().scriptTouch(Kind::TOUCH_BEGAN, engine::Vec2(568, 220));
    s.runFrames(1);
    s.platform().scriptTouch(Kind::TOUCH_ENDED, engine::Vec2(568, 220));
    s.runFrames(60);
    const std::vector<std::string> log = lines(data.path() + "/analytics.log");
    ASSERT_FALSE(log.empty()) << "pressing PLAY sends its analytics events";
    const std::string play = " LogFlurryEvent \"Action_Play\"";
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [&](const std::string& line) {
        return line.size() > play.size() &&
               line.compare(line.size() - play.size(), play.size(), play) == 0;
    })) << "no Action_Play line";
    for (const std::string& line : log) EXPECT_EQ(line.rfind(GetParam().stamp, 0), 0u) << line;
}

INSTANTIATE_TEST_SUITE_P(Clocks, DesktopAnalytics,
                         ::testing::Values(ClockCase{"NewYear2026", 1767225600,
                                                     "2026-01-01T00:00:"},
                                           ClockCase{"PastTheCalendar", 1e18, "-"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
