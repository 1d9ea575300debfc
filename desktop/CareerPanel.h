// The statistics panel of the profile button: the totals as a table, the recent innings as a
// bar chart and the wagon wheels of the last innings and of the recent career, drawn with the
// game's field picture, font and caption look.
#pragma once

#include <array>
#include <deque>
#include <string>
#include <vector>

#include "desktop/Career.h"
#include "engine/Node.h"

namespace career {

// The card of the panel, in design points.
constexpr float PANEL_WIDTH = 1040;
constexpr float PANEL_HEIGHT = 600;

// Opens the panel as one of the host's dialogs, with an OK button that Enter, Space and
// Escape press; `rank` is the player's place on the leaderboard ("-" without one).
void showPanel(const std::string& rank);

// Days of the daily challenge the panel's chart shows, up to today.
constexpr long DAILY_DAYS = 30;

// Draws the panel's contents on `root` around the screen point `centre`; `rank` is the
// player's place on the leaderboard ("-" without one), `today` the UTC date ("YYYY-MM-DD")
// the daily chart ends at.
void drawPanel(engine::Node* root, engine::Vec2 centre, const Career& career,
               const std::string& rank, const std::string& today = "");

// The points of a wagon wheel's line, in design points of the field: from the bat to where
// the ball left (x 0 behind the batsman, `fieldWidth` in front).
struct Spoke {
    float fromX, fromY, toX, toY;
    int runs;
};
Spoke spokeOf(const Shot& shot, float fieldWidth);

// A wagon wheel draws at most MAX_SPOKES shots one by one (the latest ones); the shots before
// them are drawn as one spoke per zone, to their mean height, so the panel costs the same to
// draw however long the innings were.
constexpr size_t MAX_SPOKES = 150;
struct WheelShots {
    std::vector<Shot> drawn;  // oldest first
    std::array<long long, ZONES> restCount{};
    std::array<double, ZONES> restHeight{};  // mean height of the rest, by zone
    long long rest = 0;
};
// The shots of the innings `recent[first...]`, gathered in one pass.
WheelShots wheelShots(const std::deque<Innings>& recent, size_t first);

}  // namespace career
