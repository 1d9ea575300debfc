// Anchors and angle limits of one joint of the batsman. The twelve records below are his
// skeleton: each anchor is in its own body's frame (metres), each limit in whole degrees,
// measured from the joint's reference angle.
#pragma once

#include <array>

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

// The batsman's twelve joints, in the order the limb builders use them: right leg (hip, knee,
// foot on the stance base), left leg (the same), left arm (shoulder, elbow, wrist on the bat),
// right arm (shoulder, elbow, wrist on the bat).
inline std::array<JointData, 12> batsmanJointTable() {
    return {{
        JointData(b2Vec2(0.0f, -3.75f), b2Vec2(0.0f, 0.5625f), -10, 10),
        JointData(b2Vec2(0.15625f, -0.84375f), b2Vec2(0.0f, 0.5625f), -40, 40),
        JointData(b2Vec2(0.0f, -0.6875f), b2Vec2(2.5f, 0.0f), -10, 80),
        JointData(b2Vec2(-0.46875f, -3.59375f), b2Vec2(0.0f, 0.625f), -10, 10),
        JointData(b2Vec2(0.0f, -0.875f), b2Vec2(0.0f, 0.625f), -10, 40),
        JointData(b2Vec2(0.0f, -0.6875f), b2Vec2(0.0f, 0.0f), -10, 10),
        JointData(b2Vec2(-0.625f, -1.5625f), b2Vec2(0.0f, 0.78125f), -50, 70),
        JointData(b2Vec2(0.0f, -0.5f), b2Vec2(0.0f, 0.5f), -10, 10),
        JointData(b2Vec2(0.0f, -0.5f), b2Vec2(0.0f, 1.5625f), -10, 10),
        JointData(b2Vec2(0.625f, -1.5625f), b2Vec2(0.0f, 0.625f), -50, 70),
        JointData(b2Vec2(-0.21875f, -0.40625f), b2Vec2(0.0f, 0.40625f), -10, 10),
        JointData(b2Vec2(0.0f, -0.5f), b2Vec2(0.0f, 1.71875f), -10, 10),
    }};
}
