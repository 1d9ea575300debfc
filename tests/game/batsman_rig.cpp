// The batsman's rig in the headless game: built at the world origin, drawn by the physics
// steps that run under the main menu onto his stance base, his pictures following his bodies,
// and visible in a real screenshot.
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "GameTestSupport.h"
#include "engine/Backend.h"
#include "engine/SpriteFrameCache.h"

using namespace gametest;

namespace {

constexpr float kDegrees = 57.29578f;

struct NamedJoint {
    const char* name;
    int record;
    b2Body* GameLayer::*a;
    b2Body* GameLayer::*b;
};

// The twelve joints by the bodies they join, with the record that gives their anchors.
const NamedJoint kJoints[] = {
    {"right hip", 0, &GameLayer::playerBody, &GameLayer::rightThighBody},
    {"right knee", 1, &GameLayer::rightThighBody, &GameLayer::rightShinBody},
    {"right foot", 2, &GameLayer::rightShinBody, &GameLayer::trolleyBody},
    {"left hip", 3, &GameLayer::playerBody, &GameLayer::leftThighBody},
    {"left knee", 4, &GameLayer::leftThighBody, &GameLayer::leftShinBody},
    {"left foot", 5, &GameLayer::leftShinBody, &GameLayer::trolleyBody},
    {"left shoulder", 6, &GameLayer::playerBody, &GameLayer::leftUpperArmBody},
    {"left elbow", 7, &GameLayer::leftUpperArmBody, &GameLayer::leftForearmBody},
    {"left wrist", 8, &GameLayer::leftForearmBody, &GameLayer::batBody},
    {"right shoulder", 9, &GameLayer::playerBody, &GameLayer::rightUpperArmBody},
    {"right elbow", 10, &GameLayer::rightUpperArmBody, &GameLayer::rightForearmBody},
    {"right wrist", 11, &GameLayer::rightForearmBody, &GameLayer::batBody},
};

b2RevoluteJoint* jointBetween(b2Body* a, b2Body* b) {
    for (b2JointEdge* e = a->GetJointList(); e; e = e->next) {
        b2Joint* j = e->joint;
        if (j->GetType() == e_revoluteJoint && j->GetBodyA() == a && j->GetBodyB() == b)
            return static_cast<b2RevoluteJoint*>(j);
    }
    return nullptr;
}

engine::Sprite* spriteOf(b2Body* body) {
    return reinterpret_cast<engine::Sprite*>(body->GetUserData().pointer);
}

class BatsmanRig : public ::testing::Test {
  protected:
    void SetUp() override {
        useUtc();
        session = std::make_unique<desktop::Session>(options(dir.path()));
        layer = toGame(*session);
        ASSERT_NE(layer, nullptr);
        for (const char* frame : {"body_normal_0_M.png", "leg_l1_0_M.png", "bat_M.png"}) {
            ASSERT_TRUE(engine::SpriteFrameCache::getInstance().hasFrame(frame))
                << frame << " is missing from the generated sprite sheets";
        }
    }

    // Runs frames until the world has made `steps` physics steps since the layer was built.
    void physicsUntil(unsigned long steps) {
        while (layer->physicsSteps < steps) session->runFrames(1);
    }

    std::vector<b2Body*> segments() const {
        return {layer->playerBody,      layer->rightThighBody, layer->rightShinBody,
                layer->leftThighBody,   layer->leftShinBody,   layer->leftUpperArmBody,
                layer->leftForearmBody, layer->batBody,        layer->rightUpperArmBody,
                layer->rightForearmBody};
    }

    TempDir dir;
    std::unique_ptr<desktop::Session> session;
    GameLayer* layer = nullptr;
};

TEST_F(BatsmanRig, IsBuiltAsTheJointTableSays) {
    for (const NamedJoint& nj : kJoints) {
        SCOPED_TRACE(nj.name);
        b2RevoluteJoint* j = jointBetween(layer->*nj.a, layer->*nj.b);
        ASSERT_NE(j, nullptr);
        const JointData& data = layer->jointData[nj.record];
        EXPECT_EQ(j->GetLocalAnchorA(), data.anchorA);
        EXPECT_EQ(j->GetLocalAnchorB(), data.anchorB);
        EXPECT_TRUE(j->IsLimitEnabled());
        EXPECT_FALSE(j->IsMotorEnabled());
        EXPECT_FLOAT_EQ(j->GetLowerLimit(), data.lowerAngle * 0.01745329f);
        EXPECT_FLOAT_EQ(j->GetUpperLimit(), data.upperAngle * 0.01745329f);
        EXPECT_FALSE(j->GetCollideConnected());
    }
    // Every segment is a dynamic body with one box of real mass in group -1; the bat alone
    // carries tag 1 and meets only balls.
    for (b2Body* body : segments()) {
        EXPECT_EQ(body->GetType(), b2_dynamicBody);
        b2Fixture* f = body->GetFixtureList();
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->GetNext(), nullptr);
        EXPECT_GT(f->GetDensity(), 0);
        EXPECT_GT(body->GetMass(), 0);
        EXPECT_EQ(f->GetFilterData().groupIndex, -1);
        EXPECT_EQ(f->GetUserData().pointer, body == layer->batBody ? 1u : 0u);
        EXPECT_EQ(f->GetFilterData().categoryBits, body == layer->batBody ? 2 : 1);
        EXPECT_EQ(f->GetFilterData().maskBits, body == layer->batBody ? 4 : 0xFFFF);
    }
    EXPECT_NEAR(layer->batBody->GetLocalCenter().y, -0.625f, 1e-6);
    EXPECT_EQ(layer->dragBody, layer->batBody);
    EXPECT_EQ(layer->natureBody, layer->playerBody);
}

// Built in a heap at the world origin, he is pulled together by the steps under the main
// menu (Box2D corrects joint errors a little each step): his feet reach the stance base
// within the first second, every other joint outside his arms closes within a few seconds.
// His two hands cannot both hold the bat inside every arm joint's limits (the left wrist
// would have to bend some 70 degrees past its own), so Box2D settles the loop of shoulders,
// elbows and wrists on a compromise that leaves its joints up to two points apart.
TEST_F(BatsmanRig, AssemblesOnHisStanceBaseUnderTheMainMenu) {
    auto gap = [&](const NamedJoint& nj) {
        b2RevoluteJoint* j = jointBetween(layer->*nj.a, layer->*nj.b);
        return (j->GetAnchorA() - j->GetAnchorB()).Length() * PTM_RATIO;
    };
    physicsUntil(60);
    const b2Vec2 leftFoot = jointBetween(layer->leftShinBody, layer->trolleyBody)->GetAnchorB();
    const b2Vec2 rightFoot = jointBetween(layer->rightShinBody, layer->trolleyBody)->GetAnchorB();
    EXPECT_EQ(PTM_RATIO * leftFoot, b2Vec2(125, 52)) << "the plank's left end";
    EXPECT_EQ(PTM_RATIO * rightFoot, b2Vec2(205, 52));
    EXPECT_LT(gap(kJoints[2]), 0.5f) << "right foot";
    EXPECT_LT(gap(kJoints[5]), 0.5f) << "left foot";

    struct Check {
        unsigned long steps;
        float legs, armLoop;  // largest gaps, points
    };
    for (const Check& c : {Check{150, 1.0f, 2.5f}, Check{600, 0.1f, 2.5f}}) {
        physicsUntil(c.steps);
        for (const NamedJoint& nj : kJoints) {
            SCOPED_TRACE(std::string(nj.name) + " after " + std::to_string(c.steps) + " steps");
            EXPECT_LT(gap(nj), nj.record >= 6 ? c.armLoop : c.legs);
        }
    }
}

TEST_F(BatsmanRig, StandsUprightWithHisPicturesOnHisBodies) {
    physicsUntil(120);
    for (b2Body* body : segments()) {
        engine::Sprite* sprite = spriteOf(body);
        EXPECT_FALSE(sprite->isPlaceholder());
        EXPECT_FLOAT_EQ(sprite->getPositionX(), body->GetPosition().x * PTM_RATIO);
        EXPECT_FLOAT_EQ(sprite->getPositionY(), body->GetPosition().y * PTM_RATIO);
        EXPECT_FLOAT_EQ(sprite->getRotation(), -(body->GetAngle() * kDegrees));
    }
    // Torso over his feet, hips above knees above ankles, the bat below his hands.
    const b2Vec2 torso = layer->playerBody->GetPosition();
    EXPECT_LT(std::fabs(layer->playerBody->GetAngle() * kDegrees), 20);
    EXPECT_GT(torso.x * PTM_RATIO, 125);
    EXPECT_LT(torso.x * PTM_RATIO, 240);
    for (const char* side : {"right", "left"}) {
        SCOPED_TRACE(side);
        bool right = std::string(side) == "right";
        b2Body* thigh = right ? layer->rightThighBody : layer->leftThighBody;
        b2Body* shin = right ? layer->rightShinBody : layer->leftShinBody;
        const float hip = jointBetween(layer->playerBody, thigh)->GetAnchorA().y;
        const float knee = jointBetween(thigh, shin)->GetAnchorA().y;
        EXPECT_GT(hip, knee);
        EXPECT_GT(knee, 52 / PTM_RATIO);
    }
    EXPECT_LT(layer->batBody->GetPosition().y, layer->leftForearmBody->GetPosition().y);

    // His height: from the stance base to the top of the torso picture (his head).
    engine::Sprite* body = spriteOf(layer->playerBody);
    const float headTop = body->getBoundingBox().getMaxY();
    const float pictureHeight = body->getContentSize().height;
    EXPECT_GT(headTop, 52 + pictureHeight) << "the legs hold the torso up off the plank";
    EXPECT_LT(headTop, layer->visibleSize.height);
}

TEST_F(BatsmanRig, AScreenshotShowsHim) {
    physicsUntil(120);
    // The main menu hides him and covers the field; a play shows him with the menus away.
    for (engine::Layer* menu :
         {layer->topMenuLayer, layer->logoLayer, layer->bottomMenuLayer, layer->menuLabelsLayer})
        menu->setVisible(false);
    layer->ShowHidePlayer(true);
    ASSERT_NE(engine::backend().graphics, nullptr);
    const std::string withHim = dir.path() + "/with.png";
    const std::string without = dir.path() + "/without.png";
    std::string error;
    ASSERT_TRUE(session->saveScreenshot(withHim, error)) << error;
    layer->ShowHidePlayer(false);
    ASSERT_TRUE(session->saveScreenshot(without, error)) << error;

    engine::Image a, b;
    ASSERT_TRUE(engine::backend().graphics->loadImage(withHim, a));
    ASSERT_TRUE(engine::backend().graphics->loadImage(without, b));
    ASSERT_EQ(a.width, b.width);
    ASSERT_EQ(a.height, b.height);
    // Pixels that change inside the torso picture's box, in screen pixels (y down).
    const engine::Rect box = spriteOf(layer->playerBody)->getBoundingBox();
    const float sx = a.width / 1136.0f, sy = a.height / 640.0f;
    int changed = 0, total = 0;
    for (int y = int((640 - box.getMaxY()) * sy); y < int((640 - box.getMinY()) * sy); ++y) {
        for (int x = int(box.getMinX() * sx); x < int(box.getMaxX() * sx); ++x) {
            if (x < 0 || y < 0 || x >= a.width || y >= a.height) continue;
            ++total;
            const uint8_t* p = a.pixel(x, y);
            const uint8_t* q = b.pixel(x, y);
            if (std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 30)
                ++changed;
        }
    }
    ASSERT_GT(total, 0);
    EXPECT_GT(changed, total / 5) << changed << " of " << total << " pixels show him";
}

}  // namespace
