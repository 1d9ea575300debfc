// The 60 Hz play tick. Before a play's first touch it only keeps physics and pictures going;
// while a popup, overlay or video is up it steps nothing. A frame's per-ball rules cover only
// the balls alive when the frame began: balls thrown or split off in it wait for the next.
#include <box2d/box2d.h>

#include "AnalyticsEvents.h"
#include "CollisionBits.h"
#include "GameLayer.h"
#include "GameManager.h"
#include "MyBall.h"
#include "NativeUtils.h"
#include "NodeTags.h"
#include "engine/Log.h"
#include "engine/Random.h"

namespace {

// A struck ball below this height (points) and slower than CRAWL_SPEED is pushed to the right.
constexpr float CRAWL_HEIGHT = 81.5625f;
constexpr float CRAWL_MIN_X = 200.0f;
constexpr float CRAWL_SPEED = 60.0f;    // points per second
const b2Vec2 CRAWL_PUSH(4.375f, 0.0f);  // m/s

// A ball is shown this far inside the right edge, and meets things from MASK_OPEN_INSET on.
constexpr float SHOW_INSET = 40.0f;
constexpr float MASK_OPEN_INSET = 160.0f;

// Frames between deliveries inside a rapid-fire streak. The streak's count goes 0 to 5 over its
// first five balls, so the sixth ends it.
constexpr int RAPID_FIRE_GAP = 10;
constexpr int RAPID_FIRE_LAST_COUNT = 4;

// Deliveries a taken power-up lasts (it ends as the next one is thrown), and the deliveries an
// untaken pickup waits on screen.
constexpr int POWER_DELIVERIES = 8;
constexpr int POWER_SHOWN_DELIVERIES = 15;

int randomMod(int n) {
    return static_cast<int>(engine::Random::next() % static_cast<unsigned>(n));
}

}  // namespace

int GameLayer::nextDeliveryInterval(int ballsBowled) {
    if (ballsBowled <= 4) return 70;
    if (ballsBowled <= 9) return 60 + randomMod(10);
    if (ballsBowled <= 14) return 50 + randomMod(20);
    if (ballsBowled <= 19) return 40 + randomMod(30);
    return 30 + randomMod(40);
}

void GameLayer::tick(float dt) {
    if (slideLeft && slideLeft->isSelected()) {
        engine::log("slideLeft->isSelected();");
        slideLeftgoing();
    }
    if (slideRight && slideRight->isSelected()) {
        engine::log("slideRight->isSelected();");
        slideRightgoing();
    }

    // The tutorial's practice shot: the bat meeting the demo ball sends it off and counts it.
    if (playLayer->getChildByTag(HELP_HAND_TAG)) {
        engine::Node* demo = playLayer->getChildByTag(HELP_BALL_TAG);
        auto* bat =
            batBody ? reinterpret_cast<engine::Node*>(batBody->GetUserData().pointer) : nullptr;
        if (demo && bat) {
            const engine::Size size = demo->getContentSize();
            const engine::Vec2 at = demo->getPosition();
            const engine::Rect around(at.x - size.width * 0.52f, at.y - size.height * 0.52f,
                                      size.width, size.height);
            if (bat->getBoundingBox().intersectsRect(around)) {
                if (helpBallBody) helpBallBody->SetEnabled(true);
                if (helpStep == 0) {
                    innings.runs += 4;
                    if (helpBallBody) helpBallBody->ApplyForceToCenter(b2Vec2(156, 62), true);
                    NativeUtils::LogFlurryEventParamString(analytics::TUTORIAL_INVOKE,
                                                           analytics::PARAM_ACTION_PERFORMED,
                                                           analytics::TUTORIAL_SWIPE_SIDE);
                } else if (helpStep == 1) {
                    innings.runs += 6;
                    if (helpBallBody) helpBallBody->ApplyForceToCenter(b2Vec2(250, 156), true);
                    NativeUtils::LogFlurryEventParamString(analytics::TUTORIAL_INVOKE,
                                                           analytics::PARAM_ACTION_PERFORMED,
                                                           analytics::TUTORIAL_SWIPE_UP);
                }
                engine::log("collieded======================================");
                if (playLayer->getChildByTag(HELP_HAND_TAG)) {
                    playLayer->removeChildByTag(HELP_HAND_TAG, true);
                    playLayer->removeChildByTag(HELP_ARROW_TAG, true);
                    helpStep += 1;
                    schedule(&GameLayer::tickOne, 1.2f);
                }
            }
        }
    }

    if (!playStarted) {
        SetSpriteAsPerBodyPosition(dt);
        return;
    }
    if (gamePaused) return;
    SetSpriteAsPerBodyPosition(dt);
    calculationsEveryFrame(dt);
}

void GameLayer::calculationsEveryFrame(float dt) {
    const size_t n = balls.size();
    for (size_t k = 0; k < n; ++k) {
        if (balls[k]->GetBody()) move_ball_shadow(balls[k]);
    }
    if (currentPopup != POPUP_NONE) return;

    frameCounter += 1;
    if (frameCounter >= framesToNextBall) {
        throwBall(GetBallType());

        if (pendingPower == 0) {
            if (randomMod(5) == 0) ShowPower();
        } else if (activePower == pendingPower && powerBallCounter <= POWER_DELIVERIES) {
            if (powerBallCounter == POWER_DELIVERIES) {
                // Brings the stumps back after no stumps, and sets the counter back to 0.
                RemovePowerEffect();
            } else {
                powerBallCounter += 1;
            }
        }
        if (powerVisible) {
            powerShownBalls += 1;
            if (powerShownBalls > POWER_SHOWN_DELIVERIES) {
                RemovePowerEffect();
                activePower = 0;
                pendingPower = 0;
            }
        }

        frameCounter = 0;
        framesToNextBall = nextDeliveryInterval(innings.balls);

        if (rapidFire) {
            if (rapidFireCount > RAPID_FIRE_LAST_COUNT) {
                rapidFireCount = 0;
                rapidFire = false;
                faceExpActive = false;
                changeFaceExp(3);
            } else {
                rapidFireCount += 1;
                framesToNextBall = RAPID_FIRE_GAP;
            }
        }
    }

    const float width = visibleSize.width;
    for (size_t k = 0; k < n; ++k) {
        if (balls.empty() || k >= balls.size()) return;
        MyBall* ball = balls[k];
        if (!ball->sprite) continue;
        const float x = ball->sprite->getPositionX();
        if (!ball->sprite->isVisible() && x < width - SHOW_INSET) ball->sprite->setVisible(true);
        if ((ball->sprite->isVisible() && x < 0) || x > width) ball->state = MyBall::STATE_FINISHED;
        if (!ball->maskOpened && x < width - MASK_OPEN_INSET && ball->body) {
            b2Fixture* fixture = ball->body->GetFixtureList();
            if (fixture) {
                b2Filter filter = fixture->GetFilterData();
                filter.categoryBits = BALL_CATEGORY;
                filter.maskBits = BALL_MASK_OPEN;
                fixture->SetFilterData(filter);
            }
            ball->maskOpened = true;
        }
        if (check_bowled_wicket(ball)) return;

        b2Body* body = ball->GetBody();
        if (!body) continue;
        const b2Vec2 p = PTM_RATIO * body->GetPosition();
        if (ball->struck) {
            if (p.y < CRAWL_HEIGHT && p.x > CRAWL_MIN_X &&
                body->GetLinearVelocity().Length() * PTM_RATIO < CRAWL_SPEED) {
                body->SetLinearVelocity(CRAWL_PUSH);
            }
            if (activePower != pendingPower && CheckBallColideWithPower(ball)) StartPowerEffect();
        } else if (ball->type == BALL_SPLIT && p.x < width / 2) {
            splitBall(ball);
        }
        check_left_right_boundries(ball);
    }
    removeOtherBalls();
}

void GameLayer::tickOne(float dt) {
    unschedule(&GameLayer::tickOne);
    removeHelpBall();
    if (!GameManager::GetGM()->targetListReloading) updateScorePanel();
    if (helpStep > 2) {
        removeIngameHelp();
    } else {
        showIngameHelp2();
    }
}
