// The device clock readings and the daily reset. Every time rule of the game rests on the
// device's own clock (read through the engine clock, never the system's directly); no
// server is asked. A day change is a change of the local calendar date, either way.
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "GameManager.h"
#include "NativeUtils.h"
#include "engine/Clock.h"

int GameManager::GetSystemTimeinMins() {
    struct timeval now;
    now.tv_sec = 0;
    now.tv_usec = 0;
    engine::Clock::gettimeofday(&now);
    return static_cast<int>(now.tv_sec / 60);
}

long GameManager::getServerTimeStamp() {
    return static_cast<long>(engine::Clock::time(nullptr));
}

int GameManager::getDateDiff(long from, long to) {
    int monthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    time_t fromTime = from, toTime = to;
    struct tm parts;
    localtime_r(&fromTime, &parts);
    const int d1 = parts.tm_mday, m1 = parts.tm_mon + 1, y1 = parts.tm_year + 1900;
    localtime_r(&toTime, &parts);
    const int d2 = parts.tm_mday, m2 = parts.tm_mon + 1, y2 = parts.tm_year + 1900;

    // Walk whole months from the first date's month up to the second date's month; when the
    // second date is not in a later month the walk is empty and the result is d2 - d1.
    int result = 0, offset = d1, m = m1, y = y1;
    while (m < (y2 - y) * 12 + m2) {
        if (m > 12) {
            m = 1;
            ++y;
        }
        if (m == 2) {
            const bool leap = y % 4 == 0 && (y % 100 != 0 || y % 400 == 0);
            monthDays[1] = leap ? 29 : 28;
        }
        result += monthDays[m - 1] - offset;
        offset = 0;
        ++m;
    }
    return result + d2 - offset;
}

void GameManager::checkDailyReset() {
    const char* key = "GDS_TODAY_SERVER_TIMESTAMP";
    const long now = getServerTimeStamp();
    const std::string stored = getGameDataString(key);
    if (!stored.empty()) {
        const long then = std::strtol(stored.c_str(), nullptr, 10);
        if (getDateDiff(then, now) == 0) return;
    }
    // A new day (or the first ever): the stored best score starts again from zero. The best
    // score in memory is left alone until the next start.
    char text[32];
    std::snprintf(text, sizeof text, "%li", now);
    setGameDataString(key, text);
    setGameDataInt("hs", 0);
    if (getGameDataBOOL("isRewardOn")) NativeUtils::openReward(10);
}
