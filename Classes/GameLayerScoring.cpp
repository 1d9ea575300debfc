// Struck balls and runs. A ball scores only after the bat (or another ball) has touched it, by
// the height at which its centre crosses an edge: in front of the batsman 1, 2, 4 or 6, behind
// him only 4 or 6. A power-up multiplies the runs credited, never the ball's own `runs`.
#include <box2d/box2d.h>

#include <algorithm>
#include <cstdio>

#include "BallTypes.h"
#include "GameLayer.h"
#include "GameManager.h"
#include "MyBall.h"
#include "PowerKinds.h"
#include "ScoringZones.h"
#include "engine/Action.h"

namespace {

// The hit sound's pitch and gain: 1 at rest, growing with speed, at most 3.
constexpr float kHitSpeedScale = 30.0f;  // m/s per step of pitch
constexpr float kHitMaxPitch = 3.0f;

// The run indicator of `runs`: the right-edge zone of that value, or -1 when there is none.
int indicatorIndex(int runs) {
    for (int z = 0; z < ZONE_COUNT; ++z)
        if (SCORING_ZONES[z].edge == ZoneEdge::RIGHT && SCORING_ZONES[z].runs == runs) return z;
    return -1;
}

}  // namespace

void GameLayer::check_ball_bat_collision(MyBall* ball) {
    if (!ball->struck) return;
    if (ball->type != BALL_FAST) {
        const float speed = ball->body ? ball->body->GetLinearVelocity().Length() : 0.0f;
        const float v = std::min(speed / kHitSpeedScale + 1.0f, kHitMaxPitch);
        GameManager::GetGM()->playSoundEffect("hitand4.mp3", v, v);
    }
    ball->state = MyBall::STATE_HIT_HANDLED;
    game::publish(game::BallMetBat{*this, *ball});
    if (ball->type == BALL_FAST) {
        // The fast ball blows up and clears the field; bowling starts again a second later.
        framesToNextBall = 60;
        frameCounter = 0;
        ShowBlastClean(ball);
    }
}

bool GameLayer::check_left_right_boundries(MyBall* ball) {
    if (!ball || !ball->GetBody()) return false;
    if (!ball->struck && !ball->touchedBall) return false;

    const b2Vec2 p = PTM_RATIO * ball->GetBody()->GetPosition();
    int zone = -1;
    if (p.x > visibleSize.width) {
        if (p.y <= GetPVal(100)) {
            zone = 0;
            innings.ones += 1;
        } else if (p.y <= GetPVal(220)) {
            zone = 1;
            innings.twos += 1;
        } else if (p.y <= GetPVal(290)) {
            zone = 2;
        } else {
            zone = 3;
        }
    } else if (p.x < 0) {
        if (p.y <= GetPVal(220)) {
            // Behind the batsman and low: lost.
            ball->state = MyBall::STATE_FINISHED;
        } else if (p.y <= GetPVal(290)) {
            zone = 4;
        } else {
            zone = 5;
        }
    } else {
        return false;
    }
    if (zone >= 0) ball->runs = SCORING_ZONES[zone].runs;

    // The streaks look at every ball that crossed an edge, scoring or not.
    if (ball->runs == 6) {
        sixesInRow += 1;
        innings.sixes += 1;
    } else {
        sixesInRow = 0;
    }
    if (ball->runs == 4) {
        foursInRow += 1;
        innings.fours += 1;
    } else {
        foursInRow = 0;
    }

    if (ball->runs > 0) {
        if (zone >= 0) {
            scoringShots.push_back({zone, ball->runs, p.y});
            game::publish(game::BallScored{*this, *ball, scoringShots.back()});
        }
        calculate_run(ball);
        return true;
    }
    return false;
}

void GameLayer::calculate_run(MyBall* ball) {
    // The scoring ball itself must still be in play (the boundary test has just read its body).
    // Deliberately the scoring ball and not the latest delivery: a struck ball's boundary
    // counts in full even when the most recent ball has already gone off the field.
    if (!ball->GetBody()) return;
    innings.runs += creditedRuns(activePower, ball->runs);
    CheckAchievements(ball);
    ball->state = MyBall::STATE_FINISHED;
    if (!GameManager::GetGM()->targetListReloading) updateScorePanel();
    ShowRunIndicator(ball);
}

void GameLayer::ShowRunIndicator(MyBall* ball) {
    if (ball->runs <= 0) return;
    GameManager* gm = GameManager::GetGM();
    switch (ball->runs) {
        case 1:
            gm->playSoundEffect("pickup.mp3");
            changeFaceExp(2);
            break;
        case 2:
            gm->playSoundEffect("pickup.mp3");
            break;
        case 4:
            gm->playSoundEffect("cheer.mp3");
            changeFaceExp(1);
            break;
        case 6:
            faceExpActive = false;
            changeFaceExp(1);
            showBlastSix();
            break;
        default:
            break;
    }
    const int index = indicatorIndex(ball->runs);
    if (index < 0 || !runIndicators[index]) return;
    engine::Sprite* indicator = runIndicators[index];

    const engine::Size size = indicator->getContentSize();
    const b2Vec2 p = ball->GetBody() ? PTM_RATIO * ball->GetBody()->GetPosition() : b2Vec2(0, 0);
    float y = p.y;
    if (y > visibleSize.height - size.height / 2 - 1) y = visibleSize.height - size.height / 2 - 1;
    if (y <= size.height / 2) y = size.height / 2;
    // Against the edge the ball left by.
    const float x =
        p.x <= GetPVal(126) ? size.width / 2 + 1 : visibleSize.width - size.width / 2 - 1;

    indicator->setPosition(x, y);
    indicator->setVisible(true);
    indicator->runAction(engine::Sequence::create({
        engine::FadeIn::create(0.1f),
        engine::ScaleTo::create(0.2f, 0.8f),
        engine::ScaleTo::create(0.1f, 0.5f),
        engine::FadeOut::create(0.6f),
    }));
}

void GameLayer::LoadRunIndicators() {
    for (int i = 0; i < 4; ++i) {
        char frame[32];
        std::snprintf(frame, sizeof frame, "run0_%d.png", i + 1);
        engine::Sprite* indicator = engine::Sprite::createWithSpriteFrameName(frame);
        playLayer->addChild(indicator, 11);
        indicator->setVisible(false);
        indicator->setScale(0.5f);
        runIndicators[i] = indicator;
    }
}
