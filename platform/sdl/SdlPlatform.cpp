// Input rules: the left mouse button is a finger; real finger events are fingers too. SDL's own
// translations between the two are switched off and, should a driver send them anyway, dropped,
// so one physical touch never arrives twice. Engine touch ids are the lowest free numbers, so
// the first finger down is always 0.
#include "platform/sdl/SdlPlatform.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "engine/Application.h"
#include "engine/Audio.h"
#include "engine/Backend.h"
#include "engine/Director.h"
#include "engine/Event.h"
#include "engine/EventDispatcher.h"
#include "engine/Log.h"
#include "engine/View.h"
#include "platform/sdl/FreeTypeFonts.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlFonts.h"
#include "platform/sdl/SdlGraphics.h"

namespace platform {

namespace {

// Runs the desktop side of the game: init builds the graphics, font and audio objects and lends
// them to the engine, and shutdown takes them back. In between, pumpEvents drains SDL's queue into
// handle, which sorts each event into a touch, a key, a change of foreground state, a resize or a
// quit. Touches and keys go to the input observer first and then to the engine's event dispatcher,
// so a recording has the same order as the game saw. The list of fingers that are down links the
// events of one touch, while the background and running flags decide whether a change is acted on
// and whether late audio is installed.
enum Phase { BEGAN, MOVED, ENDED, CANCELLED };

// Whether the accelerated renderer SDL will make for the window is its OpenGL one: the driver
// asked for by name, or else the first of SDL's list.
bool rendersWithOpenGl() {
    const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if (asked && *asked) return SDL_strcasecmp(asked, "opengl") == 0;
    SDL_RendererInfo first;
    return SDL_GetRenderDriverInfo(0, &first) == 0 && SDL_strcmp(first.name, "opengl") == 0;
}

}  // namespace

SdlPlatform::SdlPlatform() = default;

SdlPlatform::~SdlPlatform() {
    shutdown();
}

bool SdlPlatform::init(const PlatformOptions& options) {
    shutdown();
    headless_ = options.headless;
    // Headless, nothing here calls SDL (it is opened when first needed, with the first frame
    // drawn): the hints are for a window's input, and every texture sets its scale mode.
    if (!headless_) {
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
        SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
        SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    }

    if (headless_) {
        // The software renderer on a plain surface needs neither a display nor SDL's video.
        graphics_.reset(SdlGraphics::createOffscreen(options.width, options.height));
        if (!graphics_) return false;
    } else {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            engine::log("platform: no video: %s", SDL_GetError());
            return false;
        }
        sdlVideo_ = true;
        // The first frame is drawn on the window's own surface (SdlGraphics), which SDL is not
        // to emulate with a renderer and a texture of its own.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
        if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        // A window that its OpenGL renderer finds without the OpenGL flag is made again by SDL
        // (hidden, destroyed and opened anew), which would show as a second window after the
        // first frame; a video driver without OpenGL refuses the flag.
        if (rendersWithOpenGl())
            window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                       SDL_WINDOWPOS_CENTERED, options.width, options.height,
                                       flags | SDL_WINDOW_OPENGL);
        if (!window_)
            window_ =
                SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                 SDL_WINDOWPOS_CENTERED, options.width, options.height, flags);
        if (!window_) {
            engine::log("platform: cannot open a window: %s", SDL_GetError());
            shutdown();
            return false;
        }
        graphics_.reset(SdlGraphics::createForWindow(window_));
        if (!graphics_) {
            shutdown();
            return false;
        }
    }
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    imageStarted_ = true;

    // Headless, text is laid out without SDL_ttf (and the SDL it maps) unless a line is drawn.
    if (headless_) {
        fonts_ = std::make_unique<FreeTypeFonts>();
    } else {
        auto fonts = std::make_unique<SdlFonts>();
        if (fonts->init()) fonts_ = std::move(fonts);
    }

    // A sound card can take long to open, and longer to give up when there is none: the window
    // shows its first frame first, and the card opens right after that present (the sounds are
    // loaded later, with the game). Drivers that need no device open at once.
    // The window's renderer, made right after that present too, may count its pixels unlike
    // the window's surface did (a high-density display): the view follows.
    if (options.audio == PlatformOptions::Audio::Device && !headless_) {
        graphics_->setAfterFirstPresent([this, options] {
            updateViewSize();
            startAudio(options);
        });
    } else {
        if (!headless_) graphics_->setAfterFirstPresent([this] { updateViewSize(); });
        startAudio(options);
    }

    installBackend();
    running_ = true;
    background_ = false;
    quit_ = false;

    engine::Director* director = engine::Director::getInstance();
    const engine::Size pixels{float(pixelWidth()), float(pixelHeight())};
    if (engine::View* view = director->getView()) {
        view->setFrameSize(pixels);
    } else {
        director->setView(engine::View::create(options.title, pixels));
    }
    lastFrameCounter_ = frameDueCounter_ = headless_ ? 0 : SDL_GetPerformanceCounter();
    framesPaced_ = false;
    return true;
}

// Runs either inside init or from the callback after the first present. An existing audio object
// is kept, so a second call opens nothing new.
void SdlPlatform::startAudio(const PlatformOptions& options) {
    using Audio = PlatformOptions::Audio;
    if (options.audio != Audio::Off && !audio_) {
        audio_ = std::make_unique<SdlAudio>();
        SdlAudio::Driver driver = options.audio == Audio::Dummy  ? SdlAudio::Driver::Dummy
                                  : options.audio == Audio::Disk ? SdlAudio::Driver::Disk
                                                                 : SdlAudio::Driver::Device;
        bool ok = audio_->init(driver, options.audioFile);
        // Only a real sound card falls back to the dummy driver; a dummy or disk driver that fails
        // leaves the game without audio. The fallback uses a fresh object rather than the one
        // whose init failed.
        if (!ok && driver == SdlAudio::Driver::Device) {
            engine::log("platform: no sound card, mixing silently");
            audio_ = std::make_unique<SdlAudio>();
            ok = audio_->init(SdlAudio::Driver::Dummy);
        }
        if (!ok) {
            engine::log("platform: running without audio");
            audio_.reset();
        }
    }

    // During init running_ is still false and init installs the backend itself. After the first
    // present it is true, and the engine must be told about the audio it has not seen yet.
    if (running_) installBackend();
}

// The engine gets plain pointers while ownership stays with the unique_ptr members. It must be
// called again whenever one of them is replaced; a part that failed to start is passed as null.
void SdlPlatform::installBackend() {
    engine::Backend b;
    b.graphics = graphics_.get();
    b.fonts = fonts_.get();
    b.audio = audio_.get();
    engine::setBackend(b);
}

void SdlPlatform::shutdown() {
    if (running_) engine::setBackend(engine::Backend());
    running_ = false;
    finger_.reset();
    audio_.reset();
    fonts_.reset();
    graphics_.reset();
    if (window_) {
        SDL_DestroyWindow(window_);
        window_ = nullptr;
    }
    if (imageStarted_) {
        IMG_Quit();
        imageStarted_ = false;
    }
    if (sdlVideo_) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        sdlVideo_ = false;
    }
}

SdlFonts* SdlPlatform::drawingFonts() const {
    if (auto* headless = dynamic_cast<FreeTypeFonts*>(fonts_.get())) return headless->drawing();
    return dynamic_cast<SdlFonts*>(fonts_.get());
}

int SdlPlatform::pixelWidth() const {
    return graphics_ ? graphics_->targetWidth() : 0;
}

int SdlPlatform::pixelHeight() const {
    return graphics_ ? graphics_->targetHeight() : 0;
}

bool SdlPlatform::isFullscreen() const {
    // SDL's desktop fullscreen flag contains the plain fullscreen bit, so this test recognises
    // both modes.
    return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

bool SdlPlatform::isShowing() const {
    if (!window_) return graphics_ != nullptr;
    return (SDL_GetWindowFlags(window_) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) == 0;
}

void SdlPlatform::showNotice(const std::string& title, const std::string& text) {
    if (!window_) return;
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, title.c_str(), text.c_str(), window_) != 0)
        engine::log("platform: cannot show a message box: %s", SDL_GetError());
}

void SdlPlatform::showStartError(const std::string& title, const std::string& text) {
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr) != 0)
        engine::log("platform: cannot show a message box: %s", SDL_GetError());
}

void SdlPlatform::toggleFullscreen() {
    if (!window_) return;
    // A flag value of 0 puts the window back into windowed mode.
    SDL_SetWindowFullscreen(window_, isFullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    // The view follows at once instead of waiting for the size event to come through the queue.
    updateViewSize();
}

bool SdlPlatform::saveScreenshot(const std::string& pngPath, std::string* why) {
    if (!graphics_) {
        if (why) *why = "there is no picture";
        return false;
    }
    if (!graphics_->isOffscreen()) {
        graphics_->requestCapture(pngPath);
        return true;
    }
    engine::Image frame;
    if (!graphics_->readPixels(frame)) {
        if (why) *why = "the frame could not be read";
        return false;
    }
    return SdlGraphics::writePng(frame, pngPath, why);
}

bool SdlPlatform::screenshotWritten(std::string* why) const {
    if (!graphics_) {
        if (why) *why = "there is no picture";
        return false;
    }
    return graphics_->captureWritten(why);
}

// Example with a counter of 1,000,000 ticks a second and an interval of 1/60 s, or 16,666 ticks: a
// frame due at 5,016,666 that wakes at 5,016,900 is 234 ticks late, so the next is still due at
// 5,033,332. Had it woken at 5,060,000, it would be 43,334 ticks late, more than one step, and the
// next would be due at 5,076,666.
double SdlPlatform::waitForNextFrame(double intervalSeconds) {
    if (headless_) return intervalSeconds;
    const uint64_t frequency = SDL_GetPerformanceFrequency();
    // Negative intervals become 0 first, as converting a negative double to an unsigned integer is
    // undefined.
    const uint64_t interval = uint64_t(std::max(intervalSeconds, 0.0) * double(frequency));
    uint64_t now = SDL_GetPerformanceCounter();
    // The first frame is due at once: the window shows its first picture as soon as it can.
    if (!framesPaced_) {
        framesPaced_ = true;
        // Placing the previous due time one interval back makes this frame due now. The comparison
        // keeps the unsigned subtraction from wrapping when the counter is still small.
        frameDueCounter_ = now > interval ? now - interval : 0;
    }
    const uint64_t due = frameDueCounter_ + interval;
    // Sleeps, never spins: a frame a fraction of a millisecond late is invisible, a busy core is
    // not. Frames are due at fixed steps, so the sleeps' overshoot does not add up.
    while (now < due) {
        std::this_thread::sleep_for(
            std::chrono::duration<double>(double(due - now) / double(frequency)));
        now = SDL_GetPerformanceCounter();
    }
    // A frame more than one step late (a slow frame, a stall) starts the steps afresh rather
    // than running the missed ones back to back.
    frameDueCounter_ = now - due > interval ? now : due;
    const double elapsed = double(now - lastFrameCounter_) / double(frequency);
    lastFrameCounter_ = now;
    // The cap keeps a long stall from reaching the caller as one huge time step.
    return std::min(elapsed, 0.25);
}

bool SdlPlatform::pumpEvents() {
    if (headless_ || !running_) return !quit_;
    SDL_Event event;
    while (SDL_PollEvent(&event)) handle(event);
    return !quit_;
}

// Scales window points to target pixels: in a window of 1136 x 640 with a target of 2272 x 1280, a
// click at (100, 50) becomes (200, 100). A window without a size returns the point unchanged,
// which avoids dividing by zero.
engine::Vec2 SdlPlatform::windowToPixels(float x, float y) const {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    if (ww <= 0 || wh <= 0) return engine::Vec2(x, y);
    return engine::Vec2(x * float(pixelWidth()) / float(ww), y * float(pixelHeight()) / float(wh));
}

void SdlPlatform::updateViewSize() {
    if (graphics_ && window_) graphics_->windowResized();
    if (engine::View* view = engine::Director::getInstance()->getView()) {
        view->setFrameSize(engine::Size(float(pixelWidth()), float(pixelHeight())));
    }
}

void SdlPlatform::setBackground(bool background) {
    // Minimising a window can bring both a minimised and a focus-lost event; only the first gets
    // past this line, so the audio and the delegate are told once.
    if (background == background_) return;
    background_ = background;
    // The audio holds before the delegate hears of the change and goes on before it hears of
    // the return, so that a track the return starts (the pause popup's) is heard at once.
    engine::AudioEngine& audio = engine::AudioEngine::getInstance();
    if (background)
        audio.pauseAll();
    else
        audio.resumeAll();
    engine::Application* app = engine::Application::getInstance();
    // Without an application the flag and the audio have already changed, but neither the observer
    // nor a delegate is told.
    if (!app) return;
    InputRecord record;
    record.kind = background ? InputRecord::Kind::BACKGROUND : InputRecord::Kind::FOREGROUND;
    if (observer_) observer_(record);
    if (background) {
        engine::Application::enterBackground();
    } else {
        engine::Application::enterForeground();
    }
}

void SdlPlatform::waitForEvent(double maxSeconds) {
    if (headless_ || !sdlVideo_) return;
    // With a null event SDL leaves what arrived in the queue, so the next pumpEvents still
    // delivers it. The clamp keeps the milliseconds within int range: 0.25 s gives 250, and a
    // minute is cut to 10,000.
    SDL_WaitEventTimeout(nullptr, int(std::clamp(maxSeconds, 0.0, 10.0) * 1000));
}

void SdlPlatform::touch(int phase, Pointer pointer, int64_t sdlId, engine::Vec2 pixels) {
    engine::View* view = engine::Director::getInstance()->getView();
    if (!view) return;
    follow(phase, pointer, sdlId, view->pixelsToDesign(pixels));
}

void SdlPlatform::scriptTouch(InputRecord::Kind phase, engine::Vec2 design) {
    if (!engine::Director::getInstance()->getView()) return;
    switch (phase) {
        case InputRecord::Kind::TOUCH_BEGAN:
            follow(BEGAN, Pointer::SCRIPT, 0, design);
            break;
        case InputRecord::Kind::TOUCH_MOVED:
            follow(MOVED, Pointer::SCRIPT, 0, design);
            break;
        case InputRecord::Kind::TOUCH_ENDED:
            follow(ENDED, Pointer::SCRIPT, 0, design);
            break;
        case InputRecord::Kind::TOUCH_CANCELLED:
            follow(CANCELLED, Pointer::SCRIPT, 0, design);
            break;
        default:
            break;  // not a touch
    }
}

void SdlPlatform::follow(int phase, Pointer pointer, int64_t sdlId, engine::Vec2 design) {
    // The game reads one touch, as on the phone: the pointer that went down first is followed
    // until it is lifted; a second finger, or the mouse while a finger is down, is no touch.
    const bool ours = finger_ && finger_->pointer == pointer && finger_->sdlId == sdlId;
    engine::Touch t;
    t.id = 0;
    if (phase == BEGAN) {
        if (finger_) return;  // ours already down (a lost release: keep it), or another one
        finger_ = Finger{pointer, sdlId, design, design};
        t.location = t.previousLocation = t.startLocation = design;
    } else {
        if (!ours) return;  // a move or release of a touch that never began, or not followed
        t.location = design;
        t.previousLocation = finger_->last;
        t.startLocation = finger_->start;
        finger_->last = design;
        if (phase == ENDED || phase == CANCELLED) finger_.reset();
    }
    if (observer_) {
        InputRecord record;
        record.kind = phase == BEGAN   ? InputRecord::Kind::TOUCH_BEGAN
                      : phase == MOVED ? InputRecord::Kind::TOUCH_MOVED
                      : phase == ENDED ? InputRecord::Kind::TOUCH_ENDED
                                       : InputRecord::Kind::TOUCH_CANCELLED;
        record.location = t.location;
        observer_(record);
    }
    engine::EventDispatcher* events = engine::Director::getInstance()->getEventDispatcher();
    const std::vector<engine::Touch> touches{t};
    switch (phase) {
        case BEGAN:
            events->dispatchTouchesBegan(touches);
            break;
        case MOVED:
            events->dispatchTouchesMoved(touches);
            break;
        case ENDED:
            events->dispatchTouchesEnded(touches);
            break;
        default:
            events->dispatchTouchesCancelled(touches);
            break;
    }
}

void SdlPlatform::handle(const SDL_Event& e) {
    engine::EventDispatcher* events = engine::Director::getInstance()->getEventDispatcher();
    switch (e.type) {
        case SDL_QUIT:
            quit_ = true;
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    quit_ = true;
                    break;
                case SDL_WINDOWEVENT_LEAVE:
                    pointer_.reset();
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                case SDL_WINDOWEVENT_MINIMIZED:
                    setBackground(true);
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                case SDL_WINDOWEVENT_RESTORED:
                    setBackground(false);
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    updateViewSize();
                    if (background_) engine::Director::getInstance()->drawScene();
                    break;
                case SDL_WINDOWEVENT_EXPOSED:
                    // No frame runs in the background; the window still shows the game as it
                    // stopped, drawn again without moving it on.
                    if (background_ && isShowing()) engine::Director::getInstance()->drawScene();
                    break;
                default:
                    break;
            }
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            setBackground(true);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            setBackground(false);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            touch(e.type == SDL_MOUSEBUTTONDOWN ? BEGAN : ENDED, Pointer::MOUSE, 0,
                  windowToPixels(float(e.button.x), float(e.button.y)));
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            if (engine::View* view = engine::Director::getInstance()->getView())
                pointer_ =
                    view->pixelsToDesign(windowToPixels(float(e.motion.x), float(e.motion.y)));
            if (!(e.motion.state & SDL_BUTTON_LMASK)) break;
            touch(MOVED, Pointer::MOUSE, 0, windowToPixels(float(e.motion.x), float(e.motion.y)));
            break;
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
            // SDL's y grows away from the user; a list moves down towards the user.
            float lines = -e.wheel.preciseY;
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) lines = -lines;
            if (lines == 0) break;
            engine::View* view = engine::Director::getInstance()->getView();
            if (!view) break;
            const engine::Vec2 at =
                view->pixelsToDesign(windowToPixels(float(e.wheel.mouseX), float(e.wheel.mouseY)));
            if (observer_) {
                InputRecord record;
                record.kind = InputRecord::Kind::SCROLL;
                record.location = at;
                record.lines = lines;
                observer_(record);
            }
            events->dispatchScroll(at, lines);
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
            const engine::Vec2 pixels(e.tfinger.x * float(pixelWidth()),
                                      e.tfinger.y * float(pixelHeight()));
            const int phase = e.type == SDL_FINGERDOWN ? BEGAN
                              : e.type == SDL_FINGERUP ? ENDED
                                                       : MOVED;
            touch(phase, Pointer::FINGER, int64_t(e.tfinger.fingerId), pixels);
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const SDL_Keycode key = e.key.keysym.sym;
            const bool down = e.type == SDL_KEYDOWN;
            const bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
            if (key == SDLK_F11 || ((key == SDLK_RETURN || key == SDLK_KP_ENTER) && alt)) {
                if (down && !e.key.repeat) toggleFullscreen();
                break;
            }
            engine::KeyCode code = engine::KeyCode::NONE;
            if (key == SDLK_ESCAPE || key == SDLK_AC_BACK) code = engine::KeyCode::BACK;
            if (key == SDLK_SPACE) code = engine::KeyCode::SPACE;
            if (key == SDLK_c) code = engine::KeyCode::C;
            if (key == SDLK_d) code = engine::KeyCode::D;
            if (key == SDLK_s) code = engine::KeyCode::S;
            if (key == SDLK_UP) code = engine::KeyCode::UP_ARROW;
            if (key == SDLK_DOWN) code = engine::KeyCode::DOWN_ARROW;
            if (key == SDLK_PAGEUP) code = engine::KeyCode::PAGE_UP;
            if (key == SDLK_PAGEDOWN) code = engine::KeyCode::PAGE_DOWN;
            if (key == SDLK_HOME) code = engine::KeyCode::HOME;
            if (key == SDLK_END) code = engine::KeyCode::END;
            if (key == SDLK_RETURN || key == SDLK_KP_ENTER) code = engine::KeyCode::ENTER;
            if (code == engine::KeyCode::NONE || e.key.repeat) break;
            if (observer_) {
                InputRecord record;
                record.kind =
                    down ? InputRecord::Kind::KEY_PRESSED : InputRecord::Kind::KEY_RELEASED;
                record.key = code;
                observer_(record);
            }
            if (down) {
                events->dispatchKeyPressed(code);
            } else {
                events->dispatchKeyReleased(code);
            }
            break;
        }
        default:
            break;
    }
}

}  // namespace platform
