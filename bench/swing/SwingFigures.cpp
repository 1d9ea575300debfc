// How the bat follows the finger, measured in the headless game through the real touch path:
// a slow upward drag (by default 60 points over 30 frames), held, then lifted, tried from a
// few moments of the batsman's stance (the rig is never quite still) and at two slower and
// faster paces. Prints the mean and the worst of
//   lag       frames by which the bat's turn reaches half of its held turn after the finger
//             has made half of its travel;
//   dip       the largest turn the wrong way before the bat turns the right way, and for how
//             many frames it lasts;
//   wobble    half the range of the bat's angle while the finger is held still (from 20 frames
//             after it stops until it lifts);
//   overshoot how far the bat swings past where it comes to rest after the finger lifts;
// and, at rest before the first drag, how far each arm joint stands past its limits and how
// far apart its two anchors are (the arms and the bat form a closed loop: when its limits cannot
// all hold at once, the solver fights them every step).
//
//   swing_figures [--length POINTS] [--moves N] [--hold N] [--seed S]
//                 [--limit JOINT LOWER UPPER]... [--anchor X Y] [--origin] [--trace]
//
// What-ifs, outside the game's own rules: --limit remakes one arm joint's limits in degrees
// (lshoulder, lelbow, lwrist, rshoulder, relbow, rwrist); --anchor remakes the drag joint at
// the touch on a point of the bat (points from its centre), --origin on the bat's point at the
// world origin (the earlier rule, for comparison), instead of the game's point ahead of the
// bat. --trace prints the bat and the drag every frame of the first trial.
#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "BatsmanRig.h"
#include "GameLayer.h"
#include "bench/common/ReturningPlayerGame.h"

namespace {

constexpr float kDegrees = 57.29578f;
constexpr float kFingerX = 700, kFingerY = 300;

struct ArmJoint {
    const char* name;
    b2Body* GameLayer::*a;
    b2Body* GameLayer::*b;
};

const ArmJoint kArm[] = {
    {"lshoulder", &GameLayer::playerBody, &GameLayer::leftUpperArmBody},
    {"lelbow", &GameLayer::leftUpperArmBody, &GameLayer::leftForearmBody},
    {"lwrist", &GameLayer::leftForearmBody, &GameLayer::batBody},
    {"rshoulder", &GameLayer::playerBody, &GameLayer::rightUpperArmBody},
    {"relbow", &GameLayer::rightUpperArmBody, &GameLayer::rightForearmBody},
    {"rwrist", &GameLayer::rightForearmBody, &GameLayer::batBody},
};

using rig::jointBetween;

struct Limit {
    std::string joint;
    float lower, upper;  // degrees
};

struct Options {
    float length = 60;
    int moves = 30, hold = 90;
    uint64_t seed = 7;
    bool trace = false;
    bool anchored = false, origin = false;
    b2Vec2 anchor{0, 0};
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
float worstPastLimit(GameLayer* layer) {
    float worst = 0;
    for (const ArmJoint& aj : kArm) {
        b2RevoluteJoint* j = jointBetween(layer->*aj.a, layer->*aj.b);
        if (!j) continue;
        const float angle = j->GetJointAngle() * kDegrees;
        const float lo = j->GetLowerLimit() * kDegrees, hi = j->GetUpperLimit() * kDegrees;
        worst = std::max({worst, lo - angle, angle - hi});
    }
    return worst;
}

void printArmAtRest(GameLayer* layer) {
    std::printf("arm joints at rest    angle   limits        past   anchors apart\n");
    float worst = 0, apart = 0;
    for (const ArmJoint& aj : kArm) {
        b2RevoluteJoint* j = jointBetween(layer->*aj.a, layer->*aj.b);
        if (!j) continue;
        const float angle = j->GetJointAngle() * kDegrees;
        const float lo = j->GetLowerLimit() * kDegrees, hi = j->GetUpperLimit() * kDegrees;
        const float past = std::max({0.0f, lo - angle, angle - hi});
        const float gap = (j->GetAnchorA() - j->GetAnchorB()).Length() * PTM_RATIO;
        worst = std::max(worst, past);
        apart = std::max(apart, gap);
        std::printf("  %-10s %12.1f   %5.0f..%-5.0f %6.1f   %6.2f points\n", aj.name, angle, lo, hi,
                    past, gap);
    }
    std::printf("  worst: %.1f degrees past a limit, anchors %.2f points apart\n", worst, apart);
}

// One drag in a fresh game: `settle` extra frames of stance before it, `moves` frames long.
bool measure(const Options& o, int settle, int moves, bool printRest, Figures& f) {
    bench::ReturningPlayerGame game(o.seed, "crease-swing");
    GameLayer* layer = game.layer;
    if (!layer) {
        std::fprintf(stderr, "the game scene did not come up\n");
        return false;
    }
    for (const Limit& l : o.limits) {
        const ArmJoint* found = nullptr;
        for (const ArmJoint& aj : kArm)
            if (l.joint == aj.name) found = &aj;
        b2RevoluteJoint* j = found ? jointBetween(layer->*found->a, layer->*found->b) : nullptr;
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
    if ((o.anchored || o.origin) && layer->mouseJoint) {
        // The same joint, on another point; the finger's travel still counts eight times.
        const b2Vec2 at = o.anchored ? layer->batBody->GetWorldPoint(o.anchor) : b2Vec2(0, 0);
        layer->CreateMouseJoint(at);
        layer->touchOffset = at - b2Vec2(kFingerX / PTM_RATIO, kFingerY / PTM_RATIO);
    }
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

}  // namespace

int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--length") && i + 1 < argc) {
            o.length = std::strtof(argv[++i], nullptr);
        } else if (!std::strcmp(argv[i], "--moves") && i + 1 < argc) {
            o.moves = std::max(2, std::atoi(argv[++i]));
        } else if (!std::strcmp(argv[i], "--hold") && i + 1 < argc) {
            o.hold = std::max(21, std::atoi(argv[++i]));
        } else if (!std::strcmp(argv[i], "--seed") && i + 1 < argc) {
            o.seed = std::strtoull(argv[++i], nullptr, 10);
        } else if (!std::strcmp(argv[i], "--limit") && i + 3 < argc) {
            Limit l;
            l.joint = argv[++i];
            l.lower = std::strtof(argv[++i], nullptr);
            l.upper = std::strtof(argv[++i], nullptr);
            o.limits.push_back(l);
        } else if (!std::strcmp(argv[i], "--anchor") && i + 2 < argc) {
            o.anchored = true;
            o.anchor.x = std::strtof(argv[++i], nullptr) / PTM_RATIO;
            o.anchor.y = std::strtof(argv[++i], nullptr) / PTM_RATIO;
        } else if (!std::strcmp(argv[i], "--origin")) {
            o.origin = true;
        } else if (!std::strcmp(argv[i], "--trace")) {
            o.trace = true;
        } else {
            std::fprintf(stderr,
                         "usage: %s [--length POINTS] [--moves N] [--hold N] [--seed S] "
                         "[--limit JOINT LOWER UPPER]... [--anchor X Y] [--origin] [--trace]\n",
                         argv[0]);
            return 2;
        }
    }

    // Five moments of the stance, each at the pace asked for, two thirds of it and half again.
    std::vector<Figures> all;
    const int paces[] = {o.moves, std::max(2, o.moves * 2 / 3), o.moves * 3 / 2};
    for (int settle = 0; settle < 35; settle += 7) {
        for (int moves : paces) {
            Figures f;
            if (!measure(o, settle, moves, all.empty(), f)) return 1;
            all.push_back(f);
        }
    }
    auto row = [&](const char* name, float Figures::*field, const char* unit) {
        float sum = 0, worst = 0;
        for (const Figures& f : all) {
            sum += f.*field;
            worst = std::max(worst, std::fabs(f.*field));
        }
        std::printf("  %-11s %7.1f %7.1f  %s\n", name, sum / float(all.size()), worst, unit);
    };
    std::printf("drags of %.0f points up over %d, %d and %d frames, held %d frames, %zu trials\n",
                o.length, paces[0], paces[1], paces[2], o.hold, all.size());
    std::printf("  %-11s %7s %7s\n", "", "mean", "worst");
    row("held turn", &Figures::turn, "degrees");
    row("lag", &Figures::lag, "frames after the finger's half travel to the bat's half turn");
    row("dip", &Figures::dip, "degrees the wrong way first");
    row("dip frames", &Figures::dipFrames, "frames more than half a degree the wrong way");
    row("wobble", &Figures::wobble, "degrees either way while held");
    row("overshoot", &Figures::overshoot, "degrees past the rest after the finger lifts");
    row("arm fight", &Figures::fight, "degrees past an arm joint's limit while held (worst frame)");
    row("saturated", &Figures::saturated, "share of held frames with the drag joint at its limit");
    return 0;
}
