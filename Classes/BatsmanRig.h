// The batsman's ten segments as the rig builds them, and the drag joint that the finger pulls
// on his bat. The rig builder and the touch control read these; so do the shot benchmark and
// anything else that remakes a segment or the joint, so that none of them keeps a copy.
#pragma once

#include <box2d/box2d.h>

#include <cstdint>

#include "CollisionBits.h"
#include "MyContactListener.h"

namespace rig {

// One segment. The box is the picture's size divided by `divisor`: the pictures carry margins
// and overlapping joints that the collision shape leaves out.
struct Segment {
    const char* frame;
    int z;
    int tag;
    float divisor;
    float density;
    uint16_t category;
    uint16_t mask;
    uintptr_t fixtureTag;  // 0: no user data
};

// A limb: category LIMB_CATEGORY, mask LIMB_MASK, no fixture tag.
constexpr Segment limb(const char* frame, int z, int tag, float divisor, float density) {
    return {frame, z, tag, divisor, density, LIMB_CATEGORY, LIMB_MASK, 0};
}

constexpr Segment TORSO = limb("body_normal_0_M.png", 9, 1301, 4, 3.0f);
constexpr Segment RIGHT_THIGH = limb("leg_l1_0_M.png", 8, 1302, 2, 6.0f);
constexpr Segment RIGHT_SHIN = limb("leg_l2_0_M.png", 7, 1303, 2, 9.0f);
constexpr Segment LEFT_THIGH = limb("leg_r1_0_M.png", 8, 1304, 2, 6.0f);
constexpr Segment LEFT_SHIN = limb("leg_r2_0_M.png", 9, 1305, 2, 9.0f);
constexpr Segment LEFT_UPPER_ARM = limb("hand_r1_0_M.png", 12, 1306, 3, 1.0f);
constexpr Segment LEFT_FOREARM = limb("hand_r2_0_M.png", 13, 1307, 3, 1.0f);
constexpr Segment BAT = {
    "bat_M.png", 9, 1310, 2, 0.9f, BAT_CATEGORY, BAT_MASK, MyContactListener::TAG_BAT};
constexpr Segment RIGHT_UPPER_ARM = limb("hand_l1_0_M.png", 4, 1308, 3, 1.0f);
constexpr Segment RIGHT_FOREARM = limb("hand_l2_0_M.png", 10, 1309, 3, 1.0f);

// The bat's weight sits in its blade, below the middle of the picture (metres, bat frame).
inline const b2Vec2 BAT_CENTRE_OF_MASS(0.0f, -0.625f);

// Moves the bat body's centre of mass to BAT_CENTRE_OF_MASS. Box2D keeps the inertia about the
// body origin and takes the new centre's share out of it, so a box too small for that (a
// missing frame's placeholder) keeps its centre: false then, and nothing changes.
bool moveBatCentreOfMass(b2Body* bat);

// The drag joint from the ground to the bat: its target moves DRAG_GAIN times as far as the
// finger, pulled by a spring of DRAG_FREQUENCY_HZ and DRAG_DAMPING_RATIO, at most
// DRAG_MAX_FORCE newtons.
constexpr float DRAG_GAIN = 8.0f;
constexpr float DRAG_MAX_FORCE = 1200.0f;
constexpr float DRAG_FREQUENCY_HZ = 5.0f;
constexpr float DRAG_DAMPING_RATIO = 0.7f;

// Where a touch takes hold of the bat: a point DRAG_HOLD (metres, world axes) from the bat's
// origin as the touch begins, eight metres ahead of the bat and two below its middle. An upward
// stroke then lifts that point and the bat swings forward with the finger at once, and holds
// still while the finger does; a point behind the bat would first turn the blade back (the
// wrong way) before the arms bring it round. The height sets how hard the game is to score
// off: held this low, blind flicks on a rhythm score little and strokes timed to the ball score
// well; level with the hands, any quick upward flick whips the bat through the ball
// (bench/README.md has the table).
inline const b2Vec2 DRAG_HOLD(8.0f, -2.0f);

inline b2Vec2 dragHold(const b2Body* bat) {
    return bat->GetPosition() + DRAG_HOLD;
}

// The revolute joint the rig built from body `a` to body `b` (in that order), or null: how the
// measuring tools and the tests find a joint of the batsman by the bodies it joins.
inline b2RevoluteJoint* jointBetween(b2Body* a, b2Body* b) {
    for (b2JointEdge* e = a->GetJointList(); e; e = e->next) {
        b2Joint* j = e->joint;
        if (j->GetType() == e_revoluteJoint && j->GetBodyA() == a && j->GetBodyB() == b)
            return static_cast<b2RevoluteJoint*>(j);
    }
    return nullptr;
}

}  // namespace rig
