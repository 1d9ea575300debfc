// Balls and their delivery: what is bowled, from where, and the one push that sends it. A
// ball enters at the right edge, hidden, and meets nothing until the frame loop widens its
// mask; the list `balls` keeps it alive until something finishes it (state 7).
#include <box2d/box2d.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "BallTypes.h"
#include "CollisionBits.h"
#include "GameLayer.h"
#include "GameManager.h"
#include "MyBall.h"
#include "engine/Random.h"

namespace {

struct DeliveryRow {
    int y;       // spawn height, points
    int forceX;  // raw units: x 1.1 / 32 gives newtons
    int forceY;
};

// Cases 1 to 8 of the delivery draw; case 0 is drawn afresh for each ball.
constexpr DeliveryRow kDeliveryRows[9] = {
    {0, 0, 0},          {280, -4700, -800},  {290, -4400, -900},
    {290, -4000, -900}, {310, -3800, -1600}, {300, -4000, -700},
    {310, -3800, -800}, {300, -3200, -1200}, {290, -4000, -2000},
};
constexpr DeliveryRow kFastRow = {350, -6500, -1000};
constexpr DeliveryRow kLobRow = {110, -300, 900};
// The case every rapid-fire ball takes.
constexpr int kRapidFireCase = 2;

// A split-off ball appears this far below (or above, when low) the splitting one, in metres.
constexpr float kSplitOffset = 1.5625f;
constexpr float kSplitHighAbove = 3.125f;

}  // namespace

int GameLayer::GetBallType() {
    if (rapidFire) return BALL_RAPID;
    // The first eleven balls of a play are plain.
    if (innings.balls <= 10) return BALL_PLAIN;
    const int r = static_cast<int>(engine::Random::next() % 14u);
    if (r <= 1) return BALL_SPLIT;
    if (r <= 3) {
        rapidFire = true;
        return BALL_RAPID;
    }
    // The fast ball clears the field, so it comes only when there is a field to clear.
    if (r == 4 && balls.size() > 1) return BALL_FAST;
    if (r <= 5 && balls.size() <= 2) return BALL_LOB;
    return BALL_PLAIN;
}

void GameLayer::throwBall(int type) {
    MyBall* ball = MyBall::create();
    ball->ballIndex = innings.balls;
    ball->type = type;
    ball->frameIndex = type;
    setBallDeliveryData(ball);
    createBallSprite(ball);
    createBallBody(ball);
    currentBall = ball;
    currentBallHold = ball;
    balls.push_back(ball);
    innings.balls += 1;
    game::publish(game::BallBowled{*this, *ball, false});
}

void GameLayer::setBallDeliveryData(MyBall* ball) {
    GameManager* gm = GameManager::GetGM();
    int deliveryCase = gm->getNewRandomNumber(9);
    if (rapidFire) deliveryCase = kRapidFireCase;

    DeliveryRow row = kDeliveryRows[deliveryCase];
    if (ball->type == BALL_FAST) {
        row = kFastRow;
    } else if (ball->type == BALL_LOB) {
        row = kLobRow;
    } else if (deliveryCase == 0) {
        // Three draws, in this order: height, then the horizontal, then the vertical push.
        row.y = 250 + gm->getNewRandomNumber(150);
        row.forceX = gm->getNewRandomNumber(1500) - 3000;
        row.forceY = gm->getNewRandomNumber(700) - 500;
    }

    ball->startPos = b2Vec2(visibleSize.width / PTM_RATIO, static_cast<float>(row.y) / PTM_RATIO);
    ball->deliveryForce = b2Vec2(static_cast<float>(row.forceX * 1.1 / PTM_RATIO),
                                 static_cast<float>(row.forceY * 1.1 / PTM_RATIO));
}

void GameLayer::createBallSprite(MyBall* ball) {
    ball->setShadow(engine::Sprite::createWithSpriteFrameName("ball_shadow.png"));
    playLayer->addChild(ball->shadow, 20);

    char frame[32];
    std::snprintf(frame, sizeof frame, "ball%d.png", ball->frameIndex % 6 + 1);
    ball->setSprite(engine::Sprite::createWithSpriteFrameName(frame));
    ball->sprite->setUserData(ball);
    ball->sprite->setVisible(false);
    playLayer->addChild(ball->sprite, 20);
}

void GameLayer::createBallBody(MyBall* ball) {
    const BallTypeRow& physics = BALL_TYPE_TABLE[knownBallType(ball->type)];

    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.bullet = true;
    def.position = ball->startPos;
    def.userData.pointer = reinterpret_cast<uintptr_t>(ball->sprite);
    ball->body = world->CreateBody(&def);

    b2CircleShape circle;
    circle.m_radius = ball->sprite->getContentSize().width / 2 / PTM_RATIO;
    b2FixtureDef fixture;
    fixture.shape = &circle;
    fixture.density = physics.density;
    fixture.restitution = physics.restitution;
    fixture.friction = physics.friction;
    fixture.filter.categoryBits = BALL_CATEGORY;
    fixture.filter.maskBits = BALL_MASK_HIDDEN;
    fixture.userData.pointer = reinterpret_cast<uintptr_t>(ball);
    ball->body->CreateFixture(&fixture);

    ball->state = MyBall::STATE_IN_PLAY;
    ball->body->SetEnabled(true);
    // Forces are cleared after the last step of a frame, so the push acts for one frame.
    ball->body->ApplyForceToCenter(ball->deliveryForce, true);
}

void GameLayer::splitBall(MyBall* ball) {
    ball->type = BALL_PLAIN;

    MyBall* split = MyBall::create();
    split->ballIndex = innings.balls;
    split->type = BALL_SPLIT;
    split->frameIndex = BALL_SPLIT;
    createBallSprite(split);
    createBallBody(split);

    b2Body* from = ball->GetBody();
    b2Vec2 at = from->GetPosition();
    at.y += at.y > kSplitHighAbove ? -kSplitOffset : kSplitOffset;
    split->body->SetTransform(at, from->GetAngle());

    split->frameIndex = BALL_SPLIT;
    split->type = BALL_PLAIN;
    // It counts as struck from the start: it sounds a hit and can score.
    split->struck = true;

    split->body->SetAngularVelocity(from->GetAngularVelocity());
    b2Vec2 velocity = from->GetLinearVelocity();
    velocity.y /= 2;
    split->body->SetLinearVelocity(velocity);
    split->body->SetEnabled(true);

    balls.push_back(split);
    innings.balls += 1;
    game::publish(game::BallBowled{*this, *split, true});
}

void GameLayer::move_ball_shadow(MyBall* ball) {
    if (!ball->body || !ball->shadow) return;
    const b2Vec2 p = PTM_RATIO * ball->body->GetPosition();
    const float height = visibleSize.height;
    // Fainter as the ball rises, gone once it is above the top of the screen (a struck ball
    // can pass up beside the roof): the opacity stays within 0 to 255 rather than wrapping
    // round to a dark shadow.
    const float alpha = (height - p.y) * 255 / height;
    ball->shadow->setOpacity(static_cast<uint8_t>(std::clamp(alpha, 0.0f, 255.0f)));
    ball->shadow->setPosition(p.x, 50);
}

void GameLayer::destroyBall(MyBall* ball) {
    // The pictures are taken from their parent (the play container) through the ball's own
    // hold on them, not through the container, which may already have gone with the layer.
    if (ball->shadow) {
        ball->shadow->removeFromParentAndCleanup(true);
        ball->setShadow(nullptr);
    }
    // The body goes before the picture it moves, and whatever picture it names goes with it.
    if (ball->body) {
        game::publish(game::BallGone{*this, *ball});
        auto* picture = reinterpret_cast<engine::Node*>(ball->body->GetUserData().pointer);
        ball->body->GetUserData().pointer = 0;
        world->DestroyBody(ball->body);
        ball->body = nullptr;
        if (picture && picture != ball->sprite) picture->removeFromParentAndCleanup(true);
    }
    if (ball->sprite) ball->sprite->removeFromParentAndCleanup(true);
    // Nothing may reach the picture through the ball any more.
    ball->setSprite(nullptr);
}

void GameLayer::removeOtherBalls() {
    std::vector<MyBall*> finished;
    for (MyBall* ball : balls) {
        if (ball->state == MyBall::STATE_FINISHED) finished.push_back(ball);
    }
    for (MyBall* ball : finished) destroyBall(ball);
    for (MyBall* ball : finished) balls.erase(ball);
}

void GameLayer::removeAllBalls() {
    for (MyBall* ball : balls) destroyBall(ball);
    balls.clear();
}

void GameLayer::resetBallData(MyBall* ball) {
    destroyBall(ball);
    ball->touchedBall = false;
    ball->struck = false;
    ball->state = MyBall::STATE_IN_PLAY;
}
