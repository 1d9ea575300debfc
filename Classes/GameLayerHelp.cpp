// The first-play tutorial: two practice shots at a demo ball that hangs still until the bat
// meets it (sideways, then upwards), then the help picture, tapped away. Only that tap counts
// the tutorial as done for good ("helpShownforDay"); leaving it any other way runs it again at
// the next start. The side-step buttons stay hidden from the first step to the end.
#include <box2d/box2d.h>

#include "CollisionBits.h"
#include "GameLayer.h"
#include "GameManager.h"
#include "NodeTags.h"
#include "engine/Action.h"

namespace {

constexpr int HELP_Z = 20;
constexpr int HELP_ARROW_Z = 19;
constexpr int HELP_PICTURE_Z = 100;

// The demo ball: a plain ball's material; its filter is that of a live ball whose mask has
// opened (BALL_CATEGORY, BALL_MASK_OPEN).
constexpr float DEMO_DENSITY = 0.3f, DEMO_FRICTION = 0.5f, DEMO_RESTITUTION = 0.5f;

// The hand's swipe: grow in, move, shrink away, move back; for ever.
constexpr float HAND_SCALE_SECONDS = 0.1f;
constexpr float HAND_MOVE_SECONDS = 0.5f;

void showSideSteps(engine::Node* playLayer, bool show) {
    if (engine::Node* menu = playLayer->getChildByTag(SIDE_STEP_MENU_TAG)) menu->setVisible(show);
}

}  // namespace

void GameLayer::addHelpBall(engine::Vec2 at) {
    // One demo ball at a time: a step built over one left behind replaces it whole rather
    // than losing hold of its body, which would go on moving a picture freed later.
    removeHelpBall();
    engine::Sprite* picture = engine::Sprite::createWithSpriteFrameName("ball1.png");
    picture->setPosition(at);
    playLayer->addChild(picture, HELP_Z, HELP_BALL_TAG);

    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.bullet = true;
    def.position.Set(at.x / PTM_RATIO, at.y / PTM_RATIO);
    // The fixed step moves the picture with the body.
    def.userData.pointer = reinterpret_cast<uintptr_t>(picture);
    helpBallBody = world->CreateBody(&def);

    b2CircleShape circle;
    circle.m_radius = picture->getContentSize().width / 2 / PTM_RATIO;
    b2FixtureDef fixture;
    fixture.shape = &circle;
    fixture.density = DEMO_DENSITY;
    fixture.friction = DEMO_FRICTION;
    fixture.restitution = DEMO_RESTITUTION;
    fixture.filter.categoryBits = BALL_CATEGORY;
    fixture.filter.maskBits = BALL_MASK_OPEN;
    fixture.filter.groupIndex = 0;
    helpBallBody->CreateFixture(&fixture);
    // Neither falls nor collides until the bat meets it.
    helpBallBody->SetEnabled(false);
}

void GameLayer::removeHelpBall() {
    if (helpBallBody) {
        // The body goes first, then the picture it moved: never one without the other.
        auto* picture = reinterpret_cast<engine::Node*>(helpBallBody->GetUserData().pointer);
        helpBallBody->GetUserData().pointer = 0;
        world->DestroyBody(helpBallBody);
        helpBallBody = nullptr;
        if (picture) picture->removeFromParentAndCleanup(true);
    }
    while (engine::Node* stray = playLayer->getChildByTag(HELP_BALL_TAG))
        stray->removeFromParentAndCleanup(true);
}

void GameLayer::addHelpHand(engine::Vec2 start, engine::Vec2 to, engine::Vec2 back,
                            engine::Vec2 arrowAt, float arrowRotation) {
    for (int tag : {HELP_HAND_TAG, HELP_ARROW_TAG}) {
        while (engine::Node* old = playLayer->getChildByTag(tag))
            old->removeFromParentAndCleanup(true);
    }
    engine::Sprite* hand = engine::Sprite::createWithSpriteFrameName("hand.png");
    hand->setPosition(start);
    hand->setScale(0);
    playLayer->addChild(hand, HELP_Z, HELP_HAND_TAG);

    engine::Sprite* arrow = engine::Sprite::createWithSpriteFrameName("arrow.png");
    arrow->setPosition(arrowAt);
    arrow->setRotation(arrowRotation);
    playLayer->addChild(arrow, HELP_ARROW_Z, HELP_ARROW_TAG);

    hand->runAction(engine::RepeatForever::create(engine::Sequence::create({
        engine::EaseBackIn::create(engine::ScaleTo::create(HAND_SCALE_SECONDS, 1.0f)),
        engine::MoveTo::create(HAND_MOVE_SECONDS, to),
        engine::EaseBackInOut::create(engine::ScaleTo::create(HAND_SCALE_SECONDS, 0.0f)),
        engine::MoveTo::create(HAND_MOVE_SECONDS, back),
    })));
}

bool GameLayer::buildHelpStep(int step) {
    const float w = visibleSize.width, h = visibleSize.height;
    if (step == 0) {
        // The sideways shot. The road into play has scheduled the tick, closed the popup and
        // shown the batsman.
        innings.runs = 0;
        showSideSteps(playLayer, false);
        addHelpBall(engine::Vec2(0.24f * w, 0.18f * h));
        addHelpHand(engine::Vec2(0.5f * w, 0.18f * h), engine::Vec2(0.75f * w, 0.18f * h),
                    engine::Vec2(0.5f * w, 0.18f * h), engine::Vec2(0.5f * w, 0.3f * h), 0);
        if (pauseButton) pauseButton->setVisible(false);
        if (soundButton) soundButton->setVisible(false);
        if (musicButton) musicButton->setVisible(false);
        // The tick runs, but with an overlay up no touch is the play's first: nothing is bowled.
        startGame();
        return true;
    }
    if (step == 1) {
        // The upward shot; runs, buttons and tick stay as the first step left them.
        addHelpBall(engine::Vec2(0.25f * w, 0.22f * h));
        addHelpHand(engine::Vec2(0.5f * w, 0.2f * h), engine::Vec2(0.75f * w, 0.75f * h),
                    engine::Vec2(0.5f * w, 0.25f * h), engine::Vec2(0.5f * w, 0.5f * h), -40);
        return true;
    }
    // The help picture, until a tap.
    helpNode = engine::Sprite::create("help.png");
    playLayer->addChild(helpNode, HELP_PICTURE_Z);
    helpNode->setPosition(w / 2, h / 2);
    return true;
}

void GameLayer::removeIngameHelp() {
    if (helpNode) {
        helpNode->removeFromParentAndCleanup(true);
        helpNode = nullptr;
    }
    GameManager* gm = GameManager::GetGM();
    if (!gm->helpShownToday) {
        gm->helpShownToday = true;
        gm->setGameDataInt(settings::HELP_SHOWN.name, 1);
    }
    // A fresh start: the tick again, a new contact listener, the deliveries from 0.
    if (playEvent(PlayEvent::Start)) startGame();
    if (pauseButton) pauseButton->setVisible(true);
    if (soundButton) soundButton->setVisible(true);
    if (musicButton) musicButton->setVisible(true);
    removeOverlayNodes();

    const float w = visibleSize.width, h = visibleSize.height;
    engine::Label* prompt =
        engine::Label::createWithTTF("Tap to Start", GAME_FONT, 32, engine::Size(w, 35),
                                     engine::TextHAlignment::CENTER, engine::TextVAlignment::TOP);
    prompt->setTextColor(engine::Color4B(0, 0, 0, 255));
    prompt->setFitToBox(32 * 0.6f);
    prompt->setPosition(w / 2, 0.4f * h);
    playLayer->addChild(prompt, TAP_PROMPT_Z, TAP_PROMPT_TAG);

    showSideSteps(playLayer, true);
    ShowHideIndicator(true);
}
