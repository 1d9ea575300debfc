// The fixed scenery of the play field, built once while the layer initialises: sky band,
// background, ground line, the stance base plank, three stumps and the invisible roof.
// Scenery fixtures carry small integer tags (3 ground, 4 roof) that the contact listener
// reads; with their filters the ground and the roof meet only balls.
#include "CollisionBits.h"
#include "GameLayer.h"
#include "GameManager.h"
#include "MyContactListener.h"

namespace {

// Stance base: a thin plank whose left end lies at x = 0 and whose top is just above the
// ground line; the batsman's feet are hinged to it.
constexpr float TROLLEY_X = 3.90625f;
constexpr float TROLLEY_Y = 1.625f;
constexpr float TROLLEY_HALF_WIDTH = 3.90625f;
constexpr float TROLLEY_HALF_HEIGHT = 0.0625f;

// The ground line, 50 points up; it starts well left of the screen so that balls that pass
// the batsman still roll, and ends at the right edge so that balls leaving there fall.
constexpr float GROUND_Y = 1.5625f;
constexpr float GROUND_LEFT_X = -6.0f;

}  // namespace

void GameLayer::setupGround() {
    engine::LayerColor* sky =
        engine::LayerColor::create(engine::Color4B(139, 188, 255, 255), 960, 100);
    sky->setPosition(engine::Vec2(0, 0));
    sky->setAnchorPoint(engine::Vec2(0, 0));
    playLayer->addChild(sky, 0, 1100);

    engine::Size screen = GameManager::GetGM()->visibleSize;
    engine::Sprite* background = engine::Sprite::create("game_bg.jpg");
    background->setPosition(engine::Vec2(screen.width / 2, screen.height / 2));
    playLayer->addChild(background, 0, 1100);

    b2BodyDef groundDef;
    groundDef.type = b2_staticBody;
    groundDef.position.Set(0, 0);
    groundBody = world->CreateBody(&groundDef);
    b2EdgeShape groundEdge;
    groundEdge.SetTwoSided(b2Vec2(GROUND_LEFT_X, GROUND_Y),
                           b2Vec2(visibleSize.width * 1.0f / PTM_RATIO, GROUND_Y));
    b2FixtureDef groundFixture;
    groundFixture.shape = &groundEdge;
    groundFixture.friction = 0.99f;
    groundFixture.density = 1000.0f;
    groundFixture.userData.pointer = MyContactListener::TAG_GROUND;
    groundFixture.filter.categoryBits = GROUND_CATEGORY;
    groundFixture.filter.maskBits = GROUND_MASK;
    groundFixture.filter.groupIndex = BATSMAN_GROUP;
    groundBody->CreateFixture(&groundFixture);

    b2BodyDef trolleyDef;
    trolleyDef.type = b2_staticBody;
    trolleyDef.position.Set(TROLLEY_X, TROLLEY_Y);
    trolleyBody = world->CreateBody(&trolleyDef);
    b2PolygonShape plank;
    plank.SetAsBox(TROLLEY_HALF_WIDTH, TROLLEY_HALF_HEIGHT);
    b2FixtureDef trolleyFixture;
    trolleyFixture.shape = &plank;
    trolleyFixture.density = 10.0f;
    trolleyFixture.filter.categoryBits = STANCE_BASE_CATEGORY;
    trolleyFixture.filter.maskBits = STANCE_BASE_MASK;
    trolleyBody->CreateFixture(&trolleyFixture);

    // Each stump stands 6 points left of and 7 below the one behind it: the set is seen
    // slightly from the side, the front one drawn over the others.
    stumpBack = engine::Sprite::createWithSpriteFrameName("stump.png");
    playLayer->addChild(stumpBack, 2);
    stumpBack->setPosition(engine::Vec2(17, 52));
    stumpMiddle = engine::Sprite::createWithSpriteFrameName("stump.png");
    playLayer->addChild(stumpMiddle, 2);
    stumpMiddle->setPosition(engine::Vec2(11, 45));
    stumpFront = engine::Sprite::createWithSpriteFrameName("stump.png");
    playLayer->addChild(stumpFront, 2);
    stumpFront->setPosition(engine::Vec2(5, 38));

    stumpFront->setAnchorPoint(engine::Vec2(0, 0));
    stumpMiddle->setAnchorPoint(engine::Vec2(0, 0));
    stumpBack->setAnchorPoint(engine::Vec2(0, 0));
}

void GameLayer::DrawFlaps() {
    // The roof's lower face lies 2 points below the top of the screen, so a ball struck
    // upwards bounces back into view; it is 940 points wide, centred.
    b2BodyDef roofDef;
    roofDef.type = b2_staticBody;
    roofDef.position.Set(visibleSize.width / 2 / PTM_RATIO,
                         (visibleSize.height + GetPVal(15)) / PTM_RATIO);
    b2Body* roof = world->CreateBody(&roofDef);
    b2PolygonShape box;
    box.SetAsBox(14.6875f, 1.0f);
    b2FixtureDef roofFixture;
    roofFixture.shape = &box;
    roofFixture.density = 0.0f;
    roofFixture.userData.pointer = MyContactListener::TAG_ROOF;
    roofFixture.filter.categoryBits = ROOF_CATEGORY;
    roofFixture.filter.maskBits = ROOF_MASK;
    roof->CreateFixture(&roofFixture);
}
