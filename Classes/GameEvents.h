// What happens in a play, as typed events, for whoever watches the game from outside it (on
// the desktop: the career, the daily challenge, the coach and the ball log). The game
// publishes each event at the moment it happens, inside its frame (a wicket, say, as the game
// tells the analytics host of it); an observer reads the event and the layer it names, and
// changes nothing of the play. Observers hear every event in the order they subscribed.
//
// The events say what the rules decided, not what an observer could work out again: a ball is
// bowled (or split off another), it leaves the bat, it scores, a power-up is taken, a ball
// leaves the field (its body is taken out of the world, whatever the reason), the wicket falls.
#pragma once

#include <vector>

#include "InningsData.h"

class GameLayer;
class MyBall;

namespace game {

// One scoring ball of a play: its zone (right 1, 2, 4, 6 runs, then left 4, 6; ScoringZones.h),
// its plain runs and the height in points at which it left the field.
struct ScoringShot {
    int zone;
    int runs;
    float y;
};

// A delivery, bowled at the right edge; or a ball split off a split ball (`splitOff`), which
// counts as a ball of the innings too.
struct BallBowled {
    const GameLayer& layer;
    const MyBall& ball;
    bool splitOff;
};

// The ball has left the bat for the first time (it is struck).
struct BallMetBat {
    const GameLayer& layer;
    const MyBall& ball;
};

// The ball has left the field by a scoring zone.
struct BallScored {
    const GameLayer& layer;
    const MyBall& ball;
    ScoringShot shot;
};

// A power-up of kind `kind` (1 no stumps, 2 to 4 the run multipliers) has been taken.
struct PowerUpTaken {
    const GameLayer& layer;
    int kind;
};

// The ball's body is leaving the world (scored, lost, bowled, blasted or cleared away); the
// ball is gone from the field from now on.
struct BallGone {
    const GameLayer& layer;
    const MyBall& ball;
};

// The wicket has fallen and the innings is over: its record, the type of the ball that took
// the wicket, whether that ball had left the bat first (played on) or not (bowled), and the
// innings' scoring shots in the order they were made.
struct InningsEnded {
    const GameLayer& layer;
    const InningsData& innings;
    int outType;
    bool playedOn;
    const std::vector<ScoringShot>& shots;
};

// Every event has a default that ignores it: an observer overrides what it needs.
class Observer {
  public:
    virtual ~Observer() = default;
    virtual void ballBowled(const BallBowled&) {}
    virtual void ballMetBat(const BallMetBat&) {}
    virtual void ballScored(const BallScored&) {}
    virtual void powerUpTaken(const PowerUpTaken&) {}
    virtual void ballGone(const BallGone&) {}
    virtual void inningsEnded(const InningsEnded&) {}
};

// Adds `observer` (once) after those already there; it must unsubscribe before it goes.
void subscribe(Observer* observer);
void unsubscribe(Observer* observer);

// What the game calls as things happen.
void publish(const BallBowled& event);
void publish(const BallMetBat& event);
void publish(const BallScored& event);
void publish(const PowerUpTaken& event);
void publish(const BallGone& event);
void publish(const InningsEnded& event);

}  // namespace game
