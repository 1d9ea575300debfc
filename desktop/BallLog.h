// Every ball of a session in the order it appeared, numbered from 1 across the whole session
// (split-off balls included), with the frames it lived through and the runs it made. It only
// reads the game after each frame, the same way in the window and headless, so ball N of a
// window session is ball N of its recording replayed: a clip names its ball by this number.
#pragma once

#include <optional>
#include <string>
#include <vector>

class GameLayer;
class MyBall;
struct b2Body;

namespace desktop {

struct BallRecord {
    int number = 0;                // 1 for the session's first ball
    unsigned long firstFrame = 0;  // the first frame at whose end the ball was on the field
    unsigned long lastFrame = 0;   // the last such frame; 0 while it is still on the field
    unsigned long endFrame = 0;    // the frame in which it left the field (scored) or went
    int runs = 0;                  // its own run value (1, 2, 4 or 6), 0 when it scored nothing
    bool gone() const { return endFrame != 0; }
};

class BallLog {
  public:
    // After each frame of the session (null layer: the splash).
    void observe(const GameLayer* layer, unsigned long frame);
    const std::vector<BallRecord>& balls() const { return balls_; }
    // Ball `number` (from 1), or null.
    const BallRecord* ball(int number) const;
    // The last ball that scored four or six, or null.
    const BallRecord* lastBoundary() const;
    // "4 balls; scoring: 2 (four), 3 (one)": what a player picking a ball wants to know.
    std::string summary() const;

  private:
    struct Live {
        const MyBall* ball;
        const b2Body* body;
        int ballIndex;
        size_t record;
        float x, y;  // points, at the end of the last frame
        bool struck;
    };
    std::vector<BallRecord> balls_;
    std::vector<Live> live_;
    size_t shotsSeen_ = 0;
};

}  // namespace desktop
