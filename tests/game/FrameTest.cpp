// The game layer's fixed-step physics update on the live layer: how frame time turns into
// whole steps, the cap of five, sprites following their bodies, and the bat-hit test that
// every step makes for the live balls.
#include <vector>

#include "LiveGame.h"
#include "MyBall.h"
#include "engine/Audio.h"

using namespace gametest;

namespace {

class FrameTest : public LiveGame {
  protected:
    void TearDown() override {
        for (MyBall* ball : ownBalls) {
            layer->balls.erase(ball);
            if (ball->body) layer->world->DestroyBody(ball->body);
            ball->release();
        }
        game.reset();
    }

    // A dynamic body of the test's own, far from everything, with a sprite as user data.
    b2Body* freeBody(engine::Sprite** sprite, b2Vec2 velocity, float angularVelocity = 0) {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position.Set(20, 60);
        def.linearVelocity = velocity;
        def.angularVelocity = angularVelocity;
        b2Body* body = layer->world->CreateBody(&def);
        b2CircleShape circle;
        circle.m_radius = 0.25f;
        b2FixtureDef fixture;
        fixture.shape = &circle;
        fixture.density = 1;
        fixture.filter.maskBits = 0;
        body->CreateFixture(&fixture);
        if (sprite) {
            *sprite = engine::Sprite::createWithSpriteFrameName("shadow.png");
            layer->playLayer->addChild(*sprite);
            body->GetUserData().pointer = reinterpret_cast<uintptr_t>(*sprite);
        }
        return body;
    }

    std::vector<MyBall*> ownBalls;
};

TEST_F(FrameTest, FrameTimeBecomesWholeStepsAtMostFiveAFrame) {
    struct Case {
        const char* name;
        std::vector<float> dts;
        std::vector<int> steps;  // steps run by each update
        double accumulatorAfter;
    };
    const float step = GameLayer::FIXED_TIMESTEP;
    const Case cases[] = {
        {"shorter than a step: nothing", {0.01f}, {0}, 0.01f},
        {"two frames of 0.01 s", {0.01f, 0.01f}, {0, 1}, 2.0 * double(0.01f) - step},
        // 0.2 s is just under twelve steps: eleven leave the accumulator, five of them run.
        {"0.2 s: eleven taken, five run", {0.2f}, {5}, double(0.2f) - float(11 * step)},
        {"exactly one step", {step}, {1}, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        layer->accumulator = 0;
        for (size_t i = 0; i < c.dts.size(); ++i) {
            const unsigned long before = layer->physicsSteps;
            layer->SetSpriteAsPerBodyPosition(c.dts[i]);
            EXPECT_EQ(long(layer->physicsSteps - before), c.steps[i]) << "update " << i;
            EXPECT_LT(layer->accumulator, double(step) + 1.1920929e-7);
        }
        EXPECT_NEAR(layer->accumulator, c.accumulatorAfter, 1e-9);
    }
    // The 0.2 s remainder is just under one step and becomes a step with the next frame.
    layer->accumulator = 0;
    layer->SetSpriteAsPerBodyPosition(0.2f);
    EXPECT_GT(layer->accumulator, 0.0166666);
    EXPECT_LT(layer->accumulator, double(step));
    const unsigned long before = layer->physicsSteps;
    layer->SetSpriteAsPerBodyPosition(0.001f);
    EXPECT_EQ(layer->physicsSteps - before, 1u);
}

TEST_F(FrameTest, SpritesFollowTheirBodiesAfterEveryWholeStep) {
    engine::Sprite* sprite = nullptr;
    b2Body* body = freeBody(&sprite, b2Vec2(3, 0), 2.0f);
    layer->accumulator = 0;

    // No whole step: the sprite stays where it was.
    const engine::Vec2 placed = sprite->getPosition();
    layer->SetSpriteAsPerBodyPosition(0.005f);
    EXPECT_EQ(sprite->getPosition(), placed);

    layer->SetSpriteAsPerBodyPosition(0.02f);
    const b2Vec2 p = body->GetPosition();
    EXPECT_FLOAT_EQ(sprite->getPositionX(), p.x * 32);
    EXPECT_FLOAT_EQ(sprite->getPositionY(), p.y * 32);
    EXPECT_FLOAT_EQ(sprite->getRotation(), -(body->GetAngle() * 57.29578f));
    EXPECT_LT(sprite->getRotation(), 0) << "counter-clockwise bodies turn the sprite left";
    layer->world->DestroyBody(body);
}

// Forces act through every step of the frame they were applied in and are cleared at its
// end, also by a frame too short for a step.
TEST_F(FrameTest, ForcesLastTheWholeFrameAndAreClearedAtItsEnd) {
    const float step = GameLayer::FIXED_TIMESTEP;
    struct Case {
        const char* name;
        std::vector<float> dts;
        int pushedSteps;
    };
    const Case cases[] = {
        {"one frame of two steps", {2 * step}, 2},
        {"a frame without a step clears it", {0.005f, step}, 0},
        {"the next frame does not push again", {step, step}, 1},
    };
    const b2Vec2 force(6, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        b2Body* body = freeBody(nullptr, b2Vec2(0, 0));
        body->SetGravityScale(0);
        body->ApplyForceToCenter(force, true);
        layer->accumulator = 0;
        for (float dt : c.dts) layer->SetSpriteAsPerBodyPosition(dt);
        EXPECT_NEAR(body->GetLinearVelocity().x, c.pushedSteps * step * force.x / body->GetMass(),
                    1e-5);
        layer->world->DestroyBody(body);
    }
}

TEST_F(FrameTest, TheGameTicksThePhysicsOnceAFrame) {
    const unsigned long before = layer->physicsSteps;
    session->runFrames(10);
    EXPECT_EQ(layer->physicsSteps - before, 10u);
    EXPECT_LT(layer->accumulator, 1e-6);
}

// The bat-hit sound: pitch and gain both 1 + speed / 30, at most 3, once per ball; balls whose
// hit is handled or that are finished are not tested.
TEST_F(FrameTest, StruckBallsSoundTheBatOnceWithPitchFromTheirSpeed) {
    struct Case {
        const char* name;
        float speed;
        int state;
        int sounds;
        float pitch;
    };
    const Case cases[] = {
        {"speed 15", 15, MyBall::STATE_IN_PLAY, 1, 1.5f},
        {"speed 90: capped at 3", 90, MyBall::STATE_IN_PLAY, 1, 3.0f},
        {"already handled", 15, MyBall::STATE_HIT_HANDLED, 0, 0},
        {"finished", 15, MyBall::STATE_FINISHED, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MyBall* ball = MyBall::create();
        ball->retain();
        ownBalls.push_back(ball);
        ball->body = freeBody(nullptr, b2Vec2(c.speed, 0));
        ball->struck = true;
        ball->state = c.state;
        layer->balls.push_back(ball);
        engine::AudioEngine::getInstance().takePlayedEffects();
        layer->accumulator = 0;
        layer->SetSpriteAsPerBodyPosition(GameLayer::FIXED_TIMESTEP);
        layer->SetSpriteAsPerBodyPosition(GameLayer::FIXED_TIMESTEP);
        const auto played = engine::AudioEngine::getInstance().takePlayedEffects();
        ASSERT_EQ(int(played.size()), c.sounds);
        if (c.sounds) {
            EXPECT_EQ(played[0].file, "hitand4.mp3");
            // One step of gravity changes the speed by a hair.
            EXPECT_NEAR(played[0].pitch, c.pitch, 1e-3);
            EXPECT_NEAR(played[0].gain, c.pitch, 1e-3);
            EXPECT_EQ(ball->state, MyBall::STATE_HIT_HANDLED);
        }
        ball->state = MyBall::STATE_FINISHED;
    }
}

}  // namespace
