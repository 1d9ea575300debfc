// The window's input path, on SDL's "dummy" video driver (a real window and renderer with
// no display): SDL events in, engine touches, keys and application calls out.
#include <SDL.h>

#include <cstdlib>

#include "PlatformFixture.h"
#include "engine/Application.h"
#include "engine/Audio.h"
#include "engine/Event.h"
#include "engine/EventDispatcher.h"
#include "engine/Scene.h"
#include "platform/sdl/SdlAudio.h"

namespace platformtest {
namespace {

using engine::Vec2;

struct Seen {
    std::string phase;
    int id;
    Vec2 location, previous, start;
};

class CountingApp : public engine::Application {
  public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override { ++background; }
    void applicationWillEnterForeground() override { ++foreground; }
    int background = 0, foreground = 0;
};

class InputTest : public testing::Test {
  protected:
    void SetUp() override {
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
        engine::Director::reset();
        platform::PlatformOptions options;
        options.width = 568;  // half the design size: a pixel is two points each way
        options.height = 320;
        options.audio = platform::PlatformOptions::Audio::Off;
        if (!platform_.init(options)) GTEST_SKIP() << "SDL's dummy video driver is missing";
        engine::Director* director = engine::Director::getInstance();
        director->getView()->setDesignResolutionSize(kDesignWidth, kDesignHeight,
                                                     engine::ResolutionPolicy::EXACT_FIT);
        auto* touches = engine::EventListenerTouchAllAtOnce::create();
        auto record = [this](const char* phase) {
            return [this, phase](const std::vector<engine::Touch*>& ts, engine::Event*) {
                for (const engine::Touch* t : ts) {
                    seen_.push_back(Seen{phase, t->id, t->getLocation(), t->getPreviousLocation(),
                                         t->getStartLocation()});
                }
            };
        };
        touches->onTouchesBegan = record("began");
        touches->onTouchesMoved = record("moved");
        touches->onTouchesEnded = record("ended");
        touches->onTouchesCancelled = record("cancelled");
        director->getEventDispatcher()->addEventListenerWithFixedPriority(touches, 1);
        auto* keys = engine::EventListenerKeyboard::create();
        keys->onKeyReleased = [this](engine::KeyCode k, engine::Event*) { released_.push_back(k); };
        director->getEventDispatcher()->addEventListenerWithFixedPriority(keys, 1);
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);  // the window's own start-up events
    }
    void TearDown() override {
        engine::shutdown();
        platform_.shutdown();
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    }
    static void mouse(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.which = which;
            e.motion.state = SDL_BUTTON_LMASK;
            e.motion.x = x, e.motion.y = y;
        } else {
            e.button.which = which;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x, e.button.y = y;
        }
        SDL_PushEvent(&e);
    }
    static void finger(Uint32 type, SDL_TouchID device, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = device;
        e.tfinger.fingerId = id;
        e.tfinger.x = x, e.tfinger.y = y;
        SDL_PushEvent(&e);
    }
    static void key(Uint32 type, SDL_Keycode sym, Uint16 mod = 0) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = sym;
        e.key.keysym.mod = mod;
        SDL_PushEvent(&e);
    }
    static void window(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        SDL_PushEvent(&e);
    }

    platform::SdlPlatform platform_;
    std::vector<Seen> seen_;
    std::vector<engine::KeyCode> released_;
};

// The game follows one pointer, as on the phone, where it reads the first touch: the mouse's
// left button or the first finger down, until it is lifted. A second finger, or the mouse
// while a finger is down, is no touch; a finger is never also a mouse click.
TEST_F(InputTest, TheFirstPointerDownBecomesTheTouchInDesignPoints) {
    mouse(SDL_MOUSEBUTTONDOWN, 100, 50);
    mouse(SDL_MOUSEMOTION, 150, 60);
    // What SDL makes of a finger for mouse-only programs, and of a mouse for touch-only ones:
    // the real event arrives too, so these copies must be dropped.
    mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_TOUCH_MOUSEID);
    finger(SDL_FINGERDOWN, SDL_MOUSE_TOUCHID, 0, 0.1f, 0.1f);
    finger(SDL_FINGERDOWN, 7, 42, 0.5f, 0.25f);  // while the mouse is down: not followed
    finger(SDL_FINGERMOTION, 7, 42, 0.75f, 0.25f);
    finger(SDL_FINGERUP, 7, 42, 0.75f, 0.5f);
    mouse(SDL_MOUSEBUTTONUP, 150, 60);
    // A release without a press (the press happened outside the window) is no touch.
    mouse(SDL_MOUSEBUTTONUP, 1, 1);
    // A finger on its own plays as the mouse does, at the same design points.
    finger(SDL_FINGERDOWN, 7, 43, 0.5f, 0.25f);
    finger(SDL_FINGERDOWN, 7, 44, 0.1f, 0.9f);  // a second finger: ignored to its release
    mouse(SDL_MOUSEBUTTONDOWN, 20, 20);         // the mouse while a finger is down: ignored
    finger(SDL_FINGERMOTION, 7, 44, 0.2f, 0.9f);
    finger(SDL_FINGERMOTION, 7, 43, 0.75f, 0.25f);
    mouse(SDL_MOUSEBUTTONUP, 20, 20);
    finger(SDL_FINGERUP, 7, 43, 0.75f, 0.5f);
    finger(SDL_FINGERUP, 7, 44, 0.2f, 0.9f);
    ASSERT_TRUE(platform_.pumpEvents());

    const struct {
        const char* phase;
        Vec2 location, previous, start;
    } want[] = {
        {"began", Vec2(200, 540), Vec2(200, 540), Vec2(200, 540)},
        {"moved", Vec2(300, 520), Vec2(200, 540), Vec2(200, 540)},
        {"ended", Vec2(300, 520), Vec2(300, 520), Vec2(200, 540)},
        {"began", Vec2(568, 480), Vec2(568, 480), Vec2(568, 480)},
        {"moved", Vec2(852, 480), Vec2(568, 480), Vec2(568, 480)},
        {"ended", Vec2(852, 320), Vec2(852, 480), Vec2(568, 480)},
    };
    ASSERT_EQ(seen_.size(), std::size(want));
    for (size_t i = 0; i < seen_.size(); ++i) {
        SCOPED_TRACE("touch event " + std::to_string(i));
        EXPECT_EQ(seen_[i].phase, want[i].phase);
        EXPECT_EQ(seen_[i].id, 0);
        EXPECT_EQ(seen_[i].location, want[i].location);
        EXPECT_EQ(seen_[i].previous, want[i].previous);
        EXPECT_EQ(seen_[i].start, want[i].start);
    }
    // With every finger up, the next one is followed again.
    finger(SDL_FINGERDOWN, 7, 45, 0.5f, 0.5f);
    ASSERT_TRUE(platform_.pumpEvents());
    ASSERT_EQ(seen_.size(), std::size(want) + 1);
    EXPECT_EQ(seen_.back().phase, "began");
}

// A script's finger takes the same path as the window's pointers: its design points reach the
// game as they are (no round trip through pixels), the input observer hears each phase, and it
// is one more pointer under the one-pointer rule (the mouse held first keeps the touch, and a
// script's press meanwhile is no touch, nor are its moves and release).
TEST_F(InputTest, AScriptsFingerIsOnePointerMoreOnTheWindowsPath) {
    using Kind = platform::InputRecord::Kind;
    std::vector<platform::InputRecord> heard;
    platform_.setInputObserver([&](const platform::InputRecord& r) { heard.push_back(r); });
    platform_.scriptTouch(Kind::TOUCH_BEGAN, Vec2(100.25f, 50.5f));
    platform_.scriptTouch(Kind::TOUCH_MOVED, Vec2(130, 70));
    mouse(SDL_MOUSEBUTTONDOWN, 20, 20);  // the script's finger is down: no touch
    ASSERT_TRUE(platform_.pumpEvents());
    platform_.scriptTouch(Kind::TOUCH_ENDED, Vec2(131, 71));
    mouse(SDL_MOUSEBUTTONUP, 20, 20);
    mouse(SDL_MOUSEBUTTONDOWN, 100, 50);  // the mouse first, now
    ASSERT_TRUE(platform_.pumpEvents());
    platform_.scriptTouch(Kind::TOUCH_BEGAN, Vec2(300, 300));
    platform_.scriptTouch(Kind::TOUCH_MOVED, Vec2(310, 300));
    platform_.scriptTouch(Kind::TOUCH_ENDED, Vec2(310, 300));
    mouse(SDL_MOUSEBUTTONUP, 100, 50);
    ASSERT_TRUE(platform_.pumpEvents());

    const struct {
        const char* phase;
        Kind kind;
        Vec2 location, previous, start;
    } want[] = {
        {"began", Kind::TOUCH_BEGAN, Vec2(100.25f, 50.5f), Vec2(100.25f, 50.5f),
         Vec2(100.25f, 50.5f)},
        {"moved", Kind::TOUCH_MOVED, Vec2(130, 70), Vec2(100.25f, 50.5f), Vec2(100.25f, 50.5f)},
        {"ended", Kind::TOUCH_ENDED, Vec2(131, 71), Vec2(130, 70), Vec2(100.25f, 50.5f)},
        {"began", Kind::TOUCH_BEGAN, Vec2(200, 540), Vec2(200, 540), Vec2(200, 540)},
        {"ended", Kind::TOUCH_ENDED, Vec2(200, 540), Vec2(200, 540), Vec2(200, 540)},
    };
    ASSERT_EQ(seen_.size(), std::size(want));
    ASSERT_EQ(heard.size(), std::size(want));
    for (size_t i = 0; i < seen_.size(); ++i) {
        SCOPED_TRACE("touch event " + std::to_string(i));
        EXPECT_EQ(seen_[i].phase, want[i].phase);
        EXPECT_EQ(seen_[i].id, 0);
        EXPECT_EQ(seen_[i].location, want[i].location);
        EXPECT_EQ(seen_[i].previous, want[i].previous);
        EXPECT_EQ(seen_[i].start, want[i].start);
        EXPECT_EQ(heard[i].kind, want[i].kind);
        EXPECT_EQ(heard[i].location, want[i].location);
    }
}

// The wheel reaches the game at the pointer, in design points and notches (positive towards
// the user, down a list), whichever way the system says it turns; the list keys arrive as the
// game's own key codes.
TEST_F(InputTest, TheWheelAndTheListKeysArriveInTheGamesTerms) {
    std::vector<platform::InputRecord> records;
    platform_.setInputObserver([&](const platform::InputRecord& r) { records.push_back(r); });
    auto wheel = [](float y, Uint32 direction, Uint32 which = 0) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.which = which;
        e.wheel.preciseY = y;
        e.wheel.y = int(y);
        e.wheel.direction = direction;
        e.wheel.mouseX = 100;
        e.wheel.mouseY = 50;
        SDL_PushEvent(&e);
    };
    wheel(-2, SDL_MOUSEWHEEL_NORMAL);
    wheel(0.5f, SDL_MOUSEWHEEL_NORMAL);
    wheel(-1, SDL_MOUSEWHEEL_FLIPPED);
    wheel(3, SDL_MOUSEWHEEL_NORMAL, SDL_TOUCH_MOUSEID);  // a touch pad's copy: dropped
    wheel(0, SDL_MOUSEWHEEL_NORMAL);                     // no turn: nothing
    for (SDL_Keycode k : {SDLK_UP, SDLK_DOWN, SDLK_PAGEUP, SDLK_PAGEDOWN, SDLK_HOME, SDLK_END}) {
        key(SDL_KEYDOWN, k);
        key(SDL_KEYUP, k);
    }
    ASSERT_TRUE(platform_.pumpEvents());

    std::vector<float> lines;
    for (const platform::InputRecord& r : records) {
        if (r.kind != platform::InputRecord::Kind::SCROLL) continue;
        lines.push_back(r.lines);
        EXPECT_EQ(r.location, Vec2(200, 540));
    }
    EXPECT_EQ(lines, (std::vector<float>{2, -0.5f, -1}));
    using engine::KeyCode;
    EXPECT_EQ(released_,
              (std::vector<KeyCode>{KeyCode::UP_ARROW, KeyCode::DOWN_ARROW, KeyCode::PAGE_UP,
                                    KeyCode::PAGE_DOWN, KeyCode::HOME, KeyCode::END}));
}

TEST_F(InputTest, KeysWindowStateAndQuit) {
    CountingApp app;
    key(SDL_KEYDOWN, SDLK_ESCAPE);
    key(SDL_KEYUP, SDLK_ESCAPE);
    key(SDL_KEYUP, SDLK_AC_BACK);
    key(SDL_KEYUP, SDLK_a);
    window(SDL_WINDOWEVENT_FOCUS_LOST);
    window(SDL_WINDOWEVENT_MINIMIZED);  // already in the background: no second call
    window(SDL_WINDOWEVENT_FOCUS_GAINED);
    ASSERT_TRUE(platform_.pumpEvents());
    EXPECT_EQ(released_,
              (std::vector<engine::KeyCode>{engine::KeyCode::BACK, engine::KeyCode::BACK}));
    EXPECT_EQ(app.background, 1);
    EXPECT_EQ(app.foreground, 1);

    // Alt+Enter goes to full screen and back; it is not a key for the game.
    key(SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT);
    key(SDL_KEYUP, SDLK_RETURN, KMOD_LALT);
    ASSERT_TRUE(platform_.pumpEvents());
    EXPECT_TRUE(platform_.isFullscreen());
    key(SDL_KEYDOWN, SDLK_F11);
    ASSERT_TRUE(platform_.pumpEvents());
    EXPECT_FALSE(platform_.isFullscreen());
    EXPECT_EQ(released_.size(), 2u);

    // A new window size becomes the view's frame.
    SDL_SetWindowSize(platform_.window(), 800, 600);
    ASSERT_TRUE(platform_.pumpEvents());
    EXPECT_EQ(platform_.pixelWidth(), 800);
    EXPECT_EQ(engine::Director::getInstance()->getView()->getFrameSize(), engine::Size(800, 600));

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_FALSE(platform_.pumpEvents());
}

// Away from the foreground the audio holds until the return, each change once; a window
// uncovered meanwhile shows the stopped game again without a frame, and not in the foreground,
// where the next frame draws it anyway.
TEST_F(InputTest, TheBackgroundHoldsTheAudioAndRedrawsWhenUncovered) {
    struct Counting : engine::Node {
        void draw(engine::Renderer&, const engine::Affine&, uint8_t) override { ++draws; }
        int draws = 0;
    };
    CountingApp app;
    engine::Scene* scene = engine::Scene::create();
    auto* counting = engine::create<Counting>();
    scene->addChild(counting);
    engine::Director::getInstance()->runWithScene(scene);
    engine::Director::getInstance()->frame(1.0f / 60, false);
    engine::AudioEngine& audio = engine::AudioEngine::getInstance();

    window(SDL_WINDOWEVENT_EXPOSED);
    ASSERT_TRUE(platform_.pumpEvents());
    EXPECT_EQ(counting->draws, 0);

    window(SDL_WINDOWEVENT_FOCUS_LOST);
    ASSERT_TRUE(platform_.pumpEvents());
    EXPECT_TRUE(platform_.isInBackground());
    EXPECT_TRUE(audio.isPausedAll());
    window(SDL_WINDOWEVENT_EXPOSED);
    ASSERT_TRUE(platform_.pumpEvents());
    EXPECT_EQ(counting->draws, 1);
    EXPECT_EQ(engine::Director::getInstance()->getTotalFrames(), 1u) << "drawn, not run";

    window(SDL_WINDOWEVENT_FOCUS_GAINED);
    window(SDL_WINDOWEVENT_RESTORED);  // already back: no second call
    ASSERT_TRUE(platform_.pumpEvents());
    EXPECT_FALSE(platform_.isInBackground());
    EXPECT_FALSE(audio.isPausedAll());
    EXPECT_EQ(app.background, 1);
    EXPECT_EQ(app.foreground, 1);
    audio.reset();
}

}  // namespace
}  // namespace platformtest

namespace {

// A window's sound card opens only after its first frame is on the screen, so that the first
// frame never waits for it (a missing card takes longest of all to give up).
TEST(WindowStart, TheSoundCardOpensRightAfterTheFirstPresent) {
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
    engine::Director::reset();
    platform::SdlPlatform platform;
    platform::PlatformOptions options;
    options.width = 568;
    options.height = 320;
    options.audio = platform::PlatformOptions::Audio::Device;
    if (!platform.init(options)) {
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
        GTEST_SKIP() << "SDL's dummy video driver is missing";
    }
    EXPECT_EQ(platform.audio(), nullptr);
    EXPECT_EQ(engine::backend().audio, nullptr);
    engine::Director::getInstance()->drawScene();
    // The card, or the silent mixer when there is none: either way the engine has audio now.
    ASSERT_NE(platform.audio(), nullptr);
    EXPECT_EQ(engine::backend().audio, static_cast<engine::AudioBackend*>(platform.audio()));
    engine::Director::reset();
    platform.shutdown();
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
}

}  // namespace
