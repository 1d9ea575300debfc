// A bare Box2D world that holds the same bodies, fixtures and joints as a running game's world,
// made and kept with Box2D's own calls alone: no contact listener, no user data, nothing of the
// game runs in it. Between two steps `mirror` brings it level with the game's world: a body the
// game made since is made here with the state the game gave it (and a new ball's delivery push,
// which Box2D keeps out of reach), a body or joint the game took away goes, the finger's target
// and the fixtures' filters follow the game's. `follow` then sets every moving body where the
// game's is, as fast and as awake, so that the next step of the two worlds starts from the same
// state: left to fly on their own, the copy's balls part from the game's within a few bounces
// (the game's rules push and stop its balls, Box2D alone does not), and a copy whose balls are
// elsewhere holds a third of the game's contacts, which is less work than the same result.
//
// The game makes and destroys its balls inside its frame, so the Box2D calls that do the same
// here are part of the least work for the same result: `mirror` times them (the calls alone,
// not the finding out of what changed, which is the copy's own bookkeeping) and says how long
// they took, for the bare frame they belong to. The finger's target is moved between frames on
// both sides (a touch is handled before the game's frame begins), so it is not timed here.
#pragma once

#include <box2d/box2d.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace bench {

class BareWorld {
  public:
    // `pushOf`: the force the game pushed a body it has just made with (zero for none).
    explicit BareWorld(const b2World& game, std::function<b2Vec2(const b2Body*)> pushOf)
        : world_(game.GetGravity()), pushOf_(std::move(pushOf)) {
        world_.SetAllowSleeping(game.GetAllowSleeping());
        world_.SetContinuousPhysics(game.GetContinuousPhysics());
        world_.SetWarmStarting(game.GetWarmStarting());
        world_.SetSubStepping(game.GetSubStepping());
        world_.SetAutoClearForces(game.GetAutoClearForces());
    }
    BareWorld(const BareWorld&) = delete;
    BareWorld& operator=(const BareWorld&) = delete;

    // One fixed step as the game takes it, and the forces cleared as the game clears them
    // once a frame.
    void step(float seconds, int velocityIterations, int positionIterations) {
        world_.Step(seconds, velocityIterations, positionIterations);
        world_.ClearForces();
    }

    // Brings the bare world level with `game` (see above); false when the game holds a joint
    // of a kind this copy does not know (then the floor would not be the same world).
    // `callMicros` gets the microseconds the Box2D calls that changed bodies, fixtures and
    // joints took (see above).
    bool mirror(b2World& game, double& callMicros) {
        calls_ = Clock::duration::zero();
        const bool whole = mirrorAll(game);
        callMicros = std::chrono::duration<double, std::micro>(calls_).count();
        return whole;
    }
    bool mirror(b2World& game) {
        double ignored = 0;
        return mirror(game, ignored);
    }

    // Sets each moving body of the copy to its game body's state (outside any timing, as the
    // game's state is what the step starts from on both sides). Box2D looks for the contacts
    // of bodies set so at the start of the next step, which the game's step does not have to
    // do (its bodies moved inside its last step, which found their contacts then): a step of
    // no time finds them here, and moves nothing (it solves nothing, keeps the last step's
    // time for the next one's warm start, and the forces stay until the real step clears them).
    void follow(const b2World& game) {
        place(game);
        // (A world that clears its forces after every step would lose a new ball's push.)
        if (!world_.GetAutoClearForces()) world_.Step(0, 0, 0);
    }

    int bodyCount() const { return world_.GetBodyCount(); }
    int jointCount() const { return world_.GetJointCount(); }
    int contactCount() const { return world_.GetContactCount(); }

  private:
    void place(const b2World& game) {
        for (const b2Body* b = game.GetBodyList(); b; b = b->GetNext()) {
            if (b->GetType() == b2_staticBody) continue;
            b2Body* bare = bareOf(b);
            if (!bare) continue;
            if (!(bare->GetPosition() == b->GetPosition()) || bare->GetAngle() != b->GetAngle())
                bare->SetTransform(b->GetPosition(), b->GetAngle());
            if (!(bare->GetLinearVelocity() == b->GetLinearVelocity()))
                bare->SetLinearVelocity(b->GetLinearVelocity());
            if (bare->GetAngularVelocity() != b->GetAngularVelocity())
                bare->SetAngularVelocity(b->GetAngularVelocity());
            if (bare->IsAwake() != b->IsAwake()) bare->SetAwake(b->IsAwake());
        }
    }

    using Clock = std::chrono::steady_clock;

    // Runs `call` (Box2D calls only) and adds its time to this mirror's.
    template <class Call>
    auto timed(Call call) {
        const Clock::time_point start = Clock::now();
        if constexpr (std::is_void_v<decltype(call())>) {
            call();
            calls_ += Clock::now() - start;
        } else {
            auto result = call();
            calls_ += Clock::now() - start;
            return result;
        }
    }

    bool mirrorAll(b2World& game) {
        std::set<Key> liveBodies;
        for (b2Body* b = game.GetBodyList(); b; b = b->GetNext()) liveBodies.insert(keyOf(b));
        std::set<const b2Joint*> liveJoints;
        for (b2Joint* j = game.GetJointList(); j; j = j->GetNext()) liveJoints.insert(j);

        for (auto it = joints_.begin(); it != joints_.end();) {
            if (liveJoints.count(it->first)) {
                ++it;
                continue;
            }
            b2Joint* gone = it->second;
            timed([&] { world_.DestroyJoint(gone); });
            it = joints_.erase(it);
        }
        for (auto it = bodies_.begin(); it != bodies_.end();) {
            if (liveBodies.count(it->first)) {
                ++it;
                continue;
            }
            // Box2D takes the body's joints with it.
            for (auto j = joints_.begin(); j != joints_.end();)
                j = j->second->GetBodyA() == it->second || j->second->GetBodyB() == it->second
                        ? joints_.erase(j)
                        : std::next(j);
            b2Body* gone = it->second;
            timed([&] { world_.DestroyBody(gone); });
            it = bodies_.erase(it);
        }
        for (b2Body* b = game.GetBodyList(); b; b = b->GetNext()) {
            const Key key = keyOf(b);
            auto found = bodies_.find(key);
            if (found == bodies_.end()) {
                bodies_[key] = copyOf(b);
                continue;
            }
            b2Body* bare = found->second;
            if (bare->GetType() != b->GetType()) timed([&] { bare->SetType(b->GetType()); });
            if (bare->IsEnabled() != b->IsEnabled())
                timed([&] { bare->SetEnabled(b->IsEnabled()); });
            for (b2Fixture *f = b->GetFixtureList(), *g = bare->GetFixtureList(); f && g;
                 f = f->GetNext(), g = g->GetNext()) {
                const b2Filter& want = f->GetFilterData();
                const b2Filter& have = g->GetFilterData();
                if (want.categoryBits != have.categoryBits || want.maskBits != have.maskBits ||
                    want.groupIndex != have.groupIndex)
                    timed([&] { g->SetFilterData(want); });
            }
        }
        for (b2Joint* j = game.GetJointList(); j; j = j->GetNext()) {
            auto found = joints_.find(j);
            if (found == joints_.end()) {
                b2Joint* copy = copyOf(j);
                if (!copy) return false;
                joints_[j] = copy;
            } else if (j->GetType() == e_mouseJoint) {
                auto* want = static_cast<b2MouseJoint*>(j);
                auto* bare = static_cast<b2MouseJoint*>(found->second);
                if (!(bare->GetTarget() == want->GetTarget())) bare->SetTarget(want->GetTarget());
            }
        }
        return true;
    }

    // A body of the game: its address, which Box2D may give again to a later body, with its
    // user data and its first fixture's, so that a ball made where one has gone counts as new.
    using Key = std::tuple<const b2Body*, uintptr_t, uintptr_t>;
    // (Box2D 2.4.1 reads user data only through a body or fixture it may change.)
    static Key keyOf(const b2Body* constBody) {
        auto* b = const_cast<b2Body*>(constBody);
        b2Fixture* f = b->GetFixtureList();
        return {b, b->GetUserData().pointer, f ? f->GetUserData().pointer : 0};
    }

    b2Body* copyOf(const b2Body* b) {
        b2BodyDef def;
        def.type = b->GetType();
        def.position = b->GetPosition();
        def.angle = b->GetAngle();
        def.linearVelocity = b->GetLinearVelocity();
        def.angularVelocity = b->GetAngularVelocity();
        def.linearDamping = b->GetLinearDamping();
        def.angularDamping = b->GetAngularDamping();
        def.allowSleep = b->IsSleepingAllowed();
        def.awake = b->IsAwake();
        def.fixedRotation = b->IsFixedRotation();
        def.bullet = b->IsBullet();
        def.enabled = b->IsEnabled();
        def.gravityScale = b->GetGravityScale();
        // Fixtures are listed newest first: made in the game's order, they list the same.
        std::vector<b2FixtureDef> fixtures;
        for (const b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
            b2FixtureDef fd;
            fd.shape = f->GetShape();
            fd.friction = f->GetFriction();
            fd.restitution = f->GetRestitution();
            fd.restitutionThreshold = f->GetRestitutionThreshold();
            fd.density = f->GetDensity();
            fd.isSensor = f->IsSensor();
            fd.filter = f->GetFilterData();
            fixtures.push_back(fd);
        }
        const bool dynamic = b->GetType() == b2_dynamicBody;
        b2MassData mass{};
        if (dynamic) b->GetMassData(&mass);
        const b2Vec2 push = pushOf_ ? pushOf_(b) : b2Vec2_zero;
        return timed([&] {
            b2Body* copy = world_.CreateBody(&def);
            for (auto f = fixtures.rbegin(); f != fixtures.rend(); ++f) copy->CreateFixture(&*f);
            if (dynamic) copy->SetMassData(&mass);
            if (push.x != 0 || push.y != 0) copy->ApplyForceToCenter(push, true);
            return copy;
        });
    }

    b2Body* bareOf(const b2Body* b) const {
        auto found = bodies_.find(keyOf(b));
        return found == bodies_.end() ? nullptr : found->second;
    }

    b2Joint* copyOf(b2Joint* j) {
        b2Body* a = bareOf(j->GetBodyA());
        b2Body* b = bareOf(j->GetBodyB());
        if (!a || !b) return nullptr;
        switch (j->GetType()) {
            case e_revoluteJoint: {
                auto* r = static_cast<b2RevoluteJoint*>(j);
                b2RevoluteJointDef def;
                def.bodyA = a;
                def.bodyB = b;
                def.collideConnected = r->GetCollideConnected();
                def.localAnchorA = r->GetLocalAnchorA();
                def.localAnchorB = r->GetLocalAnchorB();
                def.referenceAngle = r->GetReferenceAngle();
                def.enableLimit = r->IsLimitEnabled();
                def.lowerAngle = r->GetLowerLimit();
                def.upperAngle = r->GetUpperLimit();
                def.enableMotor = r->IsMotorEnabled();
                def.motorSpeed = r->GetMotorSpeed();
                def.maxMotorTorque = r->GetMaxMotorTorque();
                return timed([&] { return world_.CreateJoint(&def); });
            }
            case e_mouseJoint: {
                auto* m = static_cast<b2MouseJoint*>(j);
                b2MouseJointDef def;
                def.bodyA = a;
                def.bodyB = b;
                def.collideConnected = m->GetCollideConnected();
                // Made at the game's grabbed point, so that the same point of the body is held.
                def.target = m->GetAnchorB();
                def.maxForce = m->GetMaxForce();
                def.stiffness = m->GetStiffness();
                def.damping = m->GetDamping();
                const b2Vec2 target = m->GetTarget();
                return timed([&] {
                    b2Joint* copy = world_.CreateJoint(&def);
                    static_cast<b2MouseJoint*>(copy)->SetTarget(target);
                    return copy;
                });
            }
            default:
                std::fprintf(stderr, "bare world: a joint of kind %d is not copied\n",
                             int(j->GetType()));
                return nullptr;
        }
    }

    b2World world_;
    std::function<b2Vec2(const b2Body*)> pushOf_;
    std::map<Key, b2Body*> bodies_;
    std::map<const b2Joint*, b2Joint*> joints_;
    Clock::duration calls_{};
};

}  // namespace bench
