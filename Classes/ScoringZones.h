// The boundary zones a struck ball can leave by, shared by the scoring and the career: in front
// of the batsman (the right edge) 1, 2, 4 or 6 runs by height, behind him (the left edge) only
// 4 or 6. A zone's index is its place in the table; the run indicators show the right edge's.
#pragma once

enum class ZoneEdge { RIGHT, LEFT };

struct ScoringZone {
    ZoneEdge edge;
    int runs;
};

constexpr int ZONE_COUNT = 6;
constexpr ScoringZone SCORING_ZONES[ZONE_COUNT] = {
    {ZoneEdge::RIGHT, 1}, {ZoneEdge::RIGHT, 2}, {ZoneEdge::RIGHT, 4},
    {ZoneEdge::RIGHT, 6}, {ZoneEdge::LEFT, 4},  {ZoneEdge::LEFT, 6},
};

// Whether `zone` is one of the left edge's, behind the batsman (false for no zone at all).
constexpr bool behindTheBatsman(int zone) {
    return zone >= 0 && zone < ZONE_COUNT && SCORING_ZONES[zone].edge == ZoneEdge::LEFT;
}
