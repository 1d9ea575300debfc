// The statistics of the current play (one innings, until the first wicket). Held by value in
// GameLayer::innings; every field is zero when made. The counters are cleared when a play
// starts (GameLayer::resetCurrentInningsData) and, all but `balls`, by the layer's per-play
// reset (GameLayer::resetVariables).
#pragma once

struct InningsData {
    // Power-ups picked up.
    int powerUps = 0;
    // Achievements unlocked.
    int achievements = 0;
    // Runs scored: boundary runs with any multiplier, and the tutorial's practice shots.
    int runs = 0;
    // Balls made in this play, split-off balls included.
    int balls = 0;
    // Scoring balls that made 4.
    int fours = 0;
    // Scoring balls that made 6.
    int sixes = 0;
    // Balls that left by the lowest right zone.
    int ones = 0;
    // Balls that left by the second right zone.
    int twos = 0;
    // Continues granted.
    int continues = 0;

    // Four per-play flags, cleared by the per-play reset; no rule of the game reads them.
    bool flags[4] = {false, false, false, false};

    InningsData() = default;

    void clearFlags() {
        for (bool& f : flags) f = false;
    }
    // Every counter to zero.
    void clearCounters() {
        clearCountersExceptBalls();
        balls = 0;
    }
    // Every counter but `balls` to zero.
    void clearCountersExceptBalls() {
        powerUps = achievements = runs = fours = sixes = ones = twos = continues = 0;
    }
};
