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

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench/common/DragHold.h"
#include "bench/swing/SwingMeasure.h"

int main(int argc, char** argv) {
    using namespace swing;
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
            const float x = std::strtof(argv[++i], nullptr) / PTM_RATIO;
            const float y = std::strtof(argv[++i], nullptr) / PTM_RATIO;
            o.holdAt = bench::Hold::onBat(b2Vec2(x, y));
        } else if (!std::strcmp(argv[i], "--origin")) {
            o.holdAt = bench::Hold::worldOrigin();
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

    const std::vector<Figures> all = trials(o, true);
    if (all.empty()) return 1;
    const std::vector<int> pace = paces(o);
    auto row = [&](const char* name, float Figures::*field, const char* unit) {
        std::printf("  %-11s %7.1f %7.1f  %s\n", name, meanOf(all, field), worstOf(all, field),
                    unit);
    };
    std::printf("drags of %.0f points up over %d, %d and %d frames, held %d frames, %zu trials\n",
                o.length, pace[0], pace[1], pace[2], o.hold, all.size());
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
