// The kinds of power-up, in one table: each one's pickup picture and banner, what it does to
// the runs credited and to the stumps while in force, and how often it is offered. A kind's
// number (`pendingPower`, `activePower`) is its `kind` here; 0 is none. A new kind is one row
// here plus its pickup picture (tools/assetgen).
#pragma once

struct PowerKind {
    int kind;
    const char* frame;   // the pickup's picture
    const char* banner;  // shown once the pickup is taken
    int runsMultiplier;  // runs credited while in force are this many times the boundary's
    bool removesStumps;  // the stumps are away while in force: no wicket can fall
    // An offer draws r from 0 to 99 and takes the first row, in table order, whose
    // `chosenUpTo` is at least r; the last row's is 99.
    int chosenUpTo;
};

constexpr int POWER_KIND_COUNT = 4;
constexpr int POWER_DRAW_RANGE = 100;

constexpr PowerKind POWER_KINDS[POWER_KIND_COUNT] = {
    {1, "pickupNoStumps.png", "No wicket for six balls!", 1, true, 30},
    {3, "pickup4xRuns.png", "4 times run for six balls!", 4, false, 50},
    {4, "pickup6xRuns.png", "6 times run for six balls!", 6, false, 80},
    {2, "pickupDoubleRuns.png", "Double runs for six balls!", 2, false, 99},
};

// Every row has a kind of its own (never 0) and at least one draw; the draws 0 to 99 are
// shared out in full.
constexpr bool powerKindsAreWellFormed() {
    int first = 0;
    for (int i = 0; i < POWER_KIND_COUNT; ++i) {
        if (POWER_KINDS[i].kind == 0 || POWER_KINDS[i].chosenUpTo < first) return false;
        for (int j = 0; j < i; ++j)
            if (POWER_KINDS[j].kind == POWER_KINDS[i].kind) return false;
        first = POWER_KINDS[i].chosenUpTo + 1;
    }
    return first == POWER_DRAW_RANGE;
}
static_assert(powerKindsAreWellFormed(), "a power-up kind twice, or a draw no kind takes");

// The row of `kind`, or null for none (0) and for a number no row has.
constexpr const PowerKind* powerKind(int kind) {
    for (const PowerKind& row : POWER_KINDS)
        if (row.kind == kind) return &row;
    return nullptr;
}

// The row an offer's draw r (0 to POWER_DRAW_RANGE - 1) picks.
constexpr const PowerKind& powerKindForDraw(int r) {
    for (const PowerKind& row : POWER_KINDS)
        if (r <= row.chosenUpTo) return row;
    return POWER_KINDS[POWER_KIND_COUNT - 1];
}

// Whether the kind `kind` keeps the stumps away while it is in force.
constexpr bool removesStumps(int kind) {
    const PowerKind* row = powerKind(kind);
    return row && row->removesStumps;
}

// The runs credited for a boundary of `runs` while the kind `kind` is in force.
constexpr int creditedRuns(int kind, int runs) {
    const PowerKind* row = powerKind(kind);
    return row ? row->runsMultiplier * runs : runs;
}
