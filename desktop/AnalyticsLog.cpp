// The time is the device clock's, so a replay with a fixed clock writes the same lines.
#include "desktop/AnalyticsLog.h"

#include <ctime>
#include <fstream>

#include "engine/Clock.h"
#include "engine/FileUtils.h"

namespace host {

void logAnalytics(const std::string& name, const std::vector<bridge::jni::HostValue>& args) {
    // Without a data folder the events go nowhere (never into the working folder).
    const std::string folder = engine::FileUtils::getInstance().getWritablePath();
    if (folder.empty()) return;
    std::ofstream out(folder + "/analytics.log", std::ios::app);
    if (!out) return;
    time_t now = engine::Clock::time();
    // A clock set past the calendar's years has no date; the line keeps its place all the same.
    char stamp[32] = "-";
    if (const std::tm* utc = std::gmtime(&now))
        std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", utc);
    out << stamp << ' ' << name;
    for (const bridge::jni::HostValue& a : args) {
        if (const auto* s = std::get_if<std::string>(&a)) {
            out << " \"" << *s << '"';
        } else if (const auto* i = std::get_if<std::int32_t>(&a)) {
            out << ' ' << *i;
        } else if (const auto* l = std::get_if<std::int64_t>(&a)) {
            out << ' ' << *l;
        } else {
            out << " 0";  // no event sends a flag or a null string
        }
    }
    out << '\n';
}

}  // namespace host
