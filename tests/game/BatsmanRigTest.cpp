// The batsman's rig in the headless game: built at the world origin, drawn by the physics
// steps that run under the main menu onto his stance base, his pictures following his bodies,
// and visible in a real screenshot.
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "BatsmanRig.h"
#include "CollisionBits.h"
#include "LiveGame.h"
#include "NodeTags.h"
#include "engine/Backend.h"
#include "engine/SpriteFrameCache.h"

using namespace gametest;

namespace {

constexpr float kDegrees = 57.29578f;

using rig::jointBetween;

engine::Sprite* spriteOf(b2Body* body) {
    return reinterpret_cast<engine::Sprite*>(body->GetUserData().pointer);
}

class BatsmanRig : public LiveGame {
  protected:
    void SetUp() override {
        LiveGame::SetUp();
        if (HasFatalFailure()) return;
        for (const char* frame : {"body_normal_0_M.png", "leg_l1_0_M.png", "bat_M.png"}) {
            ASSERT_TRUE(engine::SpriteFrameCache::getInstance().hasFrame(frame))
                << frame << " is missing from the generated sprite sheets";
        }
    }

    // Runs frames until the world has made `steps` physics steps since the layer was built.
    void physicsUntil(unsigned long steps) {
        while (layer->physicsSteps < steps) session->runFrames(1);
    }

    // The joint the rig built for a row of the table, found by the bodies it joins.
    b2RevoluteJoint* between(const rig::Joint& joint) const {
        return jointBetween(layer->rigBody(joint.a), layer->rigBody(joint.b));
    }

    std::vector<b2Body*> segments() const {
        return {layer->playerBody,      layer->rightThighBody, layer->rightShinBody,
                layer->leftThighBody,   layer->leftShinBody,   layer->leftUpperArmBody,
                layer->leftForearmBody, layer->batBody,        layer->rightUpperArmBody,
                layer->rightForearmBody};
    }
};

TEST_F(BatsmanRig, IsBuiltAsTheJointTableSays) {
    for (int i = 0; i < rig::JOINT_COUNT; ++i) {
        const rig::Joint& joint = rig::JOINTS[i];
        SCOPED_TRACE(joint.key);
        b2RevoluteJoint* j = between(joint);
        ASSERT_NE(j, nullptr);
        const JointData& data = layer->jointData[size_t(i)];
        EXPECT_EQ(j->GetLocalAnchorA(), data.anchorA);
        EXPECT_EQ(j->GetLocalAnchorB(), data.anchorB);
        EXPECT_TRUE(j->IsLimitEnabled());
        EXPECT_FALSE(j->IsMotorEnabled());
        EXPECT_FLOAT_EQ(j->GetLowerLimit(), data.lowerAngle * 0.01745329f);
        EXPECT_FLOAT_EQ(j->GetUpperLimit(), data.upperAngle * 0.01745329f);
        EXPECT_EQ(j->GetReferenceAngle(), joint.referenceAngle);
        EXPECT_FALSE(j->GetCollideConnected());
    }
    EXPECT_NEAR(layer->batBody->GetLocalCenter().y, -0.625f, 1e-6);
    EXPECT_EQ(layer->dragBody, layer->batBody);
    EXPECT_EQ(layer->natureBody, layer->playerBody);
}

struct NamedSegment {
    b2Body* GameLayer::*body;
    const char* frame;
    int z, tag;
    float divisor, density;
    uint16_t category, mask;
};

const NamedSegment kSegments[] = {
    {&GameLayer::playerBody, "body_normal_0_M.png", 9, 1301, 4, 3.0f, 1, 0xFFFF},
    {&GameLayer::rightThighBody, "leg_l1_0_M.png", 8, 1302, 2, 6.0f, 1, 0xFFFF},
    {&GameLayer::rightShinBody, "leg_l2_0_M.png", 7, 1303, 2, 9.0f, 1, 0xFFFF},
    {&GameLayer::leftThighBody, "leg_r1_0_M.png", 8, 1304, 2, 6.0f, 1, 0xFFFF},
    {&GameLayer::leftShinBody, "leg_r2_0_M.png", 9, 1305, 2, 9.0f, 1, 0xFFFF},
    {&GameLayer::leftUpperArmBody, "hand_r1_0_M.png", 12, 1306, 3, 1.0f, 1, 0xFFFF},
    {&GameLayer::leftForearmBody, "hand_r2_0_M.png", 13, 1307, 3, 1.0f, 1, 0xFFFF},
    {&GameLayer::batBody, "bat_M.png", 9, 1310, 2, 0.9f, 2, 4},
    {&GameLayer::rightUpperArmBody, "hand_l1_0_M.png", 4, 1308, 3, 1.0f, 1, 0xFFFF},
    {&GameLayer::rightForearmBody, "hand_l2_0_M.png", 10, 1309, 3, 1.0f, 1, 0xFFFF},
};

// Each segment: its picture on the play container with an overlay copy centred on it, and a
// dynamic body with one box (the picture's size over the divisor) in group -1, so that no two
// parts of him collide; the bat alone carries tag 1 and meets only balls.
TEST_F(BatsmanRig, SegmentsAreBuiltAsTheirTableSays) {
    engine::SpriteFrameCache& frames = engine::SpriteFrameCache::getInstance();
    for (const NamedSegment& ns : kSegments) {
        SCOPED_TRACE(ns.frame);
        b2Body* body = layer->*ns.body;
        engine::Sprite* sprite = spriteOf(body);
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->getSpriteFrame(), frames.getSpriteFrameByName(ns.frame));
        EXPECT_EQ(sprite->getParent(), layer->playLayer);
        EXPECT_EQ(layer->playLayer->getChildByTag(ns.tag), sprite);
        EXPECT_EQ(sprite->getLocalZOrder(), ns.z);
        const engine::Size size = sprite->getContentSize();
        auto* overlay = dynamic_cast<engine::Sprite*>(sprite->getChildByTag(ns.tag));
        ASSERT_NE(overlay, nullptr);
        EXPECT_EQ(overlay->getSpriteFrame(), sprite->getSpriteFrame());
        EXPECT_EQ(overlay->getLocalZOrder(), ns.z);
        EXPECT_EQ(overlay->getPosition(), engine::Vec2(size.width / 2, size.height / 2));

        EXPECT_EQ(body->GetType(), b2_dynamicBody);
        b2Fixture* f = body->GetFixtureList();
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->GetNext(), nullptr);
        ASSERT_EQ(f->GetType(), b2Shape::e_polygon);
        const auto* box = static_cast<const b2PolygonShape*>(f->GetShape());
        ASSERT_EQ(box->m_count, 4);
        EXPECT_EQ(box->m_centroid, b2Vec2(0, 0));
        EXPECT_FLOAT_EQ(std::fabs(box->m_vertices[0].x), size.width / ns.divisor / PTM_RATIO);
        EXPECT_FLOAT_EQ(std::fabs(box->m_vertices[0].y), size.height / ns.divisor / PTM_RATIO);
        EXPECT_EQ(f->GetDensity(), ns.density);
        EXPECT_GT(body->GetMass(), 0);
        EXPECT_FLOAT_EQ(f->GetFriction(), 0.2f);
        EXPECT_EQ(f->GetRestitution(), 0);
        EXPECT_FALSE(f->IsSensor());
        EXPECT_EQ(f->GetFilterData().categoryBits, ns.category);
        EXPECT_EQ(f->GetFilterData().maskBits, ns.mask);
        EXPECT_EQ(f->GetFilterData().groupIndex, BATSMAN_GROUP);
        EXPECT_EQ(f->GetUserData().pointer, body == layer->batBody ? 1u : 0u);
    }
}

// The two side-step buttons sit 300 and 200 points in from the right edge, the left one
// mirrored, in a menu of their own that waits hidden for the play.
TEST_F(BatsmanRig, SideStepButtonsWaitHiddenInTheirMenu) {
    engine::Node* menu = layer->playLayer->getChildByTag(SIDE_STEP_MENU_TAG);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getLocalZOrder(), 21);
    EXPECT_EQ(menu->getPosition(), engine::Vec2(0, 0));
    EXPECT_FALSE(menu->isVisible());
    ASSERT_EQ(menu->getChildrenCount(), 2u);
    EXPECT_EQ(menu->getChildren()[0], layer->slideLeft);
    EXPECT_EQ(menu->getChildren()[1], layer->slideRight);

    const float width = GameManager::GetGM()->visibleSize.width;
    engine::SpriteFrameCache& frames = engine::SpriteFrameCache::getInstance();
    struct Button {
        engine::MenuItemImage* item;
        float x, scale;
    };
    for (const Button& b :
         {Button{layer->slideLeft, width - 300, -1}, Button{layer->slideRight, width - 200, 1}}) {
        SCOPED_TRACE(b.x);
        EXPECT_EQ(b.item->getPosition(), engine::Vec2(b.x, 50));
        EXPECT_EQ(b.item->getScaleX(), b.scale);
        EXPECT_EQ(b.item->getScaleY(), b.scale);
        EXPECT_EQ(b.item->getNormalImage()->getSpriteFrame(),
                  frames.getSpriteFrameByName("btn_unselect.png"));
        EXPECT_EQ(b.item->getSelectedImage()->getSpriteFrame(),
                  frames.getSpriteFrameByName("btn_select.png"));
    }
}

// Built in a heap at the world origin, he is pulled together by the steps under the main
// menu (Box2D corrects joint errors a little each step): his feet reach the stance base
// within the first second, every other joint outside his arms closes within a few seconds,
// and the legs then hold their limits to within Box2D's angular slop.
// The arms cannot do both: no pose closes the loop of shoulders, elbows and wrists inside
// all six of their limits (with every limit held, the bat as the left hand holds it and as
// the right hand holds it differ by more than 40 degrees). Box2D settles that loop on a
// compromise that bends its joints well past their limits (the right elbow most, by nearly
// 60 degrees) and leaves them up to two points apart; only the gaps are held here.
TEST_F(BatsmanRig, AssemblesOnHisStanceBaseUnderTheMainMenu) {
    auto gap = [&](const rig::Joint& joint) {
        b2RevoluteJoint* j = between(joint);
        return (j->GetAnchorA() - j->GetAnchorB()).Length() * PTM_RATIO;
    };
    physicsUntil(60);
    const b2Vec2 leftFoot = jointBetween(layer->leftShinBody, layer->trolleyBody)->GetAnchorB();
    const b2Vec2 rightFoot = jointBetween(layer->rightShinBody, layer->trolleyBody)->GetAnchorB();
    EXPECT_EQ(PTM_RATIO * leftFoot, b2Vec2(125, 52)) << "the plank's left end";
    EXPECT_EQ(PTM_RATIO * rightFoot, b2Vec2(205, 52));
    EXPECT_LT(gap(*rig::jointByKey("rfoot")), 0.5f) << "right foot";
    EXPECT_LT(gap(*rig::jointByKey("lfoot")), 0.5f) << "left foot";

    struct Check {
        unsigned long steps;
        float legs, armLoop;  // largest gaps, points
    };
    for (const Check& c : {Check{150, 1.0f, 2.5f}, Check{600, 0.1f, 2.5f}}) {
        physicsUntil(c.steps);
        for (const rig::Joint& joint : rig::JOINTS) {
            SCOPED_TRACE(std::string(joint.key) + " after " + std::to_string(c.steps) + " steps");
            EXPECT_LT(gap(joint), rig::inArmLoop(joint) ? c.armLoop : c.legs);
        }
    }
    // A degree of margin on the slop: the torso's weight keeps the hips and knees pressed on
    // their limits.
    const float legSlop = b2_angularSlop * kDegrees + 1;
    for (const rig::Joint& joint : rig::JOINTS) {
        if (rig::inArmLoop(joint)) continue;
        SCOPED_TRACE(joint.key);
        b2RevoluteJoint* j = between(joint);
        EXPECT_GE(j->GetJointAngle() * kDegrees, j->GetLowerLimit() * kDegrees - legSlop);
        EXPECT_LE(j->GetJointAngle() * kDegrees, j->GetUpperLimit() * kDegrees + legSlop);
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
    const std::string withHim = game->dataDir() + "/with.png";
    const std::string without = game->dataDir() + "/without.png";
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
