// The kinds of ball the bowler sends, in one table: each one's name (the career's words for
// it) and the physics of its body. A ball's `type` is its place in the table, and a bowled ball
// shows the ball picture of the same number, counted from 1 (GameLayer::createBallSprite). A
// new kind is one row here, its picture and the draw that bowls it (GameLayer::GetBallType).
#pragma once

enum BallType : int {
    BALL_PLAIN = 0,
    BALL_RAPID = 1,  // rapid fire: the run of balls a power-up sets off
    BALL_SPLIT = 2,  // splits in two on the near half of the field
    BALL_LOB = 3,    // light and bouncy, thrown up from low
    BALL_FAST = 4,   // blows up when struck and clears the field
};

constexpr int BALL_TYPE_COUNT = 5;

struct BallTypeRow {
    const char* name;
    float density;
    float restitution;
    float friction;
};

constexpr BallTypeRow BALL_TYPE_TABLE[BALL_TYPE_COUNT] = {
    {"plain", 0.3f, 0.5f, 0.5f}, {"rapid", 0.3f, 0.5f, 0.5f}, {"split", 0.3f, 0.5f, 0.5f},
    {"lob", 0.1f, 1.0f, 0.01f},  {"fast", 0.45f, 0.8f, 0.5f},
};

// `type` if it is a row of the table, else the plain ball.
constexpr int knownBallType(int type) {
    return type >= 0 && type < BALL_TYPE_COUNT ? type : BALL_PLAIN;
}
