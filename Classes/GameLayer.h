// The game scene's one layer: it owns the physics world, the play container and nearly all
// game state. The class is one, its methods live in one source file per subsystem
// (GameLayer.cpp is the frame; GameLayerSound.cpp, GameLayerField.cpp, ... the rest).
// Fields are public: the desktop dump and the tests read them directly.
//
// Units: physics in metres, kilograms and seconds; the screen in design points;
// PTM_RATIO points per metre; body angles in radians, sprite rotations in degrees clockwise.
#pragma once

#include <box2d/box2d.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "BatsmanRig.h"
#include "GameEvents.h"
#include "InningsData.h"
#include "JointData.h"
#include "MyBall.h"
#include "PlayState.h"
#include "PopupIds.h"
#include "engine/Event.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/LayerColor.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/ProgressBar.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/TableView.h"

class MyBall;
class MyContactListener;

// Points per metre between the physics world and the screen.
constexpr float PTM_RATIO = 32.0f;
// The font of every label of the game.
constexpr const char* GAME_FONT = "fonts/TREBUCBD.TTF";
// Radians to the engine's clockwise degrees: rotation = -(angle * RAD_TO_DEG).
constexpr float RAD_TO_DEG = 57.29578f;

// The achievements list's table view asks the layer for its rows (data source) and tells it of
// taps and scrolling (delegate).
class GameLayer : public engine::Layer,
                  public engine::TableViewDataSource,
                  public engine::TableViewDelegate {
  public:
    // ===================================================================== frame (GameLayer.cpp)
    // The game scene: an empty scene holding one game layer (none if it failed to initialise).
    static engine::Scene* createScene();
    // Two-phase creation: construct, init(), autorelease; null when init fails.
    static GameLayer* create();
    // The game layer of `scene` (a game scene holds one), or null for any other scene.
    static GameLayer* inScene(engine::Scene* scene);

    GameLayer();
    ~GameLayer() override;
    bool init() override;
    void onEnter() override;
    void onExit() override;

    // Twice the value; screen values of the roof, the run indicators and the boundary test
    // pass through it.
    static float GetPVal(float v);
    void setupWorld();
    // Per-frame physics: fixed steps of FIXED_TIMESTEP, at most five a frame.
    void SetSpriteAsPerBodyPosition(float dt);
    void resetVariables();
    // Listener of "applicationWillEnterForeground".
    void onApplicationWillEnterForeground();

    static constexpr float FIXED_TIMESTEP = 1.0f / 60.0f;
    static constexpr int MAX_STEPS_PER_FRAME = 5;

    b2World* world = nullptr;
    double accumulator = 0;
    engine::LayerColor* playLayer = nullptr;
    engine::Size visibleSize;
    std::string buttonFrameSuffix = "_v.png";
    MyBall* currentBall = nullptr;
    // Keeps the blank ball record of the initialisation alive.
    engine::RefPtr<MyBall> initialBall;
    MyContactListener* contactListener = nullptr;
    engine::EventListenerTouchAllAtOnce* touchListener = nullptr;
    engine::EventListenerCustom* foregroundListener = nullptr;
    engine::EventListenerKeyboard* keyListener = nullptr;
    // Physics steps run since the layer was made (dumps and tests; the game never reads it).
    unsigned long physicsSteps = 0;

    // ================================================ sound buttons (GameLayerSound.cpp)
    void AddSoundMusicButtons();
    void Sound_on_off_fun(engine::Ref* sender);
    void Music_on_off_fun(engine::Ref* sender);

    engine::MenuItemImage* soundButton = nullptr;
    engine::MenuItemImage* musicButton = nullptr;

    // ====================================================== field: ground, stumps, roof
    void setupGround();
    void DrawFlaps();

    b2Body* groundBody = nullptr;
    b2Body* trolleyBody = nullptr;
    engine::Sprite* stumpFront = nullptr;
    engine::Sprite* stumpMiddle = nullptr;
    engine::Sprite* stumpBack = nullptr;

    // ================================================================================ batsman
    void createPlayer();
    void drawrightleg_fixed(engine::Vec2 unused);
    void drawleftleg_fixed(engine::Vec2 unused);
    void drawlefthand(engine::Vec2 unused);
    void drawrighthand(engine::Vec2 unused);
    void changeFaceExp(int code);
    void setNormalFaceExp(float dt);
    void ShowHidePlayer(bool show);
    void ShowHideZarvikPlayer(bool show);
    void ShowHideIndicator(bool show);
    void move_player_shadow();

    b2Body* playerBody = nullptr;
    b2Body* rightThighBody = nullptr;
    b2Body* rightShinBody = nullptr;
    b2Body* leftThighBody = nullptr;
    b2Body* leftShinBody = nullptr;
    b2Body* leftUpperArmBody = nullptr;
    b2Body* leftForearmBody = nullptr;
    b2Body* rightUpperArmBody = nullptr;
    b2Body* rightForearmBody = nullptr;
    b2Body* batBody = nullptr;
    b2Body* dragBody = nullptr;
    b2Body* natureBody = nullptr;
    std::array<JointData, 12> jointData = rig::jointRecords();
    // The field that holds the body a row of the joint table names (null until it is made).
    b2Body*& rigBody(rig::Body body);
    // What the four limb builders share: the rows of `limb` in the joint table, in order.
    void buildLimb(rig::Limb limb);
    engine::Sprite* playerShadow = nullptr;
    int faceExpression = 0;
    bool faceExpActive = false;
    engine::MenuItemImage* slideLeft = nullptr;
    engine::MenuItemImage* slideRight = nullptr;

    // ================================================================================== touch
    void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event);
    void onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* event);
    void onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event);
    void onTouchesCancelled(const std::vector<engine::Touch*>& touches, engine::Event* event);
    void CreateMouseJoint(b2Vec2 target);
    void slideLeftClicked(engine::Ref* sender);
    void slideRightClicked(engine::Ref* sender);
    void slideLeftgoing();
    void slideRightgoing();

    b2MouseJoint* mouseJoint = nullptr;
    b2Vec2 mouseTarget{0, 0};
    b2Vec2 touchOffset{0, 0};
    engine::Vec2 touchStart;
    // The play has had its first touch (set by playEvent only).
    const bool& playStarted = playStarted_;

    // ============================================================================= frame loop
    // The play's tick runs every TICK_SECONDS while a play goes on.
    static constexpr float TICK_SECONDS = 1.0f / 60.0f;
    void tick(float dt);
    void calculationsEveryFrame(float dt);
    void tickOne(float dt);
    // Frames to the next delivery after one that brought the play's ball count to
    // `ballsBowled`: 70 for the first five, then random and shorter as the play goes on.
    static int nextDeliveryInterval(int ballsBowled);

    int frameCounter = 0;
    int framesToNextBall = 60;
    int chooseBallType = 0;

    // ================================================================================== balls
    int GetBallType();
    void throwBall(int type);
    void setBallDeliveryData(MyBall* ball);
    void createBallSprite(MyBall* ball);
    void createBallBody(MyBall* ball);
    // Takes the ball's body out of the world and its picture and shadow off the screen,
    // together: no body is left pointing at a picture that has gone.
    void destroyBall(MyBall* ball);
    void removeOtherBalls();
    void removeAllBalls();
    void resetBallData(MyBall* ball);
    void move_ball_shadow(MyBall* ball);
    // Splits a splitting ball (type 2) that has crossed mid-screen unstruck: it becomes plain
    // and a struck plain ball is made beside it.
    void splitBall(MyBall* ball);

    // Live balls in the order thrown; each is retained while it is in the list.
    BallList balls;
    bool rapidFire = false;
    int rapidFireCount = 0;
    // Keeps the ball that currentBall names alive after the list lets go of it.
    engine::RefPtr<MyBall> currentBallHold;

    // ================================================================================ scoring
    void check_ball_bat_collision(MyBall* ball);
    bool check_left_right_boundries(MyBall* ball);
    void calculate_run(MyBall* ball);
    void ShowRunIndicator(MyBall* ball);
    void LoadRunIndicators();

    engine::Sprite* runIndicators[4] = {nullptr, nullptr, nullptr, nullptr};
    int sixesInRow = 0;
    int foursInRow = 0;
    // The scoring balls of this play (GameEvents.h), in order. The game itself never reads
    // the list; the desktop's dump does, and the wicket's event hands it to its observers.
    using ScoringShot = game::ScoringShot;
    std::vector<ScoringShot> scoringShots;

    // ================================================================================ innings
    bool check_bowled_wicket(MyBall* ball);
    void WicketFallNow();
    void CallPopup(float dt);
    void OutAnimationOver();
    void resetCurrentInningsData();
    void doreset();

    InningsData innings;
    MyBall* outBall = nullptr;
    // Keeps outBall alive after the list lets go of it (its type is reported at the end).
    engine::RefPtr<MyBall> outBallHold;

    // How the last wicket fell, said on the field for WICKET_LABEL_SECONDS: the ball never
    // touched the bat ("BOWLED") or left it first ("PLAYED ON"); "NEW BEST!" under it when
    // the innings beat the best score it started against. Set when the wicket falls (a saved
    // wicket has not fallen); a new innings clears it.
    enum class WicketKind { NONE, BOWLED, PLAYED_ON };
    static constexpr float WICKET_LABEL_SECONDS = 1.5f;
    WicketKind lastWicket = WicketKind::NONE;
    bool lastWicketNewBest = false;
    // The best score when this innings began (a pause raises the best at once).
    int bestBeforeInnings = 0;
    void showWicketLabel();
    // A challenge play (the desktop's daily challenge): no continue is offered, so that every
    // player's score counts alike.
    bool noContinues = false;
    // When set, the random source restarts from it as the play begins (its first touch), so
    // that the play's deliveries follow from it and the player's input alone (the desktop's
    // daily challenge seeds it from the date).
    std::optional<uint64_t> playSeed;

    // =============================================================================== power-ups
    void ShowPower();
    bool CheckBallColideWithPower(MyBall* ball);
    void StartPowerEffect();
    void ShowPowerText();
    void HidePower();
    void RemovePowerText(float dt);
    // Ends an offer or an effect, whatever the reason: an effect cut short brings the stumps
    // back (no stumps) and sets powerBallCounter back to 0, as its expiry does.
    void RemovePowerEffect();
    // Shows the stumps again at the end of a no-stumps power-up. A ball lying where they stand
    // came to rest there while they were away: it leaves the field instead of taking the
    // wicket the moment they are back.
    void bringBackStumps();

    int pendingPower = 0;
    int activePower = 0;
    int powerBallCounter = 0;
    int powerShownBalls = 0;
    bool powerVisible = false;

    // ================================================================================ effects
    void showBlastSix();
    void ShowBlastClean(MyBall* ball);
    void BlastMid(float dt);
    void BlastOver(float dt);

    // ================================================================================= energy
    void AddMenuEnergy();
    void FuelUpdate(float dt);
    // The meter's filled picture for an energy level (by its whole part).
    static const char* energyFillFor(double fuel);
    // Charges one play when its whole cost is there (false, and nothing paid, otherwise) and
    // restarts the refill minutes from now.
    bool payForPlay();

    engine::Layer* energyLayer = nullptr;
    engine::ProgressBar* energySlider = nullptr;
    engine::Label* energyLabel = nullptr;
    // The filled picture the meter shows now ("" until it is built).
    std::string energyFillFrame;

    // ==================================================================== out-of-energy panel
    void CloseOutOfEnergy(engine::Ref* sender);
    void PurchaseEnergy(engine::Ref* sender);
    void onInappDoneRefillEnergy(engine::Ref* sender);

    bool newGameRequested = false;
    // The panel is up; a tutorial step or the panel is over the field (set by playEvent only).
    const bool& outOfEnergyShown = outOfEnergyShown_;
    const bool& overlayShown = overlayShown_;

    // =============================================================================== continue
    void ShowThirdUmpirePrompt();
    void ShowVideoAd(engine::Ref* sender);
    void ShowVideoAdEnergy(engine::Ref* sender);
    void SkipVideoAd(engine::Ref* sender);
    void onIncentVideoPlayed(engine::Ref* sender);
    void onIncentVideoClosed(engine::Ref* sender);
    void onInterstitialAdClosed(engine::Ref* sender);
    void resumeAfterVid(float dt);
    void resumeAfterVidClosed(float dt);
    void handleVideoGratified();

    engine::Layer* thirdUmpireLayer = nullptr;
    // "NOT OUT! Tap to continue" waits (set by playEvent only).
    const bool& wicketSaved = wicketSaved_;
    // What the video the host is playing was asked for; an answer that finds its panel or
    // prompt gone still pays an energy video, and a stray answer changes nothing.
    enum class VideoReward { NONE, CONTINUE, ENERGY };
    VideoReward videoPending = VideoReward::NONE;

    // ===================================================================== menus and popups
    // The menu layers slide in, and out again on the way into play, in this time.
    static constexpr float SLIDE_SECONDS = 0.5f;
    // Shows popup `id` once playEvent has opened it; any other popup is refused.
    void showPopup(POPUP_SCREEN_IDS id);
    void RunMenuAnimation(float dt);
    // The popup `closing` has gone on the way into play.
    void popupHideAnimationOver(POPUP_SCREEN_IDS closing);
    void AddTopMenu();
    void AddBottomMenu();
    void AddMenuLabels();
    // The in-play pause button in a menu of its own; built with the menus.
    void AddPauseButton();
    // Removes from playLayer the overlays that a popup, the back key or the start of a play
    // clears: the tap prompts (13721) and the out-of-energy panel (13722 to 13732).
    void removeOverlayNodes();

    engine::Layer* topMenuLayer = nullptr;
    // The menu of topMenuLayer: the shop button (when the host offers the shop), then play,
    // resume and restart.
    engine::Menu* topMenu = nullptr;
    engine::MenuItemImage* shopButton = nullptr;
    engine::Layer* bottomMenuLayer = nullptr;
    // The bottom menu's shop button, and a new one like it (ShowShop). While the achievements
    // list is open a second one stands over the list, where this one lies under it.
    engine::MenuItemImage* bottomShopButton = nullptr;
    engine::MenuItemImage* makeBottomShopButton();
    engine::Layer* menuLabelsLayer = nullptr;
    engine::Layer* logoLayer = nullptr;
    // Touches and the tick's play stand still (set by playEvent only).
    const bool& gamePaused = gamePaused_;
    // The popup the play state has open (set by playEvent only; the start opens the main menu).
    const POPUP_SCREEN_IDS& currentPopup = currentPopup_;
    bool interstitialDue = false;
    // The out popup waits for the host to report the interstitial closed; its answer acts only
    // then.
    const bool& interstitialAwaited = interstitialAwaited_;
    engine::MenuItemImage* playButton = nullptr;
    engine::MenuItemImage* resumeButton = nullptr;
    engine::MenuItemImage* restartButton = nullptr;
    engine::MenuItemImage* pauseButton = nullptr;
    engine::Label* bestScoreLabel = nullptr;
    engine::Label* runsLabel = nullptr;

    // ============================================================================ score board
    void drawScoreBoard();
    void updateScorePanel();
    void hideNextTarget(bool show);
    int updateLastPanel(int n);
    bool is_digits(const std::string& text);
    void onServerCallbackRecived(engine::Ref* sender);
    void onRefreshServerCallback(float dt);
    // Entries the host has filled ("NEXTARRAYSIZE"), counted within the loaded list.
    static int filledEntries();
    // The target bands it reads and lowers are the game manager's (targetSlots and the rest).

    engine::Layer* scoreBoardLayer = nullptr;
    engine::Sprite* playerPanelSprite = nullptr;
    engine::Sprite* targetPanelSprite = nullptr;
    engine::Label* currentRunsLabel = nullptr;
    engine::Label* playerRankLabel = nullptr;
    engine::Label* targetRankTitle = nullptr;
    engine::Label* targetNameLabel = nullptr;
    engine::Label* targetRankLabel = nullptr;
    engine::Label* targetScoreLabel = nullptr;
    int lastPanelIndex = 1;

    // =========================================================================== achievements
    // Fills the fifteen names, by index; the constructor calls it.
    void fillAchievementData();
    void CheckAchievements(MyBall* ball);
    void UnlockAchievement(int index);
    void HideAchievementPanel(float dt);
    void RemoveAchievementPanel();
    void ShowAchievement(engine::Ref* sender);
    void HideAchievementTable();
    void RemoveAchievementTable();
    // The list's data source and delegate.
    long numberOfCellsInTableView(engine::TableView* table) override;
    engine::Size tableCellSizeForIndex(engine::TableView* table, long idx) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, long idx) override;
    void tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) override;
    void scrollViewDidScroll(engine::ScrollView* view) override;
    void scrollViewDidZoom(engine::ScrollView* view) override;

    std::vector<std::string> achievementNames;
    engine::LayerColor* achievementPanel = nullptr;
    engine::TableView* achievementTable = nullptr;
    bool achievementTableShown = false;
    bool achievementTableClosing = false;

    // =================================================================================== help
    void showIngameHelp2();
    void removeIngameHelp();
    // The demo ball of a practice step: its picture at `at` (points) and its body, inactive.
    void addHelpBall(engine::Vec2 at);
    // Destroys the demo ball's body and takes its picture off the screen, together (and any
    // picture under the demo ball's tag left without a body).
    void removeHelpBall();
    // The hand that shows the swipe from `start` to `to` and back to `back`, and the arrow.
    void addHelpHand(engine::Vec2 start, engine::Vec2 to, engine::Vec2 back, engine::Vec2 arrowAt,
                     float arrowRotation);

    int helpStep = 0;
    b2Body* helpBallBody = nullptr;
    engine::Sprite* helpNode = nullptr;

    // ============================================================================== play flow
    void NewGameClicked(engine::Ref* sender);
    void resumeGame(engine::Ref* sender);
    void RestartGame(engine::Ref* sender);
    void goPauseButton(engine::Ref* sender);
    void ShowScore(engine::Ref* sender);
    void Share(engine::Ref* sender);
    void ShowProfile(engine::Ref* sender);
    void ShowShop(engine::Ref* sender);
    void openKurloChop(engine::Ref* sender);
    void showIngameHelp();
    void startGame();
    void ExitClicked();
    void onKeyReleased(engine::KeyCode key, engine::Event* event);
    // Enter and Space on the game's own screens (a keyboard's answer to the green button):
    // true when the screen had a default action and it was taken.
    bool pressDefaultButton();
    // Where the road into play hands over to the in-game help and the out-of-energy panel:
    // builds tutorial step `step`, false when there is no step to show (play then starts
    // normally); shows the panel that offers energy instead of the play.
    bool buildHelpStep(int step);
    void showOutOfEnergyPanel();
    // Energy the play or restart button needs: true when a play has to be refused.
    bool tooLittleEnergy() const;

    // Where the play stands (PlayState.h); only playEvent moves it.
    PlayState playState() const { return playState_; }
    // Moves the play on at `event` by its row of PLAY_FLOW: the state, the flags it sets and
    // the tick. A state with no row for the event refuses it: logged, nothing changes, false.
    bool playEvent(PlayEvent event);
    // The state has a row for `event` (asks without moving, or logging).
    bool acceptsPlayEvent(PlayEvent event) const;
    // A guard on what may happen in a state asks these rather than the flags behind them.
    // A play is under way with its stumps standing: its tick runs (a pause popup leaves it
    // running; a ball on the stumps stops it).
    bool isPlayRunning() const;
    // The pause popup may open over the play: it runs and no tutorial step or out-of-energy
    // panel holds it.
    bool canPausePlay() const;
    // The out popup of a fallen wicket is on its way (the 0.7 s after the wicket).
    bool isOutPopupPending() const;
    // The tap or the back key after "NOT OUT! Tap to continue": the saved innings goes on.
    void resumeSavedWicket();
    // The three stumps stand upright again at once.
    void resetStumps();

    // Set by the press that paid for the play now on its way in, cleared when it starts: a
    // paid play starts even when less than one cost of energy is left after the charge.
    bool paidPlayStarting = false;

  private:
    // The pause popup over the play, from the pause button, the back key or the application's
    // return: `event` is Pause or TutorialLeft.
    void openPausePopup(PlayEvent event);

    PlayState playState_ = PlayState::Menu;
    bool gamePaused_ = true;
    bool playStarted_ = false;
    bool overlayShown_ = false;
    bool outOfEnergyShown_ = false;
    bool wicketSaved_ = false;
    bool interstitialAwaited_ = false;
    POPUP_SCREEN_IDS currentPopup_ = POPUP_MAIN_MENU;
};
