// The headless game as the tests and the benchmarks start it: a set device clock and seed, a
// given data folder, no audio output, and the game's own durations in frames, so that what
// waits for a slide or for the splash waits exactly as long as the game does.
//
// Header only, for targets that link the desktop session and define CREASE_RESOURCE_DIR.
#pragma once

#include <cstdint>
#include <string>

#include "GameLayer.h"
#include "SplashScreenLayer.h"
#include "desktop/Session.h"

namespace support {

constexpr int kFramesPerSecond = 60;

// The whole frames of 1/60 s that `seconds` lasts.
constexpr int framesOf(float seconds) {
    return static_cast<int>(seconds * kFramesPerSecond + 0.5f);
}

// A minute boundary: 2023-11-14 22:13:00 UTC.
constexpr double kEpoch = 1699999980;

// The menus' slide: a press on a menu's button, then this many frames, and the slide is over
// and what it leads to has happened (the tap prompt of a new play, the popup's buttons live).
// The press after a tap's frame and the press of a direct call take the same count.
constexpr int kSlideFrames = framesOf(GameLayer::SLIDE_SECONDS);

// From the session's start to a running game scene: the splash, whose timer hands over on
// the frame after it ends, and a few frames to spare.
constexpr int kFramesToGame = framesOf(SplashScreenLayer::SPLASH_SECONDS) + 10;

inline desktop::SessionOptions sessionOptions(const std::string& dataDir, double epoch = kEpoch,
                                              uint64_t seed = 7) {
    desktop::SessionOptions o;
    o.headless = true;
    o.seed = seed;
    o.dataDir = dataDir;
    o.clockEpoch = epoch;
    o.audio = false;
    o.resourceDir = CREASE_RESOURCE_DIR;
    return o;
}

}  // namespace support
