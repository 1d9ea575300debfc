// The coach's figures come only from reading the world: a ball's contact list says when it
// touches the bat (the touching contact's world manifold gives the point), the bat's body its
// angle and the speed of its point of contact, the ball's body its speed once it has left the
// bat. The best moment of a delivery is the one at which the ball reached the bat: a swing is
// on time when the bat's point of contact moves fastest then; early when it was fastest
// before (the swing was already spent when the ball came), late when it was still gathering
// speed. The bat's motion of the last half second is kept for that, and the verdict waits a
// fifth of a second after the contact for a later peak. For a ball that passes the hands
// untouched, the closest the bat came is the least distance between their shapes over the
// frames of its flight.
//
// The game's events say which balls there are to follow: a ball is followed from the frame it
// is bowled until its figures are in or it leaves the field, and no longer; a frame with no
// ball waiting for its figures reads only the bat. A ball the bat has not met keeps where it
// and the bat were at each frame, and the closest approach is measured once, as it passes the
// hands. With the overlay off, nothing is asked of the scene (whether a screen is over the
// field matters only to an overlay that is on).
#include "desktop/Coach.h"

#include <box2d/b2_distance.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include "GameLayer.h"
#include "MyBall.h"
#include "MyContactListener.h"
#include "NodeTags.h"
#include "SettingsKeys.h"
#include "desktop/DialogKit.h"
#include "engine/Director.h"
#include "engine/Event.h"
#include "engine/EventDispatcher.h"
#include "engine/Label.h"
#include "engine/PortableMath.h"
#include "engine/Scene.h"
#include "engine/SettingsStore.h"

namespace coach {

namespace {

// The label's name on the play container (tests look for it).
const char* const LABEL_NAME = "coach";
// How long the figures of a ball stay on the field.
constexpr unsigned long SHOW_FRAMES = 120;
// A swing whose fastest moment is within this many frames of the contact is on time.
constexpr long ON_TIME_FRAMES = 2;
// How far before the contact the swing's fastest moment is looked for, and how long after.
constexpr size_t HISTORY_FRAMES = 30;
constexpr unsigned long AFTER_FRAMES = 12;
// Frames of a ball's flight kept at first (more are kept when it flies longer).
constexpr size_t FLIGHT_FRAMES = 128;
// Below this (m/s at the point of contact) the bat was not swung: there is no timing.
constexpr float SWING_SPEED = 1.5f;
constexpr float FRAME_SECONDS = 1.0f / 60.0f;
// The game's world is larger than life, and its bat larger still against its field; the
// figures are said in a real field's units. A real bat measures about this much from the top
// hand to the toe, and a real pitch this much from the batsman's stumps to the bowler's: the
// bat's own figures (where it met the ball, how close it came) scale by the first against the
// bat of the world, the speeds by the second against the world's run from the stumps to the
// right edge, where the deliveries come from (so a speed off the bat keeps its ratio to the
// bat's).
constexpr float REAL_BAT_METRES = 0.85f;
constexpr float REAL_PITCH_METRES = 20.12f;
// Keys: after the host's dialogs (which take every key while they are up), before the game.
constexpr int KEY_PRIORITY = -500;
// On the play container, with the field: under every popup, prompt, panel, banner and dialog
// of the game and the host (all of them stand higher there, or over the container).
constexpr int OVERLAY_Z = 0;
const engine::Color4B INK(29, 42, 58, 255);

struct Figures {
    bool hit = false;
    unsigned long frame = 0;
    // A hit.
    b2Vec2 contact{0, 0};  // points
    float fromHands = 0;   // metres from the hands to the point of contact
    float batAngle = 0;    // degrees, anticlockwise
    float batSpeed = 0;    // m/s of the bat's point of contact
    float ballSpeed = 0;   // m/s as it left the bat
    float ballAngle = 0;   // degrees above the horizontal, 0 straight back down the pitch
    // Seconds by which the swing's fastest moment came before the ball reached the bat
    // (negative: after it); none when the bat was not swung.
    std::optional<float> timing;
    // A miss.
    float closest = 0;  // metres between the bat and the ball at their closest
    // Real metres per metre of the world: of the bat (lengths on it) and of the field (speeds).
    float batScale = 1;
    float fieldScale = 1;
};

struct Track {
    bool inContact = false;
    bool left = false;  // the ball has left the bat again
    bool done = false;
    // A hit: the point of contact on the bat, and the swing's fastest moment there.
    b2Vec2 local{0, 0};
    unsigned long contactFrame = 0;
    float peakSpeed = -1;
    float impactSpeed = 0;  // in the frame of the contact, the ball's knock included
    unsigned long peakFrame = 0;
    Figures figures;
    // A ball not yet met: where it and the bat were at the end of each frame of its flight.
    std::vector<std::pair<b2Transform, b2Transform>> flight;
    bool gone = false;  // the ball left the field since the last frame's end
};

// The bat's body at the end of one frame.
struct BatSample {
    unsigned long frame;
    b2Transform transform;
    b2Vec2 centre;  // of mass, in the world
    b2Vec2 velocity;
    float spin;
};

// The bat's samples of the last HISTORY_FRAMES frames, oldest first, in a ring.
class BatHistory {
  public:
    void push(const BatSample& b) {
        ring_[(first_ + count_) % HISTORY_FRAMES] = b;
        if (count_ < HISTORY_FRAMES)
            ++count_;
        else
            first_ = (first_ + 1) % HISTORY_FRAMES;
    }
    size_t size() const { return count_; }
    const BatSample& operator[](size_t i) const { return ring_[(first_ + i) % HISTORY_FRAMES]; }
    const BatSample& back() const { return (*this)[count_ - 1]; }

  private:
    std::array<BatSample, HISTORY_FRAMES> ring_{};
    size_t first_ = 0, count_ = 0;
};

// The balls waiting for their figures, in the order they were bowled (the game's order).
using Tracks = std::vector<std::pair<const MyBall*, Track>>;

struct State {
    BatHistory bat;
    Tracks tracks;
    std::vector<std::pair<const MyBall*, Track*>> gone;             // kept to spare an allocation
    std::vector<std::tuple<float, size_t, const b2Fixture*>> gaps;  // the same
    const GameLayer* layer = nullptr;                               // the layer of the tracks
    std::optional<Figures> last;
    unsigned long frame = 0;
    engine::RefPtr<engine::EventListenerKeyboard> keys;
    engine::RefPtr<engine::Label> label;
    // A screen of the game's or the host's is up over the field (as of the last frame); known
    // only while the overlay is on.
    bool underScreen = false;
    bool underScreenKnown = false;
};

State& state() {
    static State s;
    return s;
}

float degrees(float radians) {
    float d = std::remainder(radians * 57.29578f, 360.0f);
    return d == -180.0f ? 180.0f : d;
}

// Figures for the dump, to `decimals` places (in double, so that they print short).
double rounded(float v, int decimals) {
    double scale = 1;  // 10^decimals, exactly
    for (int i = 0; i < decimals; ++i) scale *= 10;
    return std::round(double(v) * scale) / scale;
}

// Where the batsman's hands hold the bat: the anchor of its first hinge.
b2Vec2 hands(const GameLayer* layer) {
    for (const b2JointEdge* e = layer->batBody->GetJointList(); e; e = e->next)
        if (e->joint->GetType() == e_revoluteJoint) return e->joint->GetAnchorB();
    return layer->batBody->GetPosition();
}

// The ball's touching contact with the bat, if any, and its point.
bool batContact(const MyBall* ball, b2Vec2& point) {
    for (b2ContactEdge* e = ball->body->GetContactList(); e; e = e->next) {
        b2Contact* c = e->contact;
        if (!c->IsTouching()) continue;
        const uintptr_t a = c->GetFixtureA()->GetUserData().pointer;
        const uintptr_t b = c->GetFixtureB()->GetUserData().pointer;
        if (a != MyContactListener::TAG_BAT && b != MyContactListener::TAG_BAT) continue;
        b2WorldManifold m;
        c->GetWorldManifold(&m);
        const int n = c->GetManifold()->pointCount;
        if (n <= 0) continue;
        point.SetZero();
        for (int i = 0; i < n; ++i) point += m.points[i];
        point *= 1.0f / float(n);
        return true;
    }
    return false;
}

// The speed of the bat's point `local` (in the bat's own frame) in the frame of `b`.
float speedAt(const BatSample& b, b2Vec2 local) {
    const b2Vec2 arm = b2Mul(b.transform, local) - b.centre;
    return (b.velocity + b2Cross(b.spin, arm)).Length();
}

// A frame after the contact counts only when the bat is faster there than just after the
// knock of the ball: a still bat that the ball pushes away was not swung late.
void notePeak(Track& t, const BatSample& b) {
    const float v = speedAt(b, t.local);
    if (b.frame > t.contactFrame && v <= t.impactSpeed) return;
    if (v > t.peakSpeed) {
        t.peakSpeed = v;
        t.peakFrame = b.frame;
    }
}

// The bat of the world from the hands to the toe (the lowest corner of its box, bat frame).
float batLength(const GameLayer* layer, b2Vec2 grip) {
    float toe = 0;
    for (const b2Fixture* f = layer->batBody->GetFixtureList(); f; f = f->GetNext()) {
        if (f->GetType() != b2Shape::e_polygon) continue;
        const auto* box = static_cast<const b2PolygonShape*>(f->GetShape());
        for (int i = 0; i < box->m_count; ++i) toe = std::min(toe, box->m_vertices[i].y);
    }
    return layer->batBody->GetLocalPoint(grip).y - toe;
}

// Real metres per metre of the world, for lengths on the bat and for the field.
void setScales(Figures& f, const GameLayer* layer, b2Vec2 grip) {
    const float bat = batLength(layer, grip);
    f.batScale = bat > 0 ? REAL_BAT_METRES / bat : 1;
    const float stumps = layer->stumpMiddle ? layer->stumpMiddle->getPosition().x : 0;
    const float pitch = (layer->visibleSize.width - stumps) / PTM_RATIO;
    f.fieldScale = pitch > 0 ? REAL_PITCH_METRES / pitch : 1;
}

// The gap between two boxes (0 when they meet): never more than between what they hold.
float gap(const b2AABB& a, const b2AABB& b) {
    const float dx =
        std::max({0.0f, a.lowerBound.x - b.upperBound.x, b.lowerBound.x - a.upperBound.x});
    const float dy =
        std::max({0.0f, a.lowerBound.y - b.upperBound.y, b.lowerBound.y - a.upperBound.y});
    return std::sqrt(dx * dx + dy * dy);
}

// The least distance between the bat and the ball over the frames of its flight (infinity
// without a ball shape). Only the closest is wanted: the frames and bat shapes are measured in
// the order of the gap between their boxes, which is never more than what they hold, until the
// gap is clearly more than the least distance found (most frames of a delivery, the ball is
// far from the bat, and only the frames near the hands are measured at all).
float closestApproach(const GameLayer* layer, const MyBall* ball,
                      const std::vector<std::pair<b2Transform, b2Transform>>& flight,
                      std::vector<std::tuple<float, size_t, const b2Fixture*>>& gaps) {
    // Well over the error of the distance routine, so that the least is the same whatever
    // frames are left out.
    constexpr float MARGIN = 0.01f;
    float best = std::numeric_limits<float>::infinity();
    const b2Fixture* ballFixture = ball->body->GetFixtureList();
    if (!ballFixture) return best;
    gaps.clear();
    for (size_t i = 0; i < flight.size(); ++i) {
        b2AABB ballBox;
        ballFixture->GetShape()->ComputeAABB(&ballBox, flight[i].first, 0);
        for (const b2Fixture* f = layer->batBody->GetFixtureList(); f; f = f->GetNext()) {
            b2AABB batBox;
            f->GetShape()->ComputeAABB(&batBox, flight[i].second, 0);
            gaps.emplace_back(gap(batBox, ballBox), i, f);
        }
    }
    std::sort(gaps.begin(), gaps.end(),
              [](const auto& a, const auto& b) { return std::get<0>(a) < std::get<0>(b); });
    for (const auto& [boxGap, i, f] : gaps) {
        if (boxGap > best + MARGIN) break;
        b2DistanceInput input;
        input.proxyA.Set(f->GetShape(), 0);
        input.proxyB.Set(ballFixture->GetShape(), 0);
        input.transformA = flight[i].second;
        input.transformB = flight[i].first;
        input.useRadii = true;
        b2SimplexCache cache;
        cache.count = 0;
        b2DistanceOutput output;
        b2Distance(&output, &cache, &input);
        best = std::min(best, output.distance);
    }
    return best;
}

std::string fixed(float v, int decimals) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, double(v));
    return buffer;
}

bool onTime(float timing) {
    return std::fabs(timing) <= (float(ON_TIME_FRAMES) + 0.5f) * FRAME_SECONDS;
}

std::string describe(const Figures& f) {
    if (!f.hit)
        return "Missed: the bat came within " + fixed(f.closest * f.batScale * 100, 0) + " cm";
    std::string timing = "No swing: the ball met a still bat";
    if (f.timing) {
        const float t = *f.timing;
        if (onTime(t))
            timing = "On time";
        else
            timing = (t > 0 ? "Early by " : "Late by ") + fixed(std::fabs(t) * 1000, 0) + " ms";
    }
    // The bat hangs from the hands with its toe down at angle 0; anticlockwise takes the toe
    // towards the bowler.
    const float tilt = f.batAngle;
    const std::string bat =
        std::fabs(tilt) < 0.5f
            ? "bat upright"
            : "toe " + fixed(std::fabs(tilt), 0) + "\xC2\xB0 " + (tilt > 0 ? "forward" : "back");
    // The ball's angle is taken from straight down the pitch; said as a way and a climb.
    const bool forward = std::fabs(f.ballAngle) <= 90;
    const float climb = forward ? f.ballAngle : std::copysign(180.0f, f.ballAngle) - f.ballAngle;
    return "Met " + fixed(f.fromHands * f.batScale * 100, 0) + " cm down the bat, " + bat +
           "\nBat " + fixed(f.batSpeed * f.fieldScale, 1) + " m/s; ball off " +
           (forward ? "forward" : "back") + " at " + fixed(f.ballSpeed * f.fieldScale, 1) +
           " m/s, " + fixed(std::fabs(climb), 0) + "\xC2\xB0 " + (climb >= 0 ? "up" : "down") +
           "\n" + timing;
}

void finish(State& s, const Figures& f) {
    s.last = f;
    if (s.label) s.label->setString(describe(f));
}

// The player's choice lives in the settings store alone, so that a script's `store` line or a
// recording's header sets it as the toggle does.
bool switchedOn() {
    return engine::SettingsStore::getInstance().getBoolForKey(settings::COACH_OVERLAY.name,
                                                              settings::COACH_OVERLAY.fallback);
}

bool screenUp(const GameLayer* layer);

GameLayer* runningGameLayer() {
    return GameLayer::inScene(engine::Director::getInstance()->getRunningScene());
}

// Whether the last ball's figures are on the field now (not while a screen is over it). An
// overlay switched on since the last frame asks the scene as it stands.
bool showing(const State& s) {
    if (!switchedOn() || !s.last || s.frame >= s.last->frame + SHOW_FRAMES) return false;
    if (s.underScreenKnown) return !s.underScreen;
    const GameLayer* layer = engine::Director::hasInstance() ? runningGameLayer() : nullptr;
    return !(layer && layer->playLayer && screenUp(layer));
}

void dropLabel(State& s) {
    if (s.label && s.label->getParent()) s.label->removeFromParent();
    s.label = nullptr;
}

// Something of the game's or the host's own is up over the field: a popup (or the menus on
// their way out), a tap prompt, the continue prompt, the out-of-energy panel, the help
// picture, a banner, the achievements list or a host dialog. The figures wait under it.
bool screenUp(const GameLayer* layer) {
    return layer->currentPopup != POPUP_NONE || layer->overlayShown || layer->outOfEnergyShown ||
           layer->thirdUmpireLayer || layer->wicketSaved || layer->helpNode ||
           layer->achievementPanel || layer->achievementTableShown ||
           layer->playLayer->getChildByTag(TAP_PROMPT_TAG) ||
           layer->getChildByTag(POWER_BANNER_TAG) || host::dialogShown();
}

// The label exists only while the overlay is switched on: switched off (the default), the
// scene holds nothing of the coach, so the host's dialogs and the game see the scene as it is.
void updateOverlay(State& s, GameLayer* layer) {
    engine::Node* field = layer->playLayer;
    if (!switchedOn()) {
        dropLabel(s);
        s.underScreenKnown = false;
        return;
    }
    s.underScreen = field && screenUp(layer);
    s.underScreenKnown = true;
    if (!field) {
        dropLabel(s);
        return;
    }
    if (!s.label || s.label->getParent() != field) {
        dropLabel(s);
        const engine::Size screen = layer->visibleSize;
        s.label = engine::Label::createWithTTF("", GAME_FONT, 26, engine::Size(760, 120),
                                               engine::TextHAlignment::CENTER,
                                               engine::TextVAlignment::CENTER);
        s.label->enableOutline(INK, 2);
        // Under the score board, clear of the buttons at the top corners and the edges' boards.
        s.label->setPosition(engine::Vec2(screen.width / 2, screen.height - 170));
        s.label->setName(LABEL_NAME);
        field->addChild(s.label.get(), OVERLAY_Z);
        if (s.last) s.label->setString(describe(*s.last));
    }
    s.label->setVisible(showing(s));
}

}  // namespace

void observeFrame(GameLayer* layer, unsigned long frame) {
    State& s = state();
    s.frame = frame;
    if (!layer || !layer->batBody || !layer->world) return;
    // The balls of another layer have left the field with it.
    if (layer != s.layer) {
        for (auto& [ball, t] : s.tracks) t.gone = true;
        s.layer = layer;
    }
    const b2Body* batBody = layer->batBody;
    s.bat.push({frame, batBody->GetTransform(), batBody->GetWorldCenter(),
                batBody->GetLinearVelocity(), batBody->GetAngularVelocity()});
    const BatSample& now = s.bat.back();

    // The verdict of a hit, once the ball has left and the swing's peak is known (or the ball
    // has gone before: then with what is known).
    auto close = [&s, frame](Track& t) {
        Figures& f = t.figures;
        f.frame = frame;
        if (t.peakSpeed >= SWING_SPEED)
            f.timing = float(long(t.contactFrame) - long(t.peakFrame)) * FRAME_SECONDS;
        t.done = true;
        finish(s, f);
    };

    if (!s.tracks.empty()) {
        const b2Vec2 grip = hands(layer);
        for (auto& [ball, t] : s.tracks) {
            if (t.gone) continue;
            const b2Vec2 position = ball->body->GetPosition();
            const b2Vec2 velocity = ball->body->GetLinearVelocity();
            b2Vec2 point;
            const bool touching = batContact(ball, point);
            if (t.inContact) {
                if (frame <= t.contactFrame + AFTER_FRAMES) notePeak(t, now);
                if (!touching && !t.left) {
                    t.left = true;
                    t.figures.ballSpeed = velocity.Length();
                    t.figures.ballAngle = degrees(engine::portable::atan2(velocity.y, velocity.x));
                }
                if (t.left && frame >= t.contactFrame + AFTER_FRAMES) close(t);
            } else if (touching) {
                t.inContact = true;
                Figures& f = t.figures;
                f.hit = true;
                f.contact = PTM_RATIO * point;
                f.fromHands = (point - grip).Length();
                setScales(f, layer, grip);
                f.batAngle = degrees(batBody->GetAngle());
                t.local = batBody->GetLocalPoint(point);
                t.contactFrame = frame;
                // This frame's step has already taken the ball's knock: the bat's speed as it
                // met the ball is the one of the frame before.
                t.impactSpeed = speedAt(now, t.local);
                for (size_t i = 0; i < s.bat.size(); ++i)
                    if (s.bat[i].frame < frame) notePeak(t, s.bat[i]);
                f.batSpeed =
                    s.bat.size() > 1 ? speedAt(s.bat[s.bat.size() - 2], t.local) : t.impactSpeed;
            } else if (ball->struck || ball->touchedBall) {
                t.done = true;  // set off by another ball, not by the bat
            } else {
                t.flight.emplace_back(ball->body->GetTransform(), batBody->GetTransform());
                if (position.x < grip.x && velocity.x < 0) {
                    Figures f;
                    f.closest = closestApproach(layer, ball, t.flight, s.gaps);
                    setScales(f, layer, grip);
                    f.frame = frame;
                    t.done = true;
                    finish(s, f);
                }
            }
        }
        // A ball gone after it left the bat (scored, or cleared by the blast) still has its
        // figures. (Closed in the order of the balls' addresses, as they always were: the last
        // one closed is the one the dump shows.)
        s.gone.clear();
        for (auto& [ball, t] : s.tracks)
            if (t.gone && !t.done && t.left) s.gone.emplace_back(ball, &t);
        std::sort(s.gone.begin(), s.gone.end(), [](const auto& a, const auto& b) {
            return std::less<const MyBall*>()(a.first, b.first);
        });
        for (auto& g : s.gone) close(*g.second);
        s.gone.clear();
        s.tracks.erase(std::remove_if(s.tracks.begin(), s.tracks.end(),
                                      [](const auto& t) { return t.second.done || t.second.gone; }),
                       s.tracks.end());
    }
    updateOverlay(s, layer);
}

game::Observer& observer() {
    struct Balls : game::Observer {
        void ballBowled(const game::BallBowled& e) override {
            State& s = state();
            // A layer's first ball: the tracks of another layer have gone with it.
            if (&e.layer != s.layer) {
                for (auto& [ball, t] : s.tracks) t.gone = true;
                s.layer = &e.layer;
            }
            s.tracks.emplace_back(&e.ball, Track());
            // A delivery's flight to the hands, mostly, in one allocation.
            s.tracks.back().second.flight.reserve(FLIGHT_FRAMES);
        }
        void ballGone(const game::BallGone& e) override {
            for (auto& [ball, t] : state().tracks)
                if (ball == &e.ball) t.gone = true;
        }
    };
    static Balls balls;
    return balls;
}

void start() {
    State& s = state();
    if (s.keys) return;
    s.keys = engine::EventListenerKeyboard::create();
    s.keys->onKeyReleased = [](engine::KeyCode key, engine::Event* event) {
        if (key != engine::KeyCode::C) return;
        event->stopPropagation();
        toggle();
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(
        s.keys.get(), KEY_PRIORITY);
}

void toggle() {
    const bool on = !switchedOn();
    engine::SettingsStore::getInstance().setBoolForKey(settings::COACH_OVERLAY.name, on);
    // Switched on, the label comes with the next frame; switched off, it goes at once.
    if (!on) dropLabel(state());
}

void reset() {
    State& s = state();
    if (s.keys && engine::Director::hasInstance())
        engine::Director::getInstance()->getEventDispatcher()->removeEventListener(s.keys.get());
    dropLabel(s);
    s = State();
}

nlohmann::json toJson() {
    using nlohmann::json;
    const State& s = state();
    json out = {{"shown", switchedOn()}};
    out["visible"] = showing(s);
    if (!s.last) {
        out["last"] = nullptr;
        return out;
    }
    const Figures& f = *s.last;
    json last = {{"frame", f.frame}, {"kind", f.hit ? "hit" : "miss"}};
    if (f.hit) {
        last["contact"] = {{"x", rounded(f.contact.x, 2)}, {"y", rounded(f.contact.y, 2)}};
        last["fromHands"] = rounded(f.fromHands, 3);
        last["batAngle"] = rounded(f.batAngle, 2);
        last["batSpeed"] = rounded(f.batSpeed, 3);
        last["ballSpeed"] = rounded(f.ballSpeed, 3);
        last["ballAngle"] = rounded(f.ballAngle, 2);
        last["timing"] = f.timing ? json(rounded(*f.timing, 3)) : json(nullptr);
        last["verdict"] = !f.timing           ? "no swing"
                          : onTime(*f.timing) ? "on time"
                          : *f.timing > 0     ? "early"
                                              : "late";
    } else {
        last["closest"] = rounded(f.closest, 3);
    }
    // The same figures in a real field's units, as the overlay says them (the ones above are
    // the world's).
    last["batScale"] = rounded(f.batScale, 4);
    last["fieldScale"] = rounded(f.fieldScale, 4);
    if (f.hit) {
        last["fromHandsReal"] = rounded(f.fromHands * f.batScale, 3);
        last["batSpeedReal"] = rounded(f.batSpeed * f.fieldScale, 3);
        last["ballSpeedReal"] = rounded(f.ballSpeed * f.fieldScale, 3);
    } else {
        last["closestReal"] = rounded(f.closest * f.batScale, 3);
    }
    out["last"] = last;
    return out;
}

}  // namespace coach
