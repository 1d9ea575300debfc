// One finger plays every shot: the first touch of the list drives a mouse joint from the
// ground to the bat, whose target moves eight times as far as the finger. The same handlers
// start a play on its first touch, wait for the taps of the overlays, close the achievements
// list and resume play after a saved wicket. Two held buttons step the whole batsman.
#include "AnalyticsEvents.h"
#include "BatsmanRig.h"
#include "GameLayer.h"
#include "NativeUtils.h"
#include "NodeTags.h"
#include "engine/Random.h"

namespace {

// A touch that ends within this many points of where it began is a tap.
constexpr float TAP_TOLERANCE = 10.0f;

constexpr float SIDE_STEP = 0.2f;
// Limits on the stance base's x: it starts at the left one.
constexpr float SIDE_STEP_LEFT_LIMIT = 3.90625f;
constexpr float SIDE_STEP_RIGHT_LIMIT = 7.03125f;

b2Vec2 toMetres(engine::Vec2 p) {
    return b2Vec2(p.x / PTM_RATIO, p.y / PTM_RATIO);
}

}  // namespace

void GameLayer::onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event*) {
    if (touches.empty()) return;
    engine::Vec2 p = touches[0]->getLocation();
    if (overlayShown) {
        touchStart = p;
        return;
    }
    if (gamePaused) return;
    // Only a touch while the play runs starts it (not one while the stumps are down).
    if (acceptsPlayEvent(PlayEvent::FirstTouch)) {
        playEvent(PlayEvent::FirstTouch);
        if (playSeed) engine::Random::seed(*playSeed);
        removeOverlayNodes();
    }
    playLayer->removeChildByTag(TAP_PROMPT_TAG, true);

    // The drag takes hold of the bat ahead of it (rig::dragHold): from here on the joint
    // target is that point plus eight times the finger's travel since this touch began.
    b2Vec2 m = toMetres(p);
    touchOffset = rig::dragHold(dragBody) - m;
    if (!mouseJoint) CreateMouseJoint(m + touchOffset);
}

void GameLayer::CreateMouseJoint(b2Vec2 target) {
    if (mouseJoint) {
        world->DestroyJoint(mouseJoint);
        mouseJoint = nullptr;
    }
    b2MouseJointDef def;
    def.bodyA = groundBody;
    def.bodyB = dragBody;
    def.collideConnected = true;
    def.maxForce = rig::DRAG_MAX_FORCE;
    def.target = target;
    b2LinearStiffness(def.stiffness, def.damping, rig::DRAG_FREQUENCY_HZ, rig::DRAG_DAMPING_RATIO,
                      groundBody, dragBody);
    mouseTarget = target;
    mouseJoint = static_cast<b2MouseJoint*>(world->CreateJoint(&def));
    dragBody->SetAwake(true);
}

void GameLayer::onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event*) {
    if (touches.empty()) return;
    engine::Vec2 p = touches[0]->getLocation();
    if (overlayShown && touchStart.distance(p) > TAP_TOLERANCE) touchStart = engine::Vec2(0, 0);
    if (gamePaused) return;

    b2Vec2 q = toMetres(p) + touchOffset;
    if (!mouseJoint) CreateMouseJoint(q);
    mouseJoint->SetTarget(mouseTarget + rig::DRAG_GAIN * (q - mouseTarget));
}

void GameLayer::onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event*) {
    if (touches.empty()) return;
    engine::Vec2 p = touches[0]->getLocation();
    if (achievementTableShown) {
        if (p.x < visibleSize.width / 2 - 300 || p.x > visibleSize.width / 2 + 300)
            HideAchievementTable();
        return;
    }
    if (overlayShown) {
        if (outOfEnergyShown) {
            CloseOutOfEnergy(nullptr);
            return;
        }
        engine::Node* prompt = playLayer->getChildByTag(TAP_PROMPT_TAG);
        if (touchStart.distance(p) < TAP_TOLERANCE) {
            if (prompt) prompt->setVisible(false);
            if (helpStep == 2) {
                removeIngameHelp();
                NativeUtils::LogFlurryEventParamString(analytics::TUTORIAL_INVOKE,
                                                       analytics::PARAM_ACTION_PERFORMED,
                                                       analytics::TUTORIAL_TAP_TO_CONTINUE);
            }
            return;
        }
        if (prompt) prompt->setVisible(true);
    }
    if (wicketSaved) resumeSavedWicket();
    if (gamePaused) return;
    if (mouseJoint) {
        world->DestroyJoint(mouseJoint);
        mouseJoint = nullptr;
    }
    touchOffset = b2Vec2(0, 0);
}

// The listener binds no cancelled call-back; a cancelled touch ends like any other.
void GameLayer::onTouchesCancelled(const std::vector<engine::Touch*>& touches,
                                   engine::Event* event) {
    onTouchesEnded(touches, event);
}

namespace {

// Moves the stance base, the bat and the nine other bodies of the batsman by dx, keeping
// every angle and velocity: the rig steps as one piece.
void stepRig(GameLayer* layer, float dx) {
    b2Body* bodies[] = {
        layer->trolleyBody,       layer->batBody,          layer->playerBody,
        layer->rightThighBody,    layer->rightShinBody,    layer->leftThighBody,
        layer->leftShinBody,      layer->leftUpperArmBody, layer->leftForearmBody,
        layer->rightUpperArmBody, layer->rightForearmBody,
    };
    for (b2Body* body : bodies) {
        b2Vec2 at = body->GetPosition();
        body->SetTransform(b2Vec2(at.x + dx, at.y), body->GetAngle());
    }
}

}  // namespace

void GameLayer::slideLeftClicked(engine::Ref*) {
    slideLeftgoing();
}

void GameLayer::slideRightClicked(engine::Ref*) {
    slideRightgoing();
}

void GameLayer::slideLeftgoing() {
    if (trolleyBody->GetPosition().x <= SIDE_STEP_LEFT_LIMIT) return;
    stepRig(this, -SIDE_STEP);
}

void GameLayer::slideRightgoing() {
    if (trolleyBody->GetPosition().x >= SIDE_STEP_RIGHT_LIMIT) return;
    stepRig(this, SIDE_STEP);
}
