// The batsman: ten dynamic bodies held by twelve limited hinges, his feet hinged to the stance
// base and both hands on the bat. Every body's user data is the sprite that draws it. All his
// fixtures share group -1, so no two parts of him collide, nor with the ground; the bat alone
// (fixture tag 1) meets the balls. Also his face expressions, his shadow, and showing him.
#include "BatsmanRig.h"
#include "GameLayer.h"
#include "GameManager.h"
#include "MyBall.h"
#include "MyContactListener.h"
#include "NodeTags.h"
#include "PowerKinds.h"
#include "engine/Log.h"

namespace {

constexpr float DEG_TO_RAD = 0.01745329f;

// Tags of the segment sprites on playLayer (1301 torso to 1310 bat) and of the side-step menu.
constexpr int FIRST_SEGMENT_TAG = 1301;
constexpr int LAST_SEGMENT_TAG = 1310;
constexpr int SIDE_STEP_MENU_Z = 21;
// Face sprites on the torso sprite, by expression code.
constexpr int FACE_SMILE = 1;
constexpr int FACE_BLINK = 2;
constexpr int FACE_MISS = 3;
constexpr float FACE_SECONDS = 4.0f;

// The torso starts at (80, 82) points; every other segment starts at the world origin and the
// joints draw it into place during the first physics steps.
const b2Vec2 TORSO_START(2.5f, 2.5625f);

engine::Sprite* spriteOf(b2Body* body) {
    return reinterpret_cast<engine::Sprite*>(body->GetUserData().pointer);
}

// The segment's sprite with its overlay (a second copy of the picture, centred on it, that
// the power-up and help effects hide), its box fixture and its body.
b2Body* makeSegment(GameLayer* layer, const rig::Segment& s, b2Vec2 position) {
    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(s.frame);
    layer->playLayer->addChild(sprite, s.z, s.tag);
    engine::Sprite* overlay = engine::Sprite::createWithSpriteFrameName(s.frame);
    engine::Size size = sprite->getContentSize();
    overlay->setPosition(engine::Vec2(size.width / 2, size.height / 2));
    sprite->addChild(overlay, s.z, s.tag);

    b2PolygonShape box;
    box.SetAsBox(size.width / s.divisor / PTM_RATIO, size.height / s.divisor / PTM_RATIO);
    b2FixtureDef fixture;
    fixture.shape = &box;
    fixture.density = s.density;
    fixture.filter.categoryBits = s.category;
    fixture.filter.maskBits = s.mask;
    fixture.filter.groupIndex = BATSMAN_GROUP;
    fixture.userData.pointer = s.fixtureTag;

    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position = position;
    def.userData.pointer = reinterpret_cast<uintptr_t>(sprite);
    b2Body* body = layer->world->CreateBody(&def);
    body->CreateFixture(&fixture);
    return body;
}

void makeJoint(b2World* world, b2Body* a, b2Body* b, const JointData& data, float referenceAngle) {
    b2RevoluteJointDef def;
    def.bodyA = a;
    def.bodyB = b;
    def.localAnchorA = data.anchorA;
    def.localAnchorB = data.anchorB;
    def.referenceAngle = referenceAngle;
    def.enableLimit = true;
    def.lowerAngle = data.lowerAngle * DEG_TO_RAD;
    def.upperAngle = data.upperAngle * DEG_TO_RAD;
    def.enableMotor = false;
    def.collideConnected = false;
    world->CreateJoint(&def);
}

}  // namespace

bool rig::moveBatCentreOfMass(b2Body* bat) {
    b2MassData mass;
    bat->GetMassData(&mass);
    if (!(mass.I - mass.mass * b2Dot(BAT_CENTRE_OF_MASS, BAT_CENTRE_OF_MASS) > 0)) return false;
    mass.center = BAT_CENTRE_OF_MASS;
    bat->SetMassData(&mass);
    return true;
}

void GameLayer::createPlayer() {
    float screenWidth = GameManager::GetGM()->visibleSize.width;
    slideLeft = engine::MenuItemImage::createWithFrames(
        "btn_unselect.png", "btn_select.png",
        [this](engine::Ref* sender) { slideLeftClicked(sender); });
    slideLeft->setScale(-1);
    slideLeft->setPosition(engine::Vec2(screenWidth - 300, 50));
    slideRight = engine::MenuItemImage::createWithFrames(
        "btn_unselect.png", "btn_select.png",
        [this](engine::Ref* sender) { slideRightClicked(sender); });
    slideRight->setPosition(engine::Vec2(screenWidth - 200, 50));
    engine::Menu* sideSteps = engine::Menu::create({slideLeft, slideRight});
    sideSteps->setPosition(engine::Vec2(0, 0));
    playLayer->addChild(sideSteps, SIDE_STEP_MENU_Z, SIDE_STEP_MENU_TAG);
    sideSteps->setVisible(false);

    playerBody = makeSegment(this, rig::TORSO, TORSO_START);

    engine::Sprite* torso = spriteOf(playerBody);
    engine::Size torsoSize = torso->getContentSize();
    const char* faces[] = {"body_smile_0_M.png", "body_blink_0_M.png", "body_miss_0_M.png"};
    for (int i = 0; i < 3; ++i) {
        engine::Sprite* face = engine::Sprite::createWithSpriteFrameName(faces[i]);
        face->setPosition(engine::Vec2(torsoSize.width / 2, torsoSize.height / 2));
        face->setVisible(false);
        torso->addChild(face, 1, FACE_SMILE + i);
    }

    faceExpActive = false;
    changeFaceExp(0);

    drawrightleg_fixed(engine::Vec2(0, 0));
    drawleftleg_fixed(engine::Vec2(0, 0));
    drawlefthand(engine::Vec2(0, 0));
    drawrighthand(engine::Vec2(0, 0));

    natureBody = playerBody;
}

b2Body*& GameLayer::rigBody(rig::Body body) {
    switch (body) {
        case rig::Body::TORSO:
            return playerBody;
        case rig::Body::RIGHT_THIGH:
            return rightThighBody;
        case rig::Body::RIGHT_SHIN:
            return rightShinBody;
        case rig::Body::LEFT_THIGH:
            return leftThighBody;
        case rig::Body::LEFT_SHIN:
            return leftShinBody;
        case rig::Body::LEFT_UPPER_ARM:
            return leftUpperArmBody;
        case rig::Body::LEFT_FOREARM:
            return leftForearmBody;
        case rig::Body::BAT:
            return batBody;
        case rig::Body::RIGHT_UPPER_ARM:
            return rightUpperArmBody;
        case rig::Body::RIGHT_FOREARM:
            return rightForearmBody;
        case rig::Body::STANCE_BASE:
            break;
    }
    return trolleyBody;
}

void GameLayer::buildLimb(rig::Limb limb) {
    for (int i = 0; i < rig::JOINT_COUNT; ++i) {
        const rig::Joint& joint = rig::JOINTS[i];
        if (joint.limb != limb) continue;
        b2Body*& b = rigBody(joint.b);
        if (rig::makesBodyB(i)) {
            b = makeSegment(this, *rig::bodyRow(joint.b).segment, b2Vec2(0, 0));
            if (joint.b == rig::Body::BAT && !rig::moveBatCentreOfMass(b))
                engine::log("bat_M.png is too small to move the bat's centre of mass");
        }
        makeJoint(world, rigBody(joint.a), b, jointData[i], joint.referenceAngle);
    }
}

void GameLayer::drawrightleg_fixed(engine::Vec2) {
    buildLimb(rig::Limb::RIGHT_LEG);
}

void GameLayer::drawleftleg_fixed(engine::Vec2) {
    buildLimb(rig::Limb::LEFT_LEG);
}

void GameLayer::drawlefthand(engine::Vec2) {
    buildLimb(rig::Limb::LEFT_ARM);
    dragBody = batBody;
}

void GameLayer::drawrighthand(engine::Vec2) {
    buildLimb(rig::Limb::RIGHT_ARM);
}

void GameLayer::changeFaceExp(int code) {
    // A showing expression runs its 4 s; callers that must replace it clear the flag first.
    if (faceExpActive) return;
    faceExpression = code;
    unschedule(&GameLayer::setNormalFaceExp);

    // Code 0 is the torso's own picture; an unknown code is recorded and shows nothing new.
    if (code < 0 || code > FACE_MISS) return;
    engine::Sprite* torso = spriteOf(playerBody);
    for (int face : {FACE_SMILE, FACE_BLINK, FACE_MISS})
        torso->getChildByTag(face)->setVisible(face == code);
    if (code == 0) return;
    schedule(&GameLayer::setNormalFaceExp, FACE_SECONDS);
    faceExpActive = true;
}

void GameLayer::setNormalFaceExp(float) {
    if (!faceExpActive) return;
    faceExpActive = false;
    unschedule(&GameLayer::setNormalFaceExp);
    changeFaceExp(0);
}

void GameLayer::ShowHidePlayer(bool show) {
    GameManager::GetGM()->playMusic(show ? "ingame sound.ogg" : "menu_music.ogg");
    for (int tag = FIRST_SEGMENT_TAG; tag <= LAST_SEGMENT_TAG; ++tag)
        if (engine::Node* segment = playLayer->getChildByTag(tag)) segment->setVisible(show);
    playerShadow->setVisible(show);
    // A power-up that takes the stumps away keeps them away until it ends.
    const bool stumps = removesStumps(activePower) ? false : show;
    stumpFront->setVisible(stumps);
    stumpMiddle->setVisible(stumps);
    stumpBack->setVisible(stumps);
    for (MyBall* ball : balls)
        if (ball->sprite) ball->sprite->setVisible(show);
    if (engine::Node* sideSteps = playLayer->getChildByTag(SIDE_STEP_MENU_TAG))
        sideSteps->setVisible(show);
}

void GameLayer::ShowHideZarvikPlayer(bool show) {
    for (int tag = FIRST_SEGMENT_TAG; tag <= LAST_SEGMENT_TAG; ++tag) {
        engine::Node* segment = playLayer->getChildByTag(tag);
        if (!segment) continue;
        if (engine::Node* overlay = segment->getChildByTag(tag)) overlay->setVisible(show);
    }
}

void GameLayer::ShowHideIndicator(bool show) {
    for (int tag = 2131; tag <= 2136; ++tag)
        if (engine::Node* board = playLayer->getChildByTag(tag)) board->setVisible(show);
}

void GameLayer::move_player_shadow() {
    // On the ground line under the torso; when the torso leans far ahead of the back thigh,
    // centred between the two.
    float tx = spriteOf(playerBody)->getPositionX();
    playerShadow->setPosition(engine::Vec2(tx + 30, 45));
    float lx = spriteOf(leftThighBody)->getPositionX();
    float d = tx - lx;
    if (d > playerShadow->getContentSize().width / 2)
        playerShadow->setPosition(engine::Vec2(lx + d / 2, 45));
}
