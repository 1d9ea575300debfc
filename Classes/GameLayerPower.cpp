// Power-ups. A pickup is offered at a delivery while none is on offer or in force; a struck
// ball through its box takes it, and its kind holds for the eight deliveries that follow (the
// frame loop counts them). An untaken pickup goes after fifteen deliveries. The kinds, with
// their pictures, banners, effects and chances, are the rows of PowerKinds.h.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "GameLayer.h"
#include "GameManager.h"
#include "MyBall.h"
#include "NodeTags.h"
#include "PowerKinds.h"
#include "engine/Action.h"
#include "engine/Random.h"
#include "engine/SpriteFrameCache.h"

namespace {

// A pickup stands at this height, at 850 or 300 points less an offset below PICKUP_SPREAD.
constexpr float PICKUP_Y = 440;
constexpr float PICKUP_RIGHT_X = 850;
constexpr float PICKUP_LEFT_X = 300;
constexpr unsigned PICKUP_SPREAD = 200;
constexpr int PICKUP_Z = 30;
// The box a struck ball must meet, from the pickup's centre to the right and up.
constexpr float PICKUP_BOX = 91;
// The ring turns through three frames, this long each, for as long as the pickup shows.
constexpr float RING_FRAME_SECONDS = 0.2f;
constexpr float TAKE_SHRINK_SECONDS = 0.2f;
constexpr float TAKE_SHRINK_SCALE = 0.01f;

constexpr float BANNER_FONT_SIZE = 40;
constexpr float BANNER_HEIGHT = 46;
constexpr float BANNER_BELOW_TOP = 140;
constexpr int BANNER_Z = 50;
constexpr float BANNER_SECONDS = 4;

}  // namespace

void GameLayer::ShowPower() {
    playLayer->removeChildByTag(POWER_RING_TAG, true);
    playLayer->removeChildByTag(POWER_PICKUP_TAG, true);

    const PowerKind& offered =
        powerKindForDraw(GameManager::GetGM()->getNewRandomNumber(POWER_DRAW_RANGE));
    pendingPower = offered.kind;

    // Two draws, in this order: the offset, then the side.
    const float offset = static_cast<float>(engine::Random::next() % PICKUP_SPREAD);
    const bool right = engine::Random::next() % 2 == 0;
    const engine::Vec2 at((right ? PICKUP_RIGHT_X : PICKUP_LEFT_X) - offset, PICKUP_Y);

    engine::Sprite* pickup = engine::Sprite::createWithSpriteFrameName(offered.frame);
    pickup->setPosition(at);
    playLayer->addChild(pickup, PICKUP_Z, POWER_PICKUP_TAG);

    engine::Sprite* ring = engine::Sprite::createWithSpriteFrameName("anim_ring_1.png");
    ring->setPosition(at);
    playLayer->addChild(ring, PICKUP_Z, POWER_RING_TAG);
    std::vector<engine::SpriteFrame*> frames;
    for (int i = 1; i <= 3; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "anim_ring_%d.png", i);
        if (engine::SpriteFrame* f =
                engine::SpriteFrameCache::getInstance().getSpriteFrameByName(name))
            frames.push_back(f);
    }
    if (!frames.empty()) {
        ring->runAction(
            engine::RepeatForever::create(engine::Animate::create(frames, RING_FRAME_SECONDS)));
    }

    powerVisible = true;
    powerShownBalls = 0;
}

bool GameLayer::CheckBallColideWithPower(MyBall* ball) {
    if (!ball || !ball->GetBody()) return false;
    auto* picture = reinterpret_cast<engine::Node*>(ball->GetBody()->GetUserData().pointer);
    if (!picture) return false;
    engine::Node* pickup = playLayer->getChildByTag(POWER_PICKUP_TAG);
    if (!pickup) return false;
    const engine::Rect box(pickup->getPosition().x, pickup->getPosition().y, PICKUP_BOX,
                           PICKUP_BOX);
    // The picture turns with the ball, and its exact box costs a rotation every frame a struck
    // ball flies: a picture whose farthest corner cannot reach the box is not measured. (The
    // reach holds whatever the anchor, the scale and the turn; a point more for the rounding.)
    const engine::Vec2 at = picture->getPosition();
    const engine::Size size = picture->getContentSize();
    const float ax = picture->getAnchorPoint().x * size.width;
    const float ay = picture->getAnchorPoint().y * size.height;
    const float cornerX = std::max(std::fabs(ax), std::fabs(size.width - ax));
    const float cornerY = std::max(std::fabs(ay), std::fabs(size.height - ay));
    const float scale = std::max(std::fabs(picture->getScaleX()), std::fabs(picture->getScaleY()));
    const float reach = scale * std::sqrt(cornerX * cornerX + cornerY * cornerY) +
                        std::sqrt(ax * ax + ay * ay) + 1.0f;
    if (at.x + reach < box.getMinX() || at.x - reach > box.getMaxX() ||
        at.y + reach < box.getMinY() || at.y - reach > box.getMaxY())
        return false;
    return picture->getBoundingBox().intersectsRect(box);
}

void GameLayer::StartPowerEffect() {
    innings.powerUps += 1;
    activePower = pendingPower;
    // The take ends the offer's count at once: the pickup still shrinks for 0.2 s, but a
    // delivery in that time must not count it as untaken and cut the effect just taken short.
    powerVisible = false;
    powerShownBalls = 0;
    if (removesStumps(activePower)) {
        for (engine::Sprite* stump : {stumpFront, stumpMiddle, stumpBack})
            if (stump) stump->setVisible(false);
    }
    GameManager::GetGM()->playSoundEffect("surprisebreak.mp3");
    game::publish(game::PowerUpTaken{*this, activePower});
    playLayer->removeChildByTag(POWER_RING_TAG, true);
    if (engine::Node* pickup = playLayer->getChildByTag(POWER_PICKUP_TAG)) {
        pickup->runAction(engine::Sequence::create({
            engine::ScaleTo::create(TAKE_SHRINK_SECONDS, TAKE_SHRINK_SCALE),
            engine::CallFunc::create([this] { ShowPowerText(); }),
            engine::CallFunc::create([this] { HidePower(); }),
        }));
    }
}

void GameLayer::ShowPowerText() {
    const PowerKind* kind = powerKind(pendingPower);
    if (!kind) return;
    // One banner at a time: a new one replaces the last and its 4 s start again.
    removeChildByTag(POWER_BANNER_TAG, true);
    engine::Label* banner = engine::Label::createWithTTF(
        kind->banner, GAME_FONT, BANNER_FONT_SIZE, engine::Size(visibleSize.width, BANNER_HEIGHT),
        engine::TextHAlignment::CENTER, engine::TextVAlignment::TOP);
    banner->setPosition(visibleSize.width / 2, visibleSize.height - BANNER_BELOW_TOP);
    banner->setTextColor(engine::Color4B::WHITE);
    banner->setFitToBox(BANNER_FONT_SIZE * 0.6f);
    banner->enableShadow(engine::Color4B(0, 0, 0, 255), engine::Size(3, 3));
    banner->enableGlow(engine::Color4B(255, 0, 0, 255));
    banner->enableOutline(engine::Color4B(0, 0, 0, 255), 5);
    addChild(banner, BANNER_Z, POWER_BANNER_TAG);
    // Made afresh: a schedule made again would keep the time the last banner had counted.
    unschedule(&GameLayer::RemovePowerText);
    schedule(&GameLayer::RemovePowerText, BANNER_SECONDS);
}

void GameLayer::RemovePowerText(float dt) {
    removeChildByTag(POWER_BANNER_TAG, true);
    unschedule(&GameLayer::RemovePowerText);
}

void GameLayer::HidePower() {
    playLayer->removeChildByTag(POWER_RING_TAG, true);
    playLayer->removeChildByTag(POWER_PICKUP_TAG, true);
    // A pickup cleared away untaken (a popup clears the field) ends its offer: left on record
    // with nothing on screen, it would count no deliveries and keep every later offer of the
    // play away.
    if (activePower != pendingPower) pendingPower = 0;
    powerVisible = false;
    powerShownBalls = 0;
}

void GameLayer::RemovePowerEffect() {
    if (pendingPower == 0) return;
    const bool noStumpsInForce = removesStumps(activePower) && activePower == pendingPower;
    pendingPower = 0;
    activePower = 0;
    // However an effect ends, the next one counts its deliveries from 0 ...
    powerBallCounter = 0;
    HidePower();
    // ... and the stumps come back with the batsman: at once while he is on the field; with a
    // popup up they stay hidden until he is shown again (ShowHidePlayer).
    if (noStumpsInForce && playerShadow && playerShadow->isVisible()) bringBackStumps();
}

void GameLayer::bringBackStumps() {
    if (stumpMiddle) {
        const engine::Rect stumps = stumpMiddle->getBoundingBox();
        for (MyBall* ball : balls) {
            if (!ball->sprite || !ball->sprite->getBoundingBox().intersectsRect(stumps)) continue;
            // Off the field now (the wicket test of this frame must not meet it), out of the
            // list at the end of the frame.
            destroyBall(ball);
            ball->state = MyBall::STATE_FINISHED;
        }
    }
    for (engine::Sprite* stump : {stumpFront, stumpMiddle, stumpBack})
        if (stump) stump->setVisible(true);
}
