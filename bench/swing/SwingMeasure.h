// How the bat follows a slow upward drag through the real touch path, measured in a fresh
// headless game for each trial: lag behind the finger, wrong-way dip, wobble while held,
// overshoot on release, and how far the arm joints stand past their limits. Shared by
// swing_figures and hold_frontier.
//
//   lag       frames by which the bat's turn reaches half of its held turn after the finger
//             has made half of its travel;
//   dip       the largest turn the wrong way before the bat turns the right way, and for how
//             many frames it lasts;
//   wobble    half the range of the bat's angle while the finger is held still (from 20 frames
//             after it stops until it lifts);
//   overshoot how far the bat swings past where it comes to rest after the finger lifts.
#pragma once

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "BatsmanRig.h"
#include "GameLayer.h"
#include "bench/common/DragHold.h"
#include "bench/common/ReturningPlayerGame.h"

namespace swing {

inline constexpr float kDegrees = 57.29578f;
inline constexpr float kFingerX = 700, kFingerY = 300;

// The joint the rig built for a row of the joint table, or null.
inline b2RevoluteJoint* builtJoint(GameLayer* layer, const rig::Joint& joint) {
    return rig::jointBetween(layer->rigBody(joint.a), layer->rigBody(joint.b));
}

struct Limit {
    std::string joint;
    float lower, upper;  // degrees
};

struct Options {
    float length = 60;
    int moves = 30, hold = 90;
    uint64_t seed = 7;
    bool trace = false;
    bench::Hold holdAt;  // where the touch takes hold of the bat
    std::vector<Limit> limits;
};

struct Figures {
    float turn, lag, dip, dipFrames, wobble, overshoot, fight, saturated;
};

struct Sample {
    float angle;    // the bat's, degrees counter-clockwise
    float targetY;  // the drag joint's target, points (0 without a joint)
    float fingerY;  // points
};

// The largest angle by which any arm joint stands past its limits now, in degrees.
inline float worstPastLimit(GameLayer* layer) {
    float worst = 0;
    for (const rig::Joint& joint : rig::JOINTS) {
        if (!rig::inArmLoop(joint)) continue;
        b2RevoluteJoint* j = builtJoint(layer, joint);
        if (!j) continue;
        const float angle = j->GetJointAngle() * kDegrees;
        const float lo = j->GetLowerLimit() * kDegrees, hi = j->GetUpperLimit() * kDegrees;
        worst = std::max({worst, lo - angle, angle - hi});
    }
    return worst;
}

inline void printArmAtRest(GameLayer* layer) {
    std::printf("arm joints at rest    angle   limits        past   anchors apart\n");
    float worst = 0, apart = 0;
    for (const rig::Joint& joint : rig::JOINTS) {
        if (!rig::inArmLoop(joint)) continue;
        b2RevoluteJoint* j = builtJoint(layer, joint);
        if (!j) continue;
        const float angle = j->GetJointAngle() * kDegrees;
        const float lo = j->GetLowerLimit() * kDegrees, hi = j->GetUpperLimit() * kDegrees;
        const float past = std::max({0.0f, lo - angle, angle - hi});
        const float gap = (j->GetAnchorA() - j->GetAnchorB()).Length() * PTM_RATIO;
        worst = std::max(worst, past);
        apart = std::max(apart, gap);
        std::printf("  %-10s %12.1f   %5.0f..%-5.0f %6.1f   %6.2f points\n", joint.key, angle, lo,
                    hi, past, gap);
    }
    std::printf("  worst: %.1f degrees past a limit, anchors %.2f points apart\n", worst, apart);
}

// One drag in a fresh game: `settle` extra frames of stance before it, `moves` frames long.
inline bool measure(const Options& o, int settle, int moves, bool printRest, Figures& f) {
    bench::ReturningPlayerGame game(o.seed, "crease-swing");
    GameLayer* layer = game.layer;
    if (!layer) {
        std::fprintf(stderr, "the game scene did not come up\n");
        return false;
    }
    for (const Limit& l : o.limits) {
        const rig::Joint* found = rig::jointByKey(l.joint.c_str());
        b2RevoluteJoint* j = found && rig::inArmLoop(*found) ? builtJoint(layer, *found) : nullptr;
        if (!j) {
            std::fprintf(stderr, "no arm joint %s\n", l.joint.c_str());
            std::exit(2);
        }
        j->SetLimits(l.lower / kDegrees, l.upper / kDegrees);
    }
    // Into a play that never bowls, the batsman settled in his stance.
    game.frames(180);
    layer->NewGameClicked(nullptr);
    game.frames(31);
    game.line("tap 568 600", true);
    layer->framesToNextBall = 1 << 20;
    game.frames(120 + settle);
    if (printRest) printArmAtRest(layer);

    std::vector<Sample> s;
    auto sample = [&](float fingerY) {
        const float target = layer->mouseJoint ? layer->mouseJoint->GetTarget().y * PTM_RATIO : 0;
        s.push_back(Sample{layer->batBody->GetAngle() * kDegrees, target, fingerY});
    };
    const float length = o.length;
    sample(kFingerY);
    game.line("down " + std::to_string(kFingerX) + " " + std::to_string(kFingerY), true);
    bench::takeHold(layer, o.holdAt, b2Vec2(kFingerX, kFingerY));
    game.frames(1);
    sample(kFingerY);
    for (int k = 1; k <= moves; ++k) {
        const float y = kFingerY + length * float(k) / float(moves);
        game.line("move " + std::to_string(kFingerX) + " " + std::to_string(y), true);
        game.frames(1);
        sample(y);
    }
    const size_t stopped = s.size() - 1;
    float fight = 0;
    int saturated = 0;
    for (int k = 0; k < o.hold; ++k) {
        game.frames(1);
        sample(kFingerY + length);
        fight = std::max(fight, worstPastLimit(layer));
        // The drag joint at its force limit has no damping left to give.
        b2MouseJoint* j = layer->mouseJoint;
        if (j &&
            j->GetReactionForce(1 / GameLayer::FIXED_TIMESTEP).Length() >= 0.99f * j->GetMaxForce())
            ++saturated;
    }
    const size_t lifted = s.size() - 1;
    game.line("up " + std::to_string(kFingerX) + " " + std::to_string(kFingerY + length), true);
    for (int k = 0; k < 240; ++k) {
        game.frames(1);
        sample(kFingerY + length);
    }

    if (o.trace && printRest) {
        std::printf("frame  finger y  target y  bat angle\n");
        for (size_t k = 0; k < s.size(); ++k)
            std::printf("%5zu  %8.1f  %8.1f  %9.2f\n", k, s[k].fingerY, s[k].targetY, s[k].angle);
    }

    const float start = s[0].angle;
    // The held turn: the mean angle over the hold after it has had 20 frames to settle.
    float held = 0, lo = 1e9f, hi = -1e9f;
    for (size_t k = stopped + 20; k <= lifted; ++k) {
        held += s[k].angle;
        lo = std::min(lo, s[k].angle);
        hi = std::max(hi, s[k].angle);
    }
    held /= float(lifted - stopped - 19);
    const float turn = held - start;
    const float way = turn >= 0 ? 1.0f : -1.0f;

    // Lag: the finger's half travel against the bat's half turn.
    size_t fingerHalf = 0, batHalf = 0;
    for (size_t k = 0; k < s.size() && !fingerHalf; ++k)
        if (s[k].fingerY - kFingerY >= length / 2) fingerHalf = k;
    for (size_t k = 1; k < s.size() && !batHalf; ++k)
        if (way * (s[k].angle - start) >= std::fabs(turn) / 2) batHalf = k;

    // The dip: the wrong way before the bat first turns the right way by a degree.
    float dip = 0;
    int dipFrames = 0;
    for (size_t k = 1; k <= lifted; ++k) {
        const float along = way * (s[k].angle - start);
        if (along >= 1.0f) break;
        if (along < 0) {
            dip = std::max(dip, -along);
            if (along < -0.5f) ++dipFrames;
        }
    }

    // Overshoot: past the rest it comes to in the last 60 frames, on the way back.
    float rest = 0;
    for (size_t k = s.size() - 60; k < s.size(); ++k) rest += s[k].angle;
    rest /= 60;
    const float back = rest >= s[lifted].angle ? 1.0f : -1.0f;
    float overshoot = 0;
    for (size_t k = lifted + 1; k < s.size(); ++k)
        overshoot = std::max(overshoot, back * (s[k].angle - rest));

    f.turn = turn;
    f.lag = float(batHalf ? int(batHalf) - int(fingerHalf) : int(s.size()));
    f.dip = dip;
    f.dipFrames = float(dipFrames);
    f.wobble = (hi - lo) / 2;
    f.overshoot = overshoot;
    f.fight = fight;
    f.saturated = float(saturated) / float(o.hold);
    return true;
}

inline std::vector<int> paces(const Options& o) {
    return {o.moves, std::max(2, o.moves * 2 / 3), o.moves * 3 / 2};
}

// The drag tried from five moments of the stance, each at the pace asked for, two thirds of it
// and half again: 15 trials. Empty when the game scene did not come up.
inline std::vector<Figures> trials(const Options& o, bool printRest) {
    std::vector<Figures> all;
    for (int settle = 0; settle < 35; settle += 7) {
        for (int moves : paces(o)) {
            Figures f;
            if (!measure(o, settle, moves, printRest && all.empty(), f)) return {};
            all.push_back(f);
        }
    }
    return all;
}

// The mean and the worst (largest in size) of one figure over the trials.
inline float meanOf(const std::vector<Figures>& all, float Figures::*field) {
    float sum = 0;
    for (const Figures& f : all) sum += f.*field;
    return all.empty() ? 0 : sum / float(all.size());
}
inline float worstOf(const std::vector<Figures>& all, float Figures::*field) {
    float worst = 0;
    for (const Figures& f : all) worst = std::max(worst, std::fabs(f.*field));
    return worst;
}

}  // namespace swing
