#include "engine/Clock.h"

#include <cmath>

namespace engine {

namespace {

// Only the main thread reads and sets the clock. The manual reading is kept as a start and
// the time advanced since, so that adding a frame of 1/60 s many thousand times to an epoch
// near 2^31 does not drift by the rounding of each sum.
bool manual = false;
double manualStart = 0;
double manualElapsed = 0;

double manualNow() {
    return manualStart + manualElapsed;
}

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
    double seconds = manualNow();
    double whole = std::floor(seconds);
    long micros = long(std::llround((seconds - whole) * 1e6));
    if (micros >= 1000000) {
        whole += 1;
        micros -= 1000000;
    }
    tv->tv_sec = time_t(whole);
    tv->tv_usec = suseconds_t(micros);
}

time_t Clock::time(time_t* out) {
    time_t t = manual ? time_t(std::floor(manualNow())) : ::time(nullptr);
    if (out) *out = t;
    return t;
}

void Clock::setManual(double epochSeconds) {
    manual = true;
    manualStart = epochSeconds;
    manualElapsed = 0;
}

void Clock::advance(double seconds) {
    if (manual) manualElapsed += seconds;
}

void Clock::useSystem() {
    manual = false;
}

bool Clock::isManual() {
    return manual;
}

double Clock::now() {
    return manual ? manualNow() : systemNow();
}

}  // namespace engine
