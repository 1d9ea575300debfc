// Every ball of a session in the order it appeared, numbered from 1 across the whole session
// (split-off balls included), with the frames it lived through and the runs it made. It hears
// the game's events (a ball bowled, scored, gone; GameEvents.h) and sums them up after each
// frame, the same way in the window and headless, so ball N of a window session is ball N of
// its recording replayed: a clip names its ball by this number. A frame with no event costs it
// nothing.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "GameEvents.h"

class GameLayer;
class MyBall;

namespace desktop {

struct BallRecord {
    int number = 0;                // 1 for the session's first ball
    unsigned long firstFrame = 0;  // the first frame at whose end the ball was on the field
    unsigned long lastFrame = 0;   // the last such frame; 0 while it is still on the field
    unsigned long endFrame = 0;    // the frame in which it left the field (scored) or went
    int runs = 0;                  // its own run value (1, 2, 4 or 6), 0 when it scored nothing
    bool gone() const { return endFrame != 0; }
};

class BallLog : public game::Observer {
  public:
    // After each frame of the session (null layer: the splash).
    void observe(const GameLayer* layer, unsigned long frame);
    void ballBowled(const game::BallBowled& event) override;
    void ballScored(const game::BallScored& event) override;
    void ballGone(const game::BallGone& event) override;
    const std::vector<BallRecord>& balls() const { return balls_; }
    // Ball `number` (from 1), or null.
    const BallRecord* ball(int number) const;
    // The last ball that scored four or six, or null.
    const BallRecord* lastBoundary() const;
    // "4 balls; scoring: 2 (four), 3 (one)": what a player picking a ball wants to know.
    std::string summary() const;

  private:
    // A ball on the field at the end of the last frame, and its record.
    struct Live {
        const MyBall* ball;
        size_t record;
    };
    // A ball bowled since the last frame's end: it is numbered at the end of its frame if it
    // is still on the field then (a ball gone within its own frame was never seen).
    struct Fresh {
        const MyBall* ball;
        int runs;
        bool gone;
    };
    std::vector<BallRecord> balls_;
    std::vector<Live> live_;
    std::vector<Fresh> fresh_;
    std::vector<const MyBall*> gone_;  // since the last frame's end
    const GameLayer* layer_ = nullptr;
    unsigned long lastSeen_ = 0;  // the last frame observed
};

}  // namespace desktop
