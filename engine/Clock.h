// The device clock. The game reads wall time only through here, so that tests and scripts
// can set it. The default source is the system clock; a manual source starts at a given
// instant and moves only when told.
#pragma once

#include <cstdint>
#include <ctime>

#include <sys/time.h>

namespace engine {

class Clock {
  public:
    // Like gettimeofday(2): seconds and microseconds since 1970-01-01 UTC.
    static void gettimeofday(struct timeval* tv);
    // Like time(2).
    static time_t time(time_t* out = nullptr);
    // Switches to a manual clock at `epochSeconds` (UTC).
    static void setManual(double epochSeconds);
    // Moves a manual clock (no effect on the system clock).
    static void advance(double seconds);
    // Back to the system clock.
    static void useSystem();
    static bool isManual();
    // The current reading in seconds (fractional).
    static double now();
};

}  // namespace engine
