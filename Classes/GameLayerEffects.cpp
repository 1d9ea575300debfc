// The two celebrations: fireworks for a six, and the explosion of a struck fast ball, which
// also clears the field and restarts the delivery clock. The fast ball itself goes at once:
// a hidden ball would be shown again by the frame loop and could still meet the stumps.
#include <box2d/box2d.h>

#include "GameLayer.h"
#include "GameManager.h"
#include "MyBall.h"
#include "NodeTags.h"
#include "ParticleSix.h"
#include "engine/TextureCache.h"

namespace {

constexpr int EFFECTS_Z = 50;
constexpr int SIX_PARTICLES = 400;
constexpr float SIX_Y = 120;
constexpr float SIX_SECONDS = 0.3f;
constexpr float SIX_SPEED = 300;

constexpr float BLAST_MID_SECONDS = 0.1f;
constexpr float BLAST_OVER_SECONDS = 0.4f;
// After the blast the next ball comes this many frames later.
constexpr int BLAST_NEXT_BALL_FRAMES = 60;

}  // namespace

void GameLayer::showBlastSix() {
    GameManager::GetGM()->playSoundEffect("six.mp3");
    // A new six cuts an earlier one short.
    playLayer->removeChildByTag(SIX_FIREWORKS_TAG, true);
    ParticleSix* fireworks = ParticleSix::createWithTotalParticles(SIX_PARTICLES);
    if (!fireworks) return;
    playLayer->addChild(fireworks, EFFECTS_Z, SIX_FIREWORKS_TAG);
    fireworks->setTexture(engine::TextureCache::getInstance().addImage("star.png"));
    fireworks->setPosition(visibleSize.width / 2, SIX_Y);
    fireworks->setDuration(SIX_SECONDS);
    fireworks->setSpeed(SIX_SPEED);
    fireworks->setAutoRemoveOnFinish(true);
}

void GameLayer::ShowBlastClean(MyBall* ball) {
    GameManager::GetGM()->playSoundEffect("bombblast.mp3");
    playLayer->removeChildByTag(BOMB_BLAST_TAG, true);
    // A damaged or missing particle file has been reported; the blast goes on without it.
    if (engine::ParticleSystem* blast = engine::ParticleSystem::create("bomb4wayexplode.plist")) {
        playLayer->addChild(blast, EFFECTS_Z, BOMB_BLAST_TAG);
        if (ball && ball->GetBody()) {
            const b2Vec2 p = PTM_RATIO * ball->GetBody()->GetPosition();
            blast->setPosition(p.x, p.y);
        }
    }
    // Timed from this blast: a schedule made again would keep the time an earlier one counted.
    unschedule(&GameLayer::BlastOver);
    unschedule(&GameLayer::BlastMid);
    schedule(&GameLayer::BlastOver, BLAST_OVER_SECONDS);
    schedule(&GameLayer::BlastMid, BLAST_MID_SECONDS);
    if (ball) {
        // Gone from the field now (picture, shadow and body), out of the list at the end of
        // the frame; the rest of the field follows in BlastMid.
        if (ball->sprite) ball->sprite->setVisible(false);
        destroyBall(ball);
        ball->state = MyBall::STATE_FINISHED;
    }
}

void GameLayer::BlastMid(float dt) {
    unschedule(&GameLayer::BlastMid);
    framesToNextBall = BLAST_NEXT_BALL_FRAMES;
    frameCounter = 0;
    removeAllBalls();
}

void GameLayer::BlastOver(float dt) {
    unschedule(&GameLayer::BlastOver);
    playLayer->removeChildByTag(BOMB_BLAST_TAG, true);
}
