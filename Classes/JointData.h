// Anchors and angle limits of one joint of the batsman: each anchor is in its own body's frame
// (metres), each limit in whole degrees, measured from the joint's reference angle. His twelve
// records are rows of the joint table (BatsmanRig.h).
#pragma once

#include <box2d/box2d.h>

struct JointData {
    b2Vec2 anchorA;  // on the joint's body A
    b2Vec2 anchorB;  // on the joint's body B
    int upperAngle;
    int lowerAngle;

    // Limits come lower first, as a hinge's range is read.
    JointData(b2Vec2 a, b2Vec2 b, int lower, int upper)
        : anchorA(a), anchorB(b), upperAngle(upper), lowerAngle(lower) {}
};
