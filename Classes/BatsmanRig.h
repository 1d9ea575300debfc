// The batsman's ten segments and twelve joints as the rig builds them, and the drag joint that
// the finger pulls on his bat. The rig builder and the touch control read these; so do the
// benchmarks and tests that find, remake or measure a segment or a joint, so that none of them
// keeps a copy.
#pragma once

#include <box2d/box2d.h>

#include <array>
#include <cstdint>
#include <string_view>

#include "CollisionBits.h"
#include "JointData.h"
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

// The bodies a joint of the batsman joins: his ten segments, and the stance base his feet stand
// on (the field's, not his own).
enum class Body {
    TORSO,
    RIGHT_THIGH,
    RIGHT_SHIN,
    LEFT_THIGH,
    LEFT_SHIN,
    LEFT_UPPER_ARM,
    LEFT_FOREARM,
    BAT,
    RIGHT_UPPER_ARM,
    RIGHT_FOREARM,
    STANCE_BASE,
};
constexpr int BODY_COUNT = 11;

struct BodyRow {
    const char* key;         // the measuring tools' name for it
    const Segment* segment;  // null for the stance base
};

constexpr BodyRow BODIES[BODY_COUNT] = {
    {"torso", &TORSO},
    {"rthigh", &RIGHT_THIGH},
    {"rshin", &RIGHT_SHIN},
    {"lthigh", &LEFT_THIGH},
    {"lshin", &LEFT_SHIN},
    {"lupper", &LEFT_UPPER_ARM},
    {"lfore", &LEFT_FOREARM},
    {"bat", &BAT},
    {"rupper", &RIGHT_UPPER_ARM},
    {"rfore", &RIGHT_FOREARM},
    {"base", nullptr},
};

constexpr const BodyRow& bodyRow(Body b) {
    return BODIES[static_cast<int>(b)];
}

// The four limb builders, each of which makes its own joints in table order.
enum class Limb { RIGHT_LEG, LEFT_LEG, LEFT_ARM, RIGHT_ARM };

// One revolute joint from body `a` to body `b`: its anchors and limits (`record`, whole degrees
// from the reference angle) and the angle of b against a at which it stands straight (radians).
// A limb's builder makes body `b` of each of its rows as it comes to it (the torso and the
// stance base are there before), so the rows' order is the order of building.
struct Joint {
    const char* key;  // the measuring tools' name for it
    Limb limb;
    Body a, b;
    JointData record;
    float referenceAngle;
};

constexpr int JOINT_COUNT = 12;

// Right leg (hip, knee, foot on the stance base), left leg (the same), left arm (shoulder,
// elbow, wrist on the bat), right arm (shoulder, elbow, wrist on the bat).
inline const Joint JOINTS[JOINT_COUNT] = {
    {"rhip", Limb::RIGHT_LEG, Body::TORSO, Body::RIGHT_THIGH,
     JointData(b2Vec2(0.0f, -3.75f), b2Vec2(0.0f, 0.5625f), -10, 10), 0.5235988f},
    {"rknee", Limb::RIGHT_LEG, Body::RIGHT_THIGH, Body::RIGHT_SHIN,
     JointData(b2Vec2(0.15625f, -0.84375f), b2Vec2(0.0f, 0.5625f), -40, 40), -1.047198f},
    {"rfoot", Limb::RIGHT_LEG, Body::RIGHT_SHIN, Body::STANCE_BASE,
     JointData(b2Vec2(0.0f, -0.6875f), b2Vec2(2.5f, 0.0f), -10, 80), 0.0f},
    {"lhip", Limb::LEFT_LEG, Body::TORSO, Body::LEFT_THIGH,
     JointData(b2Vec2(-0.46875f, -3.59375f), b2Vec2(0.0f, 0.625f), -10, 10), -0.1745329f},
    {"lknee", Limb::LEFT_LEG, Body::LEFT_THIGH, Body::LEFT_SHIN,
     JointData(b2Vec2(0.0f, -0.875f), b2Vec2(0.0f, 0.625f), -10, 40), -0.5235988f},
    {"lfoot", Limb::LEFT_LEG, Body::LEFT_SHIN, Body::STANCE_BASE,
     JointData(b2Vec2(0.0f, -0.6875f), b2Vec2(0.0f, 0.0f), -10, 10), 0.8726646f},
    {"lshoulder", Limb::LEFT_ARM, Body::TORSO, Body::LEFT_UPPER_ARM,
     JointData(b2Vec2(-0.625f, -1.5625f), b2Vec2(0.0f, 0.78125f), -50, 70), -0.7853982f},
    {"lelbow", Limb::LEFT_ARM, Body::LEFT_UPPER_ARM, Body::LEFT_FOREARM,
     JointData(b2Vec2(0.0f, -0.5f), b2Vec2(0.0f, 0.5f), -10, 10), 1.745329f},
    {"lwrist", Limb::LEFT_ARM, Body::LEFT_FOREARM, Body::BAT,
     JointData(b2Vec2(0.0f, -0.5f), b2Vec2(0.0f, 1.5625f), -10, 10), -0.5235988f},
    {"rshoulder", Limb::RIGHT_ARM, Body::TORSO, Body::RIGHT_UPPER_ARM,
     JointData(b2Vec2(0.625f, -1.5625f), b2Vec2(0.0f, 0.625f), -50, 70), 0.7853982f},
    {"relbow", Limb::RIGHT_ARM, Body::RIGHT_UPPER_ARM, Body::RIGHT_FOREARM,
     JointData(b2Vec2(-0.21875f, -0.40625f), b2Vec2(0.0f, 0.40625f), -10, 10), -1.745329f},
    {"rwrist", Limb::RIGHT_ARM, Body::RIGHT_FOREARM, Body::BAT,
     JointData(b2Vec2(0.0f, -0.5f), b2Vec2(0.0f, 1.71875f), -10, 10), 0.0f},
};

// Whether the builder of row `row` makes its body b as it comes to it: a segment that no earlier
// row joins as its body b (the torso and the stance base are there before the limbs).
inline bool makesBodyB(int row) {
    const Body b = JOINTS[row].b;
    if (b == Body::STANCE_BASE || b == Body::TORSO) return false;
    for (int i = 0; i < row; ++i)
        if (JOINTS[i].b == b) return false;
    return true;
}

// The arm loop: both arms, from the torso to the bat.
inline bool inArmLoop(const Joint& j) {
    return j.limb == Limb::LEFT_ARM || j.limb == Limb::RIGHT_ARM;
}

// The joint records of the table, in its order: the layer's `jointData`.
inline std::array<JointData, JOINT_COUNT> jointRecords() {
    return {{JOINTS[0].record, JOINTS[1].record, JOINTS[2].record, JOINTS[3].record,
             JOINTS[4].record, JOINTS[5].record, JOINTS[6].record, JOINTS[7].record,
             JOINTS[8].record, JOINTS[9].record, JOINTS[10].record, JOINTS[11].record}};
}

// The row named `key`, or null.
inline const Joint* jointByKey(const char* key) {
    for (const Joint& j : JOINTS)
        if (std::string_view(j.key) == key) return &j;
    return nullptr;
}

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
