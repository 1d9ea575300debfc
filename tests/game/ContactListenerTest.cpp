// The contact listener in a small real world: bodies with the game's fixture tags and
// filters, stepped by Box2D, the listener reacting when contacts end.
#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include <memory>
#include <string>
#include <vector>

#include "CollisionBits.h"
#include "GameManager.h"
#include "MyBall.h"
#include "MyContactListener.h"
#include "engine/Audio.h"

namespace {

constexpr float STEP = 1.0f / 60.0f;

b2Filter filter(uint16_t category, uint16_t mask, int16_t group = 0) {
    b2Filter f;
    f.categoryBits = category;
    f.maskBits = mask;
    f.groupIndex = group;
    return f;
}

// The game's filters: a ball once its mask has opened, the bat, the roof and the ground.
const b2Filter kBall = filter(BALL_CATEGORY, BALL_MASK_OPEN);
const b2Filter kBat = filter(BAT_CATEGORY, BAT_MASK, BATSMAN_GROUP);
const b2Filter kRoof = filter(ROOF_CATEGORY, ROOF_MASK);
const b2Filter kGround = filter(GROUND_CATEGORY, GROUND_MASK, BATSMAN_GROUP);

class ContactWorld : public ::testing::Test {
  protected:
    void SetUp() override {
        GameManager::GetGM()->soundOn = true;
        engine::AudioEngine::getInstance().takePlayedEffects();
        world.SetContactListener(&listener);
    }

    MyBall* newBall(b2Vec2 at) {
        MyBall* ball = new MyBall();
        balls.push_back(ball);
        ball->release();  // the list holds it
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.bullet = true;
        def.position = at;
        ball->body = world.CreateBody(&def);
        b2CircleShape circle;
        circle.m_radius = 0.25f;
        b2FixtureDef fixture;
        fixture.shape = &circle;
        fixture.density = 0.3f;
        fixture.restitution = 0.0f;
        fixture.filter = kBall;
        fixture.userData.pointer = reinterpret_cast<uintptr_t>(ball);
        ball->body->CreateFixture(&fixture);
        return ball;
    }

    // A box with a fixture tag (0: none) and a filter.
    b2Body* box(b2BodyType type, b2Vec2 at, b2Vec2 half, uintptr_t tag, b2Filter filter) {
        b2BodyDef def;
        def.type = type;
        def.position = at;
        b2Body* body = world.CreateBody(&def);
        b2PolygonShape shape;
        shape.SetAsBox(half.x, half.y);
        b2FixtureDef fixture;
        fixture.shape = &shape;
        fixture.density = 1.0f;
        fixture.filter = filter;
        fixture.userData.pointer = tag;
        body->CreateFixture(&fixture);
        return body;
    }

    void steps(int n) {
        for (int i = 0; i < n; ++i) world.Step(STEP, 8, 3);
    }

    static bool touching(b2Body* a, b2Body* b) {
        for (b2ContactEdge* e = a->GetContactList(); e; e = e->next)
            if (e->other == b && e->contact->IsTouching()) return true;
        return false;
    }

    static std::vector<std::string> sounds() {
        std::vector<std::string> files;
        for (auto& e : engine::AudioEngine::getInstance().takePlayedEffects())
            files.push_back(e.file);
        return files;
    }

    // Lifts a body clear of whatever it rests on (waking it: a sleeping body's contacts are
    // not updated).
    static void lift(b2Body* body, float metres) {
        body->SetTransform(body->GetPosition() + b2Vec2(0, metres), body->GetAngle());
        body->SetLinearVelocity(b2Vec2(0, 0));
        body->SetAwake(true);
    }

    b2World world{b2Vec2(0.0f, -10.0f)};
    BallList balls;
    MyContactListener listener{&balls};
};

TEST_F(ContactWorld, BallIsStruckWhenItLeavesTheBatNotWhileItRestsOnIt) {
    b2Body* bat =
        box(b2_staticBody, b2Vec2(0, 0), b2Vec2(1, 0.2f), MyContactListener::TAG_BAT, kBat);
    MyBall* ball = newBall(b2Vec2(0, 0.5f));
    steps(60);
    ASSERT_TRUE(touching(ball->body, bat));
    EXPECT_FALSE(ball->struck) << "a ball resting against the bat is not yet struck";

    lift(ball->body, 3);
    steps(1);
    EXPECT_TRUE(ball->struck);
    EXPECT_FALSE(ball->touchedBall);
    EXPECT_TRUE(sounds().empty());

    // A struck ball that comes back to the bat and leaves again stays simply struck.
    ball->body->SetTransform(b2Vec2(0, 0.5f), 0);
    ball->body->SetAwake(true);
    steps(30);
    ASSERT_TRUE(touching(ball->body, bat));
    lift(ball->body, 3);
    steps(1);
    EXPECT_TRUE(ball->struck);
}

TEST_F(ContactWorld, TwoBallsThatPartHaveBothTouchedABall) {
    world.SetGravity(b2Vec2(0, 0));
    MyBall* a = newBall(b2Vec2(0, 0));
    MyBall* b = newBall(b2Vec2(0.45f, 0));
    MyBall* bystander = newBall(b2Vec2(10, 0));
    steps(1);
    ASSERT_TRUE(touching(a->body, b->body));
    EXPECT_FALSE(a->touchedBall) << "touching is not enough; they must part";

    b->body->SetTransform(b2Vec2(3, 0), 0);
    steps(1);
    EXPECT_TRUE(a->touchedBall);
    EXPECT_TRUE(b->touchedBall);
    EXPECT_FALSE(a->struck);
    EXPECT_FALSE(b->struck);
    EXPECT_FALSE(bystander->touchedBall);
}

TEST_F(ContactWorld, RoofSoundsWheneverAnyBallLeavesIt) {
    box(b2_staticBody, b2Vec2(0, 2), b2Vec2(5, 1), MyContactListener::TAG_ROOF, kRoof);
    world.SetGravity(b2Vec2(0, 10));  // balls rest against the roof's lower face
    MyBall* plain = newBall(b2Vec2(-2, 0.7f));
    MyBall* struck = newBall(b2Vec2(2, 0.7f));
    struck->struck = true;
    steps(30);
    EXPECT_TRUE(sounds().empty()) << "the roof sounds when a ball leaves it, not when it arrives";

    lift(plain->body, -3);
    steps(1);
    EXPECT_EQ(sounds(), std::vector<std::string>{"hingehit.mp3"});
    lift(struck->body, -3);
    steps(1);
    EXPECT_EQ(sounds(), std::vector<std::string>{"hingehit.mp3"});
    EXPECT_FALSE(plain->struck);
    EXPECT_FALSE(plain->touchedBall);
}

TEST_F(ContactWorld, GroundLimbsAndSceneryPairsAreIgnored) {
    b2Body* ground =
        box(b2_staticBody, b2Vec2(0, 0), b2Vec2(5, 0.2f), MyContactListener::TAG_GROUND, kGround);
    // A fixture without user data that does meet balls (as the tutorial's demo ball does).
    b2Body* untagged = box(b2_dynamicBody, b2Vec2(3, 0.5f), b2Vec2(0.2f, 0.2f), 0, kBall);
    // Scenery pair: a tagged bat resting on a tagged ground (default filters, so they meet).
    b2Body* floor = box(b2_staticBody, b2Vec2(20, 0), b2Vec2(5, 0.2f),
                        MyContactListener::TAG_GROUND, b2Filter());
    b2Body* bat = box(b2_dynamicBody, b2Vec2(20, 0.5f), b2Vec2(0.5f, 0.2f),
                      MyContactListener::TAG_BAT, b2Filter());
    MyBall* onGround = newBall(b2Vec2(-2, 0.5f));
    MyBall* byUntagged = newBall(b2Vec2(3, 0.95f));  // rests on the untagged box
    steps(60);
    ASSERT_TRUE(touching(onGround->body, ground));
    ASSERT_TRUE(touching(byUntagged->body, untagged));
    ASSERT_TRUE(touching(bat, floor));

    lift(onGround->body, 3);
    lift(byUntagged->body, 3);
    lift(bat, 3);
    steps(1);
    for (MyBall* ball : {onGround, byUntagged}) {
        EXPECT_FALSE(ball->struck);
        EXPECT_FALSE(ball->touchedBall);
    }
    EXPECT_TRUE(sounds().empty());
}

TEST_F(ContactWorld, DestroyingABodyEndsItsContactsButOnlyLiveBallsAreMarked) {
    b2Body* bat =
        box(b2_staticBody, b2Vec2(0, 0), b2Vec2(3, 0.2f), MyContactListener::TAG_BAT, kBat);
    MyBall* live = newBall(b2Vec2(-1, 0.5f));
    MyBall* leaving = newBall(b2Vec2(1, 0.5f));
    steps(30);
    ASSERT_TRUE(touching(live->body, bat));
    ASSERT_TRUE(touching(leaving->body, bat));

    // The live ball's body goes while it rests on the bat: Box2D ends the contact inside
    // DestroyBody, and the ball (still in the list) counts as having left the bat.
    world.DestroyBody(live->body);
    live->body = nullptr;
    EXPECT_TRUE(live->struck);

    // A ball already taken out of the list is not touched when its body goes.
    leaving->retain();
    balls.erase(leaving);
    world.DestroyBody(leaving->body);
    leaving->body = nullptr;
    EXPECT_FALSE(leaving->struck);
    leaving->release();
}

}  // namespace
