// Where a touch takes hold of the bat, against how the game then plays: one table, a row for
// each hold tried, always beside the hold at the world origin (the bat's point that lies at the
// world origin as the touch begins) and the game's own, all in the same run. Each row gives
//   turn, lag, dip, wobble  how the bat follows a slow upward drag (swing_figures' 15 trials,
//             means: the held turn in degrees, forward when positive, and the lag, dip and
//             wobble as swing_figures defines them);
//   runs a ball and the share of balls that went for 4 or 6, over whole innings up to the first
//   wicket (no continue taken), the same seeds for every hold, pooled over the seeds, for
//     long    open loop: a drag up 400 points in 8 frames every 30 frames, blind to the ball;
//     short   open loop: a drag up 300 points in 6 frames every 24 frames;
//     upleft  open loop: a drag up and left (400 points at 135 degrees) in 8 frames every 36;
//     react   one drag up 400 points in 8 frames a ball, started 20 frames before the ball
//             would reach the bat at its present speed;
//     bot     for every ball, the best of 121 strokes (six directions from 30 to 105 degrees,
//             200 or 400 points, in 4 or 8 frames, started 40, 30, 20, 12 or 6 frames before
//             the ball would reach the bat) or none, each tried on a copy of the game (a forked
//             process) until the ball is done: the most runs without losing the stumps;
// and the goals the hold misses against the origin's row: a forward turn of at least 45
// degrees, lag at most 3 frames, dip under half a degree, wobble at most 3 degrees, long and
// upleft within 15 % of the origin's runs a ball, short at most 0.5 runs a ball, the bot at
// least 90 % of the origin's.
//
//   hold_frontier [--hold H]... [--seeds N] [--upleft-seeds N] [--bot-seeds N] [--bot-balls N]
//                 [--jobs J] [--no-swing] [--drag long|short|upleft|react X0 Y0 DX DY MOVES]...
//                 [--react-lead FRAMES]
//
// H is "game", "origin" or "X,Y": the bat's point X metres ahead of and Y metres above its
// origin (world axes) as the touch begins. Seeds run from 1; defaults: 60 seeds, 200 for upleft,
// 6 for the bot (0 leaves a column out); a bot innings stops after --bot-balls balls (60). The
// games run in J processes at once (default 6); the figures do not depend on J. --drag remakes
// a stroke (points: where the finger goes down, how far it travels, in how many frames) and
// --react-lead the reactive stroke's lead.
#include <box2d/box2d.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "GameLayer.h"
#include "MyBall.h"
#include "bench/common/DragHold.h"
#include "bench/common/ReturningPlayerGame.h"
#include "bench/swing/SwingMeasure.h"
#include "engine/Ref.h"
#include "support/HeadlessGame.h"

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kBatX = 230;  // points: where the balls meet the bat

// A straight drag: down at (x0, y0), `moves` frames of even moves by (dx, dy) in all, up at once.
struct Drag {
    float x0, y0, dx, dy;
    int moves;
};

// The strokes of the open loop and of the reactive batting; --drag remakes one.
Drag gLong{700, 120, 0, 400, 8};
Drag gShort{700, 170, 0, 300, 6};
Drag gUpLeft{800, 150, -282.8f, 282.8f, 8};
Drag gReact = gLong;
float gReactLead = 20;

enum Batting { LONG, SHORT, UPLEFT, REACT, BOT, BATTINGS };
const char* kBattingNames[BATTINGS] = {"long", "short", "upleft", "react", "bot"};

// A drag played out frame by frame through the touch script, on the hold under test.
class Finger {
  public:
    Finger(bench::ReturningPlayerGame& game, const bench::Hold& hold) : game_(game), hold_(hold) {}
    bool idle() const { return step_ < 0; }
    void start(const Drag& d) {
        d_ = d;
        game_.line("down " + at(0), true);
        bench::takeHold(game_.layer, hold_, b2Vec2(d.x0, d.y0));
        step_ = 0;
    }
    // After each frame: the next move, and the lift with the last one.
    void afterFrame() {
        if (step_ < 0) return;
        ++step_;
        game_.line("move " + at(float(step_) / float(d_.moves)), true);
        if (step_ == d_.moves) {
            game_.line("up " + at(1), true);
            step_ = -1;
        }
    }

  private:
    std::string at(float t) const {
        return std::to_string(d_.x0 + d_.dx * t) + " " + std::to_string(d_.y0 + d_.dy * t);
    }
    bench::ReturningPlayerGame& game_;
    bench::Hold hold_;
    Drag d_{};
    int step_ = -1;
};

// Frames until the ball reaches the bat at its present speed; huge when it is not coming.
float framesToBat(const MyBall* ball) {
    if (!ball || !ball->body || ball->struck) return 1e9f;
    const float x = ball->body->GetPosition().x * PTM_RATIO;
    const float vx = ball->body->GetLinearVelocity().x * PTM_RATIO;
    if (vx >= 0 || x < kBatX) return 1e9f;
    return (x - kBatX) / -vx * float(support::kFramesPerSecond);
}

// One stroke the bot may pick for a ball: a drag started `lead` frames before the ball would
// reach the bat; `none` leaves the ball.
struct Candidate {
    Drag drag;
    float lead;
    bool none;
};

std::vector<Candidate> botCandidates() {
    std::vector<Candidate> all;
    for (float angle : {30.0f, 45.0f, 60.0f, 75.0f, 90.0f, 105.0f})
        for (float length : {200.0f, 400.0f})
            for (int moves : {4, 8})
                for (float lead : {40.0f, 30.0f, 20.0f, 12.0f, 6.0f}) {
                    const float a = angle * kPi / 180;
                    const float dx = std::cos(a) * length, dy = std::sin(a) * length;
                    all.push_back({{700 - dx / 2, 320 - dy / 2, dx, dy, moves}, lead, false});
                }
    all.push_back({{}, 0, true});
    return all;
}

struct Innings {
    double runs = 0, balls = 0, boundaries = 0;
    bool capped = false;  // stopped by a limit before the wicket
};

class InningsPlayer {
  public:
    InningsPlayer(uint64_t seed, const bench::Hold& hold, Batting batting, int maxBalls)
        : game_(seed, "crease-hold"), finger_(game_, hold), batting_(batting), maxBalls_(maxBalls) {
        layer_ = game_.layer;
        if (!layer_) {
            std::fprintf(stderr, "the game scene did not come up\n");
            std::exit(1);
        }
        game_.frames(180);
        layer_->NewGameClicked(nullptr);
        game_.frames(support::kSlideFrames + 1);
        game_.line("tap 568 600", true);
    }

    Innings play() {
        // A quarter of an hour of play at most; an innings that long is reported as capped.
        Innings result;
        int f = 0;
        for (; f < 60 * 60 * 15 && !layer_->outBall && layer_->innings.balls < maxBalls_; ++f) {
            bat(f);
            frame();
        }
        const InningsData& i = layer_->innings;
        result.runs = i.runs;
        result.balls = i.balls;
        result.boundaries = i.fours + i.sixes;
        result.capped = !layer_->outBall;
        return result;
    }

  private:
    void frame() {
        game_.frames(1);
        finger_.afterFrame();
    }

    void bat(int f) {
        if (!finger_.idle()) return;
        switch (batting_) {
            case LONG:
                if (f % 30 == 0) finger_.start(gLong);
                return;
            case SHORT:
                if (f % 24 == 0) finger_.start(gShort);
                return;
            case UPLEFT:
                if (f % 36 == 0) finger_.start(gUpLeft);
                return;
            case REACT:
                if (layer_->innings.balls != swungAt_ &&
                    framesToBat(layer_->currentBall) <= gReactLead) {
                    swungAt_ = layer_->innings.balls;
                    finger_.start(gReact);
                }
                return;
            case BOT:
                botBat();
                return;
            case BATTINGS:
                return;
        }
    }

    // Starts the planned stroke when its ball comes within its lead; plans the next ball's
    // stroke as soon as one is bowled.
    void botBat() {
        if (planned_) {
            MyBall* ball = plannedBall_.get();
            if (!ball->body || ball->struck || ball->state == MyBall::STATE_FINISHED) {
                planned_ = false;
            } else if (framesToBat(ball) <= plan_.lead) {
                finger_.start(plan_.drag);
                planned_ = false;
            }
            if (!planned_) plannedBall_ = engine::RefPtr<MyBall>();
            return;
        }
        MyBall* ball = layer_->currentBall;
        if (!ball || !ball->body || layer_->innings.balls == decidedAt_) return;
        decidedAt_ = layer_->innings.balls;
        const Candidate best = search(ball);
        if (best.none) return;
        plan_ = best;
        plannedBall_ = ball;
        planned_ = true;
        botBat();
    }

    // What a candidate makes of `ball` from here: runs, and minus a thousand for the stumps.
    double tryCandidate(MyBall* ball, const Candidate& c) {
        const int runsBefore = layer_->innings.runs;
        plan_ = c;
        plannedBall_ = ball;
        planned_ = !c.none;
        engine::RefPtr<MyBall> keep(ball);
        for (int f = 0; f < 1800 && !layer_->outBall; ++f) {
            if (planned_) botBat();
            frame();
            if (finger_.idle() && !planned_ &&
                (!ball->body || ball->state == MyBall::STATE_FINISHED))
                break;
        }
        return (layer_->innings.runs - runsBefore) - (layer_->outBall ? 1000.0 : 0.0);
    }

    // Each candidate on a copy of this process; the best in the list's order wins ties.
    Candidate search(MyBall* ball) {
        static const std::vector<Candidate> candidates = botCandidates();
        double bestScore = -1e9;
        size_t best = candidates.size() - 1;
        for (size_t k = 0; k < candidates.size(); ++k) {
            int fds[2];
            if (pipe(fds) != 0) continue;
            std::fflush(nullptr);
            const pid_t pid = fork();
            if (pid == 0) {
                close(fds[0]);
                // Another thread's lock copied held would stall the copy for good.
                alarm(60);
                const double score = tryCandidate(ball, candidates[k]);
                if (write(fds[1], &score, sizeof score) != sizeof score) _exit(1);
                _exit(0);
            }
            close(fds[1]);
            double score = -1e9;
            const bool got = pid > 0 && read(fds[0], &score, sizeof score) == sizeof score;
            close(fds[0]);
            if (pid > 0) waitpid(pid, nullptr, 0);
            if (got && score > bestScore) {
                bestScore = score;
                best = k;
            }
        }
        return candidates[best];
    }

    bench::ReturningPlayerGame game_;
    GameLayer* layer_ = nullptr;
    Finger finger_;
    Batting batting_;
    int maxBalls_;
    int swungAt_ = -1, decidedAt_ = -1;
    bool planned_ = false;
    Candidate plan_{};
    engine::RefPtr<MyBall> plannedBall_;
};

// A task's figures, carried back from its process.
struct Result {
    double v[8] = {};
    bool ok = false;
};

// Runs every task in its own process, at most `jobs` at once; results in the tasks' order.
std::vector<Result> runAll(const std::vector<std::function<Result()>>& tasks, int jobs) {
    std::vector<Result> results(tasks.size());
    std::map<pid_t, std::pair<size_t, int>> running;
    size_t next = 0;
    while (next < tasks.size() || !running.empty()) {
        while (int(running.size()) < jobs && next < tasks.size()) {
            int fds[2];
            if (pipe(fds) != 0) {
                std::perror("pipe");
                std::exit(1);
            }
            std::fflush(nullptr);
            const pid_t pid = fork();
            if (pid < 0) {
                std::perror("fork");
                std::exit(1);
            }
            if (pid == 0) {
                close(fds[0]);
                Result r = tasks[next]();
                r.ok = true;
                if (write(fds[1], &r, sizeof r) != sizeof r) _exit(1);
                _exit(0);
            }
            close(fds[1]);
            running[pid] = {next, fds[0]};
            ++next;
        }
        int status = 0;
        const pid_t pid = wait(&status);
        if (pid < 0) break;
        auto it = running.find(pid);
        if (it == running.end()) continue;
        Result r;
        if (read(it->second.second, &r, sizeof r) == sizeof r) results[it->second.first] = r;
        close(it->second.second);
        running.erase(it);
    }
    return results;
}

struct Row {
    bench::Hold hold;
    float turn = 0, lag = 0, dip = 0, wobble = 0;
    bool swung = false;
    Innings batting[BATTINGS];
    int innings[BATTINGS] = {}, capped[BATTINGS] = {};
};

int batting(const char* name) {
    for (int b = 0; b < BATTINGS; ++b)
        if (!std::strcmp(name, kBattingNames[b])) return b;
    return -1;
}

double runsABall(const Innings& i) {
    return i.balls > 0 ? i.runs / i.balls : 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<bench::Hold> holds = {bench::Hold::worldOrigin(), bench::Hold::game()};
    int seeds = 60, upleftSeeds = 200, botSeeds = 6, botBalls = 60, jobs = 6;
    bool swingFigures = true;
    for (int i = 1; i < argc; ++i) {
        auto number = [&](int& out) {
            if (i + 1 >= argc) return false;
            out = std::atoi(argv[++i]);
            return true;
        };
        bench::Hold h;
        if (!std::strcmp(argv[i], "--hold") && i + 1 < argc && bench::Hold::parse(argv[i + 1], h)) {
            ++i;
            holds.push_back(h);
        } else if ((!std::strcmp(argv[i], "--seeds") && number(seeds)) ||
                   (!std::strcmp(argv[i], "--upleft-seeds") && number(upleftSeeds)) ||
                   (!std::strcmp(argv[i], "--bot-seeds") && number(botSeeds)) ||
                   (!std::strcmp(argv[i], "--bot-balls") && number(botBalls)) ||
                   (!std::strcmp(argv[i], "--jobs") && number(jobs))) {
        } else if (!std::strcmp(argv[i], "--drag") && i + 6 < argc && batting(argv[i + 1]) >= 0 &&
                   batting(argv[i + 1]) <= REACT) {
            const int b = batting(argv[++i]);
            Drag& d = b == LONG ? gLong : b == SHORT ? gShort : b == UPLEFT ? gUpLeft : gReact;
            d.x0 = std::strtof(argv[++i], nullptr);
            d.y0 = std::strtof(argv[++i], nullptr);
            d.dx = std::strtof(argv[++i], nullptr);
            d.dy = std::strtof(argv[++i], nullptr);
            d.moves = std::max(1, std::atoi(argv[++i]));
        } else if (!std::strcmp(argv[i], "--react-lead") && i + 1 < argc) {
            gReactLead = std::strtof(argv[++i], nullptr);
        } else if (!std::strcmp(argv[i], "--no-swing")) {
            swingFigures = false;
        } else {
            std::fprintf(stderr,
                         "usage: %s [--hold game|origin|X,Y]... [--seeds N] [--upleft-seeds N] "
                         "[--bot-seeds N] [--bot-balls N] [--jobs J] [--no-swing]\n",
                         argv[0]);
            return 2;
        }
    }
    jobs = std::max(1, jobs);

    // One task per hold for the swing figures, one per hold, batting and seed for the innings.
    std::vector<std::function<Result()>> tasks;
    struct Slot {
        size_t row;
        int batting;  // -1: swing figures
    };
    std::vector<Slot> slots;
    for (size_t r = 0; r < holds.size(); ++r) {
        const bench::Hold hold = holds[r];
        if (swingFigures) {
            tasks.push_back([hold] {
                swing::Options o;
                o.holdAt = hold;
                const std::vector<swing::Figures> all = swing::trials(o, false);
                if (all.empty()) std::exit(1);
                Result res;
                res.v[0] = swing::meanOf(all, &swing::Figures::lag);
                res.v[1] = swing::meanOf(all, &swing::Figures::dip);
                res.v[2] = swing::meanOf(all, &swing::Figures::wobble);
                res.v[3] = swing::meanOf(all, &swing::Figures::turn);
                return res;
            });
            slots.push_back({r, -1});
        }
        for (int b = 0; b < BATTINGS; ++b) {
            const int n = b == UPLEFT ? upleftSeeds : b == BOT ? botSeeds : seeds;
            const int maxBalls = b == BOT ? botBalls : 1000;
            for (int s = 1; s <= n; ++s) {
                tasks.push_back([hold, b, s, maxBalls] {
                    InningsPlayer player(uint64_t(s), hold, Batting(b), maxBalls);
                    const Innings i = player.play();
                    Result res;
                    res.v[0] = i.runs;
                    res.v[1] = i.balls;
                    res.v[2] = i.boundaries;
                    res.v[3] = i.capped ? 1 : 0;
                    return res;
                });
                slots.push_back({r, b});
            }
        }
    }

    const std::vector<Result> results = runAll(tasks, jobs);
    std::vector<Row> rows(holds.size());
    int failed = 0;
    for (size_t t = 0; t < tasks.size(); ++t) {
        Row& row = rows[slots[t].row];
        row.hold = holds[slots[t].row];
        const Result& r = results[t];
        if (!r.ok) {
            ++failed;
            continue;
        }
        if (slots[t].batting < 0) {
            row.lag = float(r.v[0]);
            row.dip = float(r.v[1]);
            row.wobble = float(r.v[2]);
            row.turn = float(r.v[3]);
            row.swung = true;
            continue;
        }
        Innings& i = row.batting[slots[t].batting];
        i.runs += r.v[0];
        i.balls += r.v[1];
        i.boundaries += r.v[2];
        row.innings[slots[t].batting] += 1;
        row.capped[slots[t].batting] += r.v[3] > 0 ? 1 : 0;
    }

    std::printf(
        "innings to the first wicket, seeds from 1: %d (long, short, react), %d (upleft), "
        "%d (bot, at most %d balls); runs a ball / %% of balls for 4 or 6\n",
        seeds, upleftSeeds, botSeeds, botBalls);
    std::printf("%-13s %5s %5s %5s %6s", "hold", "turn", "lag", "dip", "wobble");
    for (const char* name : kBattingNames) std::printf(" %13s", name);
    std::printf("  goals\n");
    const Row& origin = rows[0];
    for (const Row& row : rows) {
        std::printf("%-13s", row.hold.name().c_str());
        if (row.swung)
            std::printf(" %5.0f %5.1f %5.1f %6.1f", row.turn, row.lag, row.dip, row.wobble);
        else
            std::printf(" %5s %5s %5s %6s", "-", "-", "-", "-");
        for (int b = 0; b < BATTINGS; ++b) {
            const Innings& i = row.batting[b];
            if (!row.innings[b]) {
                std::printf(" %13s", "-");
                continue;
            }
            std::printf(" %5.2f /%4.1f%%%s", runsABall(i),
                        i.balls > 0 ? 100.0 * i.boundaries / i.balls : 0.0,
                        row.capped[b] ? "*" : " ");
        }
        // The goals against the origin's row; a column left out does not count.
        std::string missed;
        auto miss = [&](bool bad, const char* what) {
            if (!bad) return;
            if (!missed.empty()) missed += ",";
            missed += what;
        };
        if (row.swung) {
            miss(row.turn < 45.0f, "turn");
            miss(row.lag > 3.0f, "lag");
            miss(row.dip >= 0.5f, "dip");
            miss(row.wobble > 3.0f, "wobble");
        }
        auto near = [&](int b) {
            const double o = runsABall(origin.batting[b]);
            return !row.innings[b] || std::fabs(runsABall(row.batting[b]) - o) <= 0.15 * o;
        };
        miss(!near(LONG), "long");
        miss(row.innings[SHORT] && runsABall(row.batting[SHORT]) > 0.5, "short");
        miss(!near(UPLEFT), "upleft");
        miss(row.innings[BOT] && runsABall(row.batting[BOT]) < 0.9 * runsABall(origin.batting[BOT]),
             "bot");
        std::printf("  %s\n", missed.empty() ? "all met" : ("missed: " + missed).c_str());
    }
    std::printf("(* some innings stopped at a limit before the wicket)\n");
    if (failed) {
        std::fprintf(stderr, "%d of %zu runs failed\n", failed, tasks.size());
        return 1;
    }
    return 0;
}
