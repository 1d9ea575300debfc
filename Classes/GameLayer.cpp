// The game layer's frame: construction, the fixed build order of the play scene, the physics
// world and its fixed step, and the layer's life cycle. Physics time advances only in whole
// steps of FIXED_TIMESTEP; a frame never runs more than MAX_STEPS_PER_FRAME of them, and the
// time of dropped steps is not made up later.
#include "GameLayer.h"

#include <cassert>
#include <cfloat>
#include <cmath>

#include "GameManager.h"
#include "MyBall.h"
#include "MyContactListener.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/NotificationCenter.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"

namespace {

// The host's call-backs arrive as these notifications (see the constructor).
const char* const kHostNotifications[] = {
    "onServerCallbackRecived",   "onIncentVideoPlayed",    "onIncentVideoClosed",
    "onResultInAppRefillEnergy", "onInterstitialAdClosed",
};

engine::EventDispatcher* dispatcher() {
    return engine::Director::getInstance()->getEventDispatcher();
}

struct RunIndicatorSprite {
    const char* frame;
    bool rightSide;
    float y;
    int tag;
};

// Right-hand sprites sit 15 points in from the right edge, left-hand ones 15 points in.
const RunIndicatorSprite kRunIndicatorSprites[] = {
    {"score_R_1.png", true, 40, 2131},   {"score_R_2.png", true, 200, 2132},
    {"score_R_4.png", true, 440, 2133},  {"score_R_6.png", true, 580, 2134},
    {"score_L_4.png", false, 440, 2135}, {"score_L_6.png", false, 580, 2136},
};

}  // namespace

// The game manager's hand-over to the play scene, here beside the scene it makes so that the
// manager's own files need not know the scene.
void GameManager::GotoGame() {
    // Both sheets decode at once; the frames are then added in their order.
    engine::TextureCache::getInstance().preload({"ss.png", "sss.png"});
    auto& frames = engine::SpriteFrameCache::getInstance();
    frames.addSpriteFramesWithFile("ss.plist", "ss.png");
    frames.addSpriteFramesWithFile("sss.plist", "sss.png");
    engine::Director::getInstance()->replaceScene(GameLayer::createScene());
}

engine::Scene* GameLayer::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (!scene) return nullptr;
    GameLayer* layer = GameLayer::create();
    if (layer) scene->addChild(layer);
    return scene;
}

GameLayer* GameLayer::create() {
    return engine::create<GameLayer>();
}

GameLayer* GameLayer::inScene(engine::Scene* scene) {
    if (!scene) return nullptr;
    for (engine::Node* child : scene->getChildren())
        if (auto* layer = dynamic_cast<GameLayer*>(child)) return layer;
    return nullptr;
}

GameLayer::GameLayer() {
    fillAchievementData();
    auto& centre = engine::NotificationCenter::getInstance();
    centre.addObserver(
        this, [this](engine::Ref* o) { onServerCallbackRecived(o); }, "onServerCallbackRecived");
    centre.addObserver(
        this, [this](engine::Ref* o) { onIncentVideoPlayed(o); }, "onIncentVideoPlayed");
    centre.addObserver(
        this, [this](engine::Ref* o) { onIncentVideoClosed(o); }, "onIncentVideoClosed");
    centre.addObserver(
        this, [this](engine::Ref* o) { onInappDoneRefillEnergy(o); }, "onResultInAppRefillEnergy");
    centre.addObserver(
        this, [this](engine::Ref* o) { onInterstitialAdClosed(o); }, "onInterstitialAdClosed");
}

GameLayer::~GameLayer() {
    auto& centre = engine::NotificationCenter::getInstance();
    for (const char* name : kHostNotifications) centre.removeObserver(this, name);
    removeOtherBalls();
    // The balls still in play leave with the world: observers hear of them as of any ball
    // gone, so that nothing keeps a ball of this layer (a next layer may take its address).
    for (MyBall* ball : balls)
        if (ball->body) game::publish(game::BallGone{*this, *ball});
    delete world;
    world = nullptr;
    delete contactListener;
    contactListener = nullptr;
}

bool GameLayer::init() {
    if (!Layer::init()) return false;
    engine::log("gamelayer : init called");

    touchListener = engine::EventListenerTouchAllAtOnce::create();
    touchListener->onTouchesBegan = [this](const std::vector<engine::Touch*>& t, engine::Event* e) {
        onTouchesBegan(t, e);
    };
    touchListener->onTouchesMoved = [this](const std::vector<engine::Touch*>& t, engine::Event* e) {
        onTouchesMoved(t, e);
    };
    touchListener->onTouchesEnded = [this](const std::vector<engine::Touch*>& t, engine::Event* e) {
        onTouchesEnded(t, e);
    };
    dispatcher()->addEventListenerWithFixedPriority(touchListener, -10);

    visibleSize = engine::Director::getInstance()->getVisibleSize();

    playLayer = engine::LayerColor::create(engine::Color4B(255, 255, 255, 255));
    addChild(playLayer, 10);
    playLayer->setPosition(0, 0);
    playLayer->setAnchorPoint(engine::Vec2(0, 0));

    buttonFrameSuffix = ".png";

    engine::log("gamelayer : setupworld called");
    setupWorld();
    engine::log("gamelayer : setup ground called");
    setupGround();
    engine::log("gamelayer : draw flaps called");
    DrawFlaps();

    // The blank record stands in for the current ball until the first delivery; the layer
    // keeps it alive.
    MyBall* blank = new MyBall();
    initialBall = blank;
    blank->release();
    currentBall = blank;
    resetBallData(currentBall);

    playerShadow = engine::Sprite::createWithSpriteFrameName("shadow.png");
    playerShadow->setScale(1.2f, 1.5f);
    playLayer->addChild(playerShadow);

    engine::log("gamelayer : creating player called");
    createPlayer();

    schedule(&GameLayer::SetSpriteAsPerBodyPosition);

    resetVariables();
    LoadRunIndicators();

    for (const RunIndicatorSprite& r : kRunIndicatorSprites) {
        engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(r.frame);
        sprite->setPosition(r.rightSide ? visibleSize.width - 15 : 15, r.y);
        playLayer->addChild(sprite, 0, r.tag);
        sprite->setVisible(false);
    }

    showPopup(POPUP_MAIN_MENU);
    GameManager::GetGM()->playMusic("menu_music.ogg");
    schedule(&GameLayer::FuelUpdate, 5.0f);

    foregroundListener = engine::EventListenerCustom::create(
        "applicationWillEnterForeground",
        [this](engine::EventCustom*) { onApplicationWillEnterForeground(); });
    dispatcher()->addEventListenerWithFixedPriority(foregroundListener, 1);

    drawScoreBoard();
    if (scoreBoardLayer) scoreBoardLayer->setVisible(false);

    GameManager::GetGM()->checkDailyReset();
    bestBeforeInnings = GameManager::GetGM()->bestScore;

    engine::log("gamelayer : init complete");
    return true;
}

void GameLayer::onApplicationWillEnterForeground() {
    FuelUpdate(0);
    // A play that was running when the application left comes back paused, unless it is
    // paused already (a popup, a video) or the continue prompt holds it.
    if (canPausePlay() && !gamePaused && !thirdUmpireLayer) {
        RemovePowerText(0);
        playEvent(PlayEvent::Pause);
        showPopup(POPUP_PAUSE);
    }
}

void GameLayer::onEnter() {
    Layer::onEnter();
    // The back key reaches the layer only while it is on screen.
    if (!keyListener) {
        keyListener = engine::EventListenerKeyboard::create();
        keyListener->onKeyReleased = [this](engine::KeyCode key, engine::Event* e) {
            onKeyReleased(key, e);
        };
        dispatcher()->addEventListenerWithSceneGraphPriority(keyListener, this);
    }
}

void GameLayer::onExit() {
    stopAllActions();
    unscheduleAllCallbacks();
    removeAllChildrenWithCleanup(true);
    dispatcher()->removeAllEventListeners();
    touchListener = nullptr;
    foregroundListener = nullptr;
    keyListener = nullptr;
    Layer::onExit();
}

float GameLayer::GetPVal(float v) {
    return v + v;
}

void GameLayer::setupWorld() {
    b2Vec2 gravity(0.0f, -10.0f);
    world = new b2World(gravity);
    world->SetAllowSleeping(true);
    world->SetContinuousPhysics(true);
    // Forces are cleared once a frame, after all of its steps.
    world->SetAutoClearForces(false);
    world->ClearForces();
}

void GameLayer::SetSpriteAsPerBodyPosition(float dt) {
    // Balls thrown during this update wait for the next frame.
    const size_t ballCount = balls.size();

    accumulator += dt;
    const int steps = static_cast<int>(std::floor(accumulator / FIXED_TIMESTEP));
    if (steps > 0) accumulator -= steps * FIXED_TIMESTEP;
#ifndef NDEBUG
    assert("Accumulator must have a value lesser than the fixed time step" &&
           accumulator < FIXED_TIMESTEP + FLT_EPSILON);
#else
    if (!(accumulator < FIXED_TIMESTEP + FLT_EPSILON))
        engine::log("gamelayer : accumulator %.9f is not below one step", accumulator);
#endif

    const int run = steps < MAX_STEPS_PER_FRAME ? steps : MAX_STEPS_PER_FRAME;
    for (int i = 0; i < run; ++i) {
        world->Step(FIXED_TIMESTEP, 8, 3);
        ++physicsSteps;
        for (size_t b = 0; b < ballCount && b < balls.size(); ++b) {
            MyBall* ball = balls[b];
            if (ball->state != MyBall::STATE_HIT_HANDLED && ball->state != MyBall::STATE_FINISHED)
                check_ball_bat_collision(ball);
        }
        for (b2Body* body = world->GetBodyList(); body; body = body->GetNext()) {
            auto* node = reinterpret_cast<engine::Node*>(body->GetUserData().pointer);
            if (!node) continue;
            const b2Vec2 p = body->GetPosition();
            node->setPosition(p.x * PTM_RATIO, p.y * PTM_RATIO);
            node->setRotation(-(body->GetAngle() * RAD_TO_DEG));
        }
    }
    world->ClearForces();
    move_player_shadow();
}

void GameLayer::resetVariables() {
    RemovePowerText(0);
    innings.clearFlags();
    removeOtherBalls();
    // The balls bowled are left for the start of the next play to reset.
    innings.clearCountersExceptBalls();
}
