// What the batsman's strokes do, measured: plays plain deliveries one at a time in the headless
// game and strokes at each through the real touch path (finger down, a straight stroke over a
// few frames, an optional hold, finger up), started when the ball comes within a given x or a
// given time of the bat. It prints how the balls ended, for all strokes of a grid together,
// for each stroke shape at its best start, by each parameter alone and for the best strokes:
// 1, 2, 4 or 6 runs (at either edge), struck but lost behind the batsman, missed, on the
// stumps (they are kept out of play so that the innings goes on; a ball over the middle
// stump's picture counts as the wicket it would have been) or still rolling after 30 s.
//
//   shot_table [--grid human|flick|timing|full] [--balls N] [--seed S]
//              [--size BODY W H]... [--ball D] [--maxforce N] [--hz F] [--anchor X Y]
//              [--origin] [--limit JOINT LOWER UPPER]... [--trace ANGLE LENGTH MOVES HOLD START]
//
// Grids: "human" is a player's flick (up or up and forward, 100 or 200 points over 4 or 8
// frames, lifted at once or 4 frames later, started 0.05 s to 0.4 s before the ball reaches
// the bat); "flick" the same upward strokes started at set x of the ball, with longer holds;
// "timing" directions from flat to straight up with holds up to 40 frames; "full" sweeps
// directions all round, lengths, speeds and starts.
// What-ifs, outside the game's own rules: --size remakes a body's box as if its picture were
// W x H (torso, rthigh, rshin, lthigh, lshin, lupper, lfore, rupper, rfore, bat); --ball gives
// each ball another diameter before its push; --maxforce, --hz and --anchor (a point on the bat,
// points from its centre) remake the drag joint at each touch; --origin takes hold of the bat's
// point at the world origin instead of the game's point ahead of the bat (the earlier rule,
// for comparison); --limit remakes an arm joint's
// limits in degrees (lshoulder, lelbow, lwrist, rshoulder, relbow, rwrist). --trace plays one
// stroke (START as in a grid: an x, or minus a time) and prints the bat and the ball every frame.
#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "BatsmanRig.h"
#include "CollisionBits.h"
#include "GameLayer.h"
#include "MyBall.h"
#include "bench/common/ReturningPlayerGame.h"
#include "desktop/Session.h"
#include "engine/PortableMath.h"
#include "engine/Ref.h"

namespace {

constexpr float kPi = 3.14159265f;

struct Stroke {
    float angle;   // degrees, counter-clockwise from right
    float length;  // points of finger travel
    int moves;     // frames over which the finger travels
    int hold;      // frames the finger stays down after its last move
    // The stroke starts when the ball's centre is at or left of this x; a negative value is a
    // time instead: the stroke starts that many seconds before the ball would reach x = 230 at
    // its present speed.
    float triggerX;
};

constexpr float kBatX = 230;

enum Outcome { ONE, TWO, FOUR, SIX, LOST, MISS, WICKET, STUCK, OUTCOMES };
const char* kOutcomeNames[OUTCOMES] = {"1", "2", "4", "6", "lost", "miss", "wkt", "stuck"};

class Game {
  public:
    // A picture size to try instead of the drawn one: the body's box is remade from it as the
    // rig builder would (its divisor, density, filter and tag kept).
    struct Resize {
        std::string body;
        float w, h;
    };

    // Arm joint limits to try instead of the table's, in degrees.
    struct Limit {
        std::string joint;
        float lower, upper;
    };

    explicit Game(uint64_t seed, const std::vector<Resize>& resizes = {},
                  const std::vector<Limit>& limits = {})
        : game_(seed, "crease-shots") {
        layer = game_.layer;
        if (!layer) return;
        for (const Resize& r : resizes) resize(r);
        for (const Limit& l : limits) limit(l);
        game_.frames(180);
        layer->NewGameClicked(nullptr);
        game_.frames(31);
        line("tap 568 600");
        hideStumps();
        layer->framesToNextBall = 1 << 20;
        game_.frames(120);
    }

    void limit(const Limit& l) {
        const rig::Joint* joint = rig::jointByKey(l.joint.c_str());
        if (joint && rig::inArmLoop(*joint)) {
            if (b2RevoluteJoint* j =
                    rig::jointBetween(layer->rigBody(joint->a), layer->rigBody(joint->b))) {
                j->SetLimits(l.lower * kPi / 180, l.upper * kPi / 180);
                return;
            }
        }
        std::fprintf(stderr, "no arm joint %s\n", l.joint.c_str());
        std::exit(2);
    }

    void resize(const Resize& r) {
        for (int i = 0; i < rig::BODY_COUNT; ++i) {
            const rig::BodyRow& row = rig::BODIES[i];
            if (!row.segment || r.body != row.key) continue;
            b2Body* body = layer->rigBody(rig::Body(i));
            b2Fixture* old = body->GetFixtureList();
            b2PolygonShape box;
            const float divisor = row.segment->divisor;
            box.SetAsBox(r.w / divisor / PTM_RATIO, r.h / divisor / PTM_RATIO);
            b2FixtureDef def;
            def.shape = &box;
            def.density = old->GetDensity();
            def.filter = old->GetFilterData();
            def.userData = old->GetUserData();
            body->DestroyFixture(old);
            body->CreateFixture(&def);
            if (body == layer->batBody) rig::moveBatCentreOfMass(body);
            return;
        }
        std::fprintf(stderr, "no body %s\n", r.body.c_str());
        std::exit(2);
    }

    // What-ifs for the drag joint, outside the game's rules: another force limit, spring, or
    // anchor on the bat (its local point) or at the world origin, with the finger's travel still
    // multiplied by the gain.
    struct Knobs {
        float maxForce = 0, hz = 0;
        bool anchorOnBat = false, atOrigin = false;
        b2Vec2 batPoint{0, 0};
        bool any() const { return maxForce > 0 || hz > 0 || anchorOnBat || atOrigin; }
    } knobs;

    void remakeJoint(b2Vec2 finger) {
        b2Body* bat = layer->batBody;
        const b2Vec2 anchor = knobs.anchorOnBat ? bat->GetWorldPoint(knobs.batPoint)
                              : knobs.atOrigin  ? b2Vec2(0, 0)
                                                : rig::dragHold(bat);
        layer->world->DestroyJoint(layer->mouseJoint);
        b2MouseJointDef def;
        def.bodyA = layer->groundBody;
        def.bodyB = bat;
        def.collideConnected = true;
        def.maxForce = knobs.maxForce > 0 ? knobs.maxForce : rig::DRAG_MAX_FORCE;
        def.target = anchor;
        b2LinearStiffness(def.stiffness, def.damping,
                          knobs.hz > 0 ? knobs.hz : rig::DRAG_FREQUENCY_HZ, rig::DRAG_DAMPING_RATIO,
                          layer->groundBody, bat);
        layer->mouseJoint = static_cast<b2MouseJoint*>(layer->world->CreateJoint(&def));
        layer->mouseTarget = anchor;
        layer->touchOffset = anchor - finger;
    }

    void printMasses() {
        float total = 0;
        for (b2Body* b = layer->world->GetBodyList(); b; b = b->GetNext()) {
            if (b->GetType() != b2_dynamicBody || b->GetFixtureList() == nullptr) continue;
            if (b->GetFixtureList()->GetFilterData().categoryBits == BALL_CATEGORY) continue;
            total += b->GetMass();
        }
        std::printf(
            "rig mass %.1f kg: torso %.1f, thighs %.1f %.1f, shins %.1f %.1f, arms %.2f "
            "%.2f %.2f %.2f, bat %.2f\n",
            total, layer->playerBody->GetMass(), layer->rightThighBody->GetMass(),
            layer->leftThighBody->GetMass(), layer->rightShinBody->GetMass(),
            layer->leftShinBody->GetMass(), layer->leftUpperArmBody->GetMass(),
            layer->leftForearmBody->GetMass(), layer->rightUpperArmBody->GetMass(),
            layer->rightForearmBody->GetMass(), layer->batBody->GetMass());
    }

    void line(const std::string& l) { game_.line(l, true); }
    void frame() {
        game_.frames(1);
        hideStumps();
    }
    void hideStumps() {
        for (engine::Sprite* s : {layer->stumpFront, layer->stumpMiddle, layer->stumpBack})
            if (s) s->setVisible(false);
    }

    // Bowls one plain ball through the game's own delivery and returns it.
    MyBall* bowl() {
        layer->innings.balls = 0;  // keeps the ball plain
        layer->rapidFire = false;
        MyBall* before = layer->currentBall;
        layer->frameCounter = layer->framesToNextBall = 1;
        while (layer->currentBall == before) frame();
        layer->framesToNextBall = 1 << 20;
        layer->frameCounter = 0;
        MyBall* ball = layer->currentBall;
        if (ballDiameter > 0) {
            // Before its first step: the push then acts on the new mass.
            b2Fixture* old = ball->body->GetFixtureList();
            b2CircleShape circle;
            circle.m_radius = ballDiameter / 2 / PTM_RATIO;
            b2FixtureDef def;
            def.shape = &circle;
            def.density = old->GetDensity();
            def.restitution = old->GetRestitution();
            def.friction = old->GetFriction();
            def.filter = old->GetFilterData();
            def.userData = old->GetUserData();
            ball->body->DestroyFixture(old);
            ball->body->CreateFixture(&def);
        }
        return ball;
    }

    bool overStumps(MyBall* ball) {
        if (!ball->body || !ball->sprite) return false;
        return ball->sprite->getBoundingBox().intersectsRect(layer->stumpMiddle->getBoundingBox());
    }

    // One ball and one stroke at it; the trace prints the bat and the ball every frame.
    Outcome play(const Stroke& s, bool trace = false) {
        engine::RefPtr<MyBall> ball(bowl());
        const float a = s.angle * kPi / 180;
        const float dx = engine::portable::cos(a) * s.length,
                    dy = engine::portable::sin(a) * s.length;
        const float x0 = 568 - dx / 2, y0 = 330 - dy / 2;
        int phase = 0;  // 0 waiting, 1 moving, 2 holding, 3 done
        int step = 0;
        bool wicket = false;
        // Half a minute is long enough for a ball rolling off to the right at walking pace.
        for (int f = 0; f < 1800 && ball->body && ball->state != MyBall::STATE_FINISHED; ++f) {
            const float bx = ball->body->GetPosition().x * PTM_RATIO;
            const float vx = ball->body->GetLinearVelocity().x * PTM_RATIO;
            const bool due =
                s.triggerX >= 0 ? bx <= s.triggerX : vx < 0 && bx - kBatX <= -s.triggerX * -vx;
            if (phase == 0 && due && ball->maskOpened) {
                line("down " + std::to_string(x0) + " " + std::to_string(y0));
                if (knobs.any()) remakeJoint(b2Vec2(x0 / PTM_RATIO, y0 / PTM_RATIO));
                phase = 1;
                step = 0;
            }
            frame();
            if (phase == 1) {
                ++step;
                const float t = float(step) / float(s.moves);
                line("move " + std::to_string(x0 + dx * t) + " " + std::to_string(y0 + dy * t));
                if (step == s.moves) {
                    phase = 2;
                    step = 0;
                }
            } else if (phase == 2) {
                if (step++ >= s.hold) {
                    line("up " + std::to_string(x0 + dx) + " " + std::to_string(y0 + dy));
                    phase = 3;
                }
            }
            if (!wicket && overStumps(ball.get())) wicket = true;
            if (trace && ball->body) {
                const b2Vec2 bp = PTM_RATIO * layer->batBody->GetPosition();
                const b2Vec2 bv = PTM_RATIO * layer->batBody->GetLinearVelocity();
                const b2Vec2 p = PTM_RATIO * ball->body->GetPosition();
                const b2Vec2 v = PTM_RATIO * ball->body->GetLinearVelocity();
                std::printf(
                    "f%3d ph%d bat (%6.1f %6.1f) a %6.1f v (%7.1f %7.1f) w %6.1f | ball (%6.1f "
                    "%6.1f) v (%7.1f %7.1f) %s | torso (%6.1f %6.1f) a %5.1f\n",
                    f, phase, bp.x, bp.y, layer->batBody->GetAngle() * 57.29578f, bv.x, bv.y,
                    layer->batBody->GetAngularVelocity() * 57.29578f, p.x, p.y, v.x, v.y,
                    ball->struck ? "struck" : "", layer->playerBody->GetPosition().x * PTM_RATIO,
                    layer->playerBody->GetPosition().y * PTM_RATIO,
                    layer->playerBody->GetAngle() * 57.29578f);
            }
        }
        if (phase == 1 || phase == 2) line("up 568 330");
        const Outcome outcome = judge(ball.get(), wicket);
        if (ball->body) ball->state = MyBall::STATE_FINISHED;
        // Let the batsman come back to his stance before the next ball.
        for (int f = 0; f < 90; ++f) frame();
        return outcome;
    }

    static Outcome judge(const MyBall* ball, bool wicket) {
        if (wicket) return WICKET;
        if (!ball->struck && !ball->touchedBall) return MISS;
        if (ball->body && ball->state != MyBall::STATE_FINISHED) return STUCK;
        switch (ball->runs) {
            case 1:
                return ONE;
            case 2:
                return TWO;
            case 4:
                return FOUR;
            case 6:
                return SIX;
            default:
                return LOST;
        }
    }

    GameLayer* layer = nullptr;
    float ballDiameter = 0;

  private:
    bench::ReturningPlayerGame game_;
};

struct Tally {
    int n[OUTCOMES] = {};
    int total() const {
        int t = 0;
        for (int v : n) t += v;
        return t;
    }
    double runs() const { return n[ONE] + 2.0 * n[TWO] + 4.0 * n[FOUR] + 6.0 * n[SIX]; }
};

void printHeader(const char* first) {
    std::printf("%-34s", first);
    for (const char* name : kOutcomeNames) std::printf(" %5s", name);
    std::printf(" %6s %6s\n", "runs/b", "4+6 %");
}

void printRow(const std::string& label, const Tally& t) {
    std::printf("%-34s", label.c_str());
    const double total = t.total();
    for (int v : t.n) std::printf(" %5.0f", 100.0 * v / total);
    std::printf(" %6.2f %6.1f\n", t.runs() / total, 100.0 * (t.n[FOUR] + t.n[SIX]) / total);
}

}  // namespace

int main(int argc, char** argv) {
    int balls = 6;
    uint64_t seed = 7;
    std::string grid = "human";
    bool trace = false;
    Stroke traced{};
    std::vector<Game::Resize> resizes;
    std::vector<Game::Limit> limits;
    Game::Knobs knobs;
    float ballDiameter = 0;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--balls") && i + 1 < argc) {
            balls = std::atoi(argv[++i]);
        } else if (!std::strcmp(argv[i], "--seed") && i + 1 < argc) {
            seed = std::strtoull(argv[++i], nullptr, 10);
        } else if (!std::strcmp(argv[i], "--grid") && i + 1 < argc) {
            grid = argv[++i];
        } else if (!std::strcmp(argv[i], "--size") && i + 3 < argc) {
            const std::string body = argv[++i];
            const float w = std::strtof(argv[++i], nullptr);
            const float h = std::strtof(argv[++i], nullptr);
            resizes.push_back({body, w, h});
        } else if (!std::strcmp(argv[i], "--limit") && i + 3 < argc) {
            Game::Limit l;
            l.joint = argv[++i];
            l.lower = std::strtof(argv[++i], nullptr);
            l.upper = std::strtof(argv[++i], nullptr);
            limits.push_back(l);
        } else if (!std::strcmp(argv[i], "--ball") && i + 1 < argc) {
            ballDiameter = std::strtof(argv[++i], nullptr);
        } else if (!std::strcmp(argv[i], "--maxforce") && i + 1 < argc) {
            knobs.maxForce = std::strtof(argv[++i], nullptr);
        } else if (!std::strcmp(argv[i], "--hz") && i + 1 < argc) {
            knobs.hz = std::strtof(argv[++i], nullptr);
        } else if (!std::strcmp(argv[i], "--anchor") && i + 2 < argc) {
            knobs.anchorOnBat = true;
            knobs.batPoint.x = std::strtof(argv[++i], nullptr) / PTM_RATIO;
            knobs.batPoint.y = std::strtof(argv[++i], nullptr) / PTM_RATIO;
        } else if (!std::strcmp(argv[i], "--origin")) {
            knobs.atOrigin = true;
        } else if (!std::strcmp(argv[i], "--trace") && i + 5 < argc) {
            trace = true;
            traced.angle = std::strtof(argv[++i], nullptr);
            traced.length = std::strtof(argv[++i], nullptr);
            traced.moves = std::atoi(argv[++i]);
            traced.hold = std::atoi(argv[++i]);
            traced.triggerX = std::strtof(argv[++i], nullptr);
        } else {
            std::fprintf(stderr,
                         "usage: %s [--grid human|flick|timing|full] [--balls N] [--seed S] "
                         "[--size BODY W H]... [--ball D] [--maxforce N] [--hz F] [--anchor X Y] "
                         "[--origin] [--limit JOINT LOWER UPPER]... [--trace ANGLE LENGTH MOVES "
                         "HOLD START]\n",
                         argv[0]);
            return 2;
        }
    }

    if (grid != "human" && grid != "flick" && grid != "timing" && grid != "full") {
        std::fprintf(stderr, "no grid %s\n", grid.c_str());
        return 2;
    }
    Game game(seed, resizes, limits);
    if (!game.layer) {
        std::fprintf(stderr, "the game scene did not start\n");
        return 1;
    }
    game.knobs = knobs;
    game.ballDiameter = ballDiameter;
    game.printMasses();
    if (trace) {
        for (int b = 0; b < balls; ++b) {
            const Outcome o = game.play(traced, true);
            std::printf("=> %s\n", kOutcomeNames[o]);
        }
        return 0;
    }

    std::vector<float> angles, lengths, triggers;
    std::vector<int> moves, holds;
    if (grid == "full") {
        angles = {-45, 0, 30, 45, 60, 90, 120, 180, 270};
        lengths = {50, 100, 200, 400};
        moves = {2, 5, 10};
        holds = {0, 15};
        triggers = {260, 320, 400, 500, 650};
    } else if (grid == "human") {
        // A player's flick: up or up and forward, 100 to 200 points in a fifteenth to a
        // seventh of a second, the finger lifted at once or a little after, started 0.05 s to
        // 0.4 s before the ball reaches the bat.
        angles = {45, 60, 75, 90, 105};
        lengths = {100, 200};
        moves = {4, 8};
        holds = {0, 4};
        triggers = {-0.05f, -0.1f, -0.15f, -0.2f, -0.25f, -0.3f, -0.4f};
    } else if (grid == "timing") {
        angles = {0, 15, 30, 45, 60, 75, 90};
        lengths = {100};
        moves = {3, 6, 10};
        holds = {0, 5, 10, 20, 40};
        triggers = {280, 320, 360, 400, 440, 480, 520, 560};
    } else {
        angles = {60, 75, 90, 105};
        lengths = {100, 150, 200};
        moves = {3, 5, 8};
        holds = {0, 10};
        triggers = {280, 330, 400, 480};
    }

    // Tallies by each parameter alone, and by whole strokes for the best list.
    std::map<std::string, Tally> byParam;
    // Each stroke shape at its best start: what a player gets who times that stroke right.
    std::map<std::string, Tally> bestTimed;
    std::vector<std::pair<std::string, Tally>> byStroke;
    Tally all;
    for (float angle : angles)
        for (float length : lengths)
            for (int m : moves)
                for (int h : holds)
                    for (float tx : triggers) {
                        const Stroke s{angle, length, m, h, tx};
                        Tally t;
                        for (int b = 0; b < balls; ++b) t.n[game.play(s)] += 1;
                        char label[80];
                        std::snprintf(label, sizeof label, "a%4.0f L%4.0f m%2d h%2d %s%4.2f", angle,
                                      length, m, h, tx < 0 ? "t" : "x", tx < 0 ? -tx : tx);
                        byStroke.push_back({label, t});
                        char shape[60];
                        std::snprintf(shape, sizeof shape, "%4.0f %4.0f %2d %2d", angle, length, m,
                                      h);
                        Tally& best = bestTimed[shape];
                        if (t.n[FOUR] + t.n[SIX] > best.n[FOUR] + best.n[SIX] || !best.total())
                            best = t;
                        auto add = [&](const std::string& key) {
                            for (int o = 0; o < OUTCOMES; ++o) byParam[key].n[o] += t.n[o];
                        };
                        char key[40];
                        std::snprintf(key, sizeof key, "angle %4.0f", angle);
                        add(key);
                        std::snprintf(key, sizeof key, "length %4.0f", length);
                        add(key);
                        std::snprintf(key, sizeof key, "moves %2d", m);
                        add(key);
                        std::snprintf(key, sizeof key, "hold %2d", h);
                        add(key);
                        if (tx < 0)
                            std::snprintf(key, sizeof key, "trigger t %4.2f s", -tx);
                        else
                            std::snprintf(key, sizeof key, "trigger x %4.0f", tx);
                        add(key);
                        for (int o = 0; o < OUTCOMES; ++o) all.n[o] += t.n[o];
                    }

    std::printf("%d balls per stroke, seed %llu, grid %s; percentages of balls\n\n", balls,
                static_cast<unsigned long long>(seed), grid.c_str());
    printHeader("all strokes");
    printRow("", all);
    Tally timed;
    for (const auto& [shape, t] : bestTimed)
        for (int o = 0; o < OUTCOMES; ++o) timed.n[o] += t.n[o];
    printRow("each stroke at its best start", timed);
    std::printf("\n");
    printHeader("by one parameter");
    for (const auto& [key, t] : byParam) printRow(key, t);
    std::printf("\n");
    std::stable_sort(byStroke.begin(), byStroke.end(), [](const auto& a, const auto& b) {
        return a.second.n[FOUR] + a.second.n[SIX] > b.second.n[FOUR] + b.second.n[SIX];
    });
    printHeader("best strokes (most 4s and 6s)");
    for (size_t i = 0; i < byStroke.size() && i < 15; ++i)
        printRow(byStroke[i].first, byStroke[i].second);
    return 0;
}
