// The device clock readings and the daily reset. Every time rule of the game rests on the
// device's own clock (read through the engine clock, never the system's directly); no
// server is asked. A day change is a change of the local calendar date, either way.
#include <climits>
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

namespace {

struct LocalDate {
    long long year;
    int month;  // 1 to 12
    int day;
};

// The local calendar date of an instant. An instant too far out for the calendar (a stored
// stamp overwritten with a huge number) is taken as the epoch, as text that is no number is.
LocalDate localDate(long instant) {
    time_t t = instant;
    struct tm parts;
    if (!localtime_r(&t, &parts)) {
        t = 0;
        localtime_r(&t, &parts);
    }
    return {parts.tm_year + 1900LL, parts.tm_mon + 1, parts.tm_mday};
}

// Days from 1970-01-01 to the first day of `month` in `year`, Gregorian calendar (a year
// divisible by 4 and either not by 100 or by 400 has a 29 February). Counting the year from
// March puts February, the month whose length changes, at its end.
long long daysToMonthStart(long long year, int month) {
    if (month <= 2) --year;
    const long long era = (year >= 0 ? year : year - 399) / 400;
    const long long yearOfEra = year - era * 400;
    const long long dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5;
    const long long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

}  // namespace

int GameManager::getDateDiff(long from, long to) {
    const LocalDate a = localDate(from), b = localDate(to);
    // Up to the second date's month the whole months between are counted; when the second
    // date is in the same month as the first or an earlier one, only the days of the month
    // are compared. Counted in days at once, so that stamps centuries apart cost nothing.
    long long days = b.day - a.day;
    if (b.year * 12 + b.month > a.year * 12 + a.month)
        days += daysToMonthStart(b.year, b.month) - daysToMonthStart(a.year, a.month);
    if (days > INT_MAX) return INT_MAX;
    if (days < INT_MIN) return INT_MIN;
    return static_cast<int>(days);
}

void GameManager::checkDailyReset() {
    const long now = getServerTimeStamp();
    const std::string stored = readSetting(settings::DAILY_RESET_STAMP);
    if (!stored.empty()) {
        const long then = std::strtol(stored.c_str(), nullptr, 10);
        if (getDateDiff(then, now) == 0) return;
    }
    // A new day (or the first ever): the stored best score starts again from zero. The best
    // score in memory is left alone until the next start.
    char text[32];
    std::snprintf(text, sizeof text, "%li", now);
    setGameDataString(settings::DAILY_RESET_STAMP.name, text);
    setGameDataInt(settings::BEST_SCORE.name, 0);
    if (readSetting(settings::REWARD_ON)) NativeUtils::openReward(10);
}
