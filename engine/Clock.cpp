#include "engine/Clock.h"

#include <cmath>

namespace engine {

namespace {

// Only the main thread reads and sets the clock.
bool manual = false;
double manualSeconds = 0;

double systemNow() {
    struct timeval tv;
    ::gettimeofday(&tv, nullptr);
    return double(tv.tv_sec) + double(tv.tv_usec) / 1e6;
}

}  // namespace

void Clock::gettimeofday(struct timeval* tv) {
    if (!tv) return;
    if (!manual) {
        ::gettimeofday(tv, nullptr);
        return;
    }
    double whole = std::floor(manualSeconds);
    long micros = long(std::llround((manualSeconds - whole) * 1e6));
    if (micros >= 1000000) {
        whole += 1;
        micros -= 1000000;
    }
    tv->tv_sec = time_t(whole);
    tv->tv_usec = suseconds_t(micros);
}

time_t Clock::time(time_t* out) {
    time_t t = manual ? time_t(std::floor(manualSeconds)) : ::time(nullptr);
    if (out) *out = t;
    return t;
}

void Clock::setManual(double epochSeconds) {
    manual = true;
    manualSeconds = epochSeconds;
}

void Clock::advance(double seconds) {
    if (manual) manualSeconds += seconds;
}

void Clock::useSystem() {
    manual = false;
}

bool Clock::isManual() {
    return manual;
}

double Clock::now() {
    return manual ? manualSeconds : systemNow();
}

}  // namespace engine
