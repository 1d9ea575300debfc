// The time is the device clock's, so a replay with a fixed clock writes the same lines.
#include "desktop/AnalyticsLog.h"

#include <cerrno>
#include <cstdio>
#include <ctime>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/Clock.h"
#include "engine/FileUtils.h"
#include "engine/SettingsStore.h"

namespace host {

namespace {

// Opens the log for appending if it is a plain file (made when it is not there); -1 when it
// is anything else. A pipe or a device in its place is never waited on.
int openLog(const std::string& path) {
    const int fd =
        ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) return -1;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

void logAnalytics(const std::string& name, const std::vector<bridge::jni::HostValue>& args) {
    // Without a data folder the events go nowhere (never into the working folder), and a run
    // that does not hold the folder's lock writes nothing there.
    const std::string folder = engine::FileUtils::getInstance().getWritablePath();
    if (folder.empty() || !engine::SettingsStore::getInstance().holdsLock()) return;
    time_t now = engine::Clock::time();
    // A clock set past the calendar's years has no date; the line keeps its place all the same.
    char stamp[32] = "-";
    if (const std::tm* utc = std::gmtime(&now))
        std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", utc);
    std::string line = std::string(stamp) + ' ' + name;
    for (const bridge::jni::HostValue& a : args) {
        if (const auto* s = std::get_if<std::string>(&a)) {
            line += " \"" + *s + '"';
        } else if (const auto* i = std::get_if<std::int32_t>(&a)) {
            line += ' ' + std::to_string(*i);
        } else if (const auto* l = std::get_if<std::int64_t>(&a)) {
            line += ' ' + std::to_string(*l);
        } else {
            line += " 0";  // no event sends a flag or a null string
        }
    }
    line += '\n';

    const std::string path = folder + "/analytics.log";
    int fd = openLog(path);
    if (fd < 0) return;
    struct stat st;
    if (::fstat(fd, &st) == 0 && st.st_size >= off_t(ANALYTICS_LOG_MAX_BYTES)) {
        // Full: the log becomes the one old log (the one before goes), and a new one starts.
        ::close(fd);
        if (::rename(path.c_str(), (path + ".1").c_str()) != 0) return;
        fd = openLog(path);
        if (fd < 0) return;
    }
    // One write a line; a disk that takes none loses the line, never the game's time.
    size_t done = 0;
    while (done < line.size()) {
        const ssize_t n = ::write(fd, line.data() + done, line.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += size_t(n);
    }
    ::close(fd);
}

}  // namespace host
