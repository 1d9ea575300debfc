// The desktop platform: a resizable window (or, headless, an offscreen surface with no display
// and no window), the SDL backends installed into the engine, and the window's input turned
// into engine events. The mouse is the first finger; real touch screens add their fingers.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Backend.h"
#include "engine/Event.h"
#include "engine/Types.h"

struct SDL_Window;
union SDL_Event;

namespace platform {

class SdlAudio;
class FreeTypeFonts;
class SdlFonts;
class SdlGraphics;

struct PlatformOptions {
    // Draw offscreen with SDL's software renderer; no window, no display, no input.
    bool headless = false;
    // Window size (points of the desktop) or offscreen size (pixels).
    int width = 1136, height = 640;
    bool fullscreen = false;
    enum class Audio {
        Device,  // the sound card; falls back to Dummy when it cannot open
        Dummy,   // SDL's dummy driver: the mixer runs, nothing is heard
        Disk,    // SDL's disk driver: the mix goes to `audioFile`
        Off,     // no audio backend at all
    } audio = Audio::Device;
    std::string audioFile;
    std::string title = "Crease";
};

// One piece of input as the platform hands it to the engine: touches in design points with
// their engine touch id, game keys, and the application leaving or returning to the foreground.
// Window controls (full screen, resize, quit) and input the platform drops are not reported.
struct InputRecord {
    enum class Kind {
        TOUCH_BEGAN,
        TOUCH_MOVED,
        TOUCH_ENDED,
        TOUCH_CANCELLED,
        KEY_PRESSED,
        KEY_RELEASED,
        SCROLL,
        BACKGROUND,
        FOREGROUND,
    };
    Kind kind;
    engine::Vec2 location;  // touches and scrolls: design points
    float lines = 0;        // scrolls: wheel notches, positive towards the user
    engine::KeyCode key = engine::KeyCode::NONE;
};

class SdlPlatform {
  public:
    SdlPlatform();
    ~SdlPlatform();
    SdlPlatform(const SdlPlatform&) = delete;
    SdlPlatform& operator=(const SdlPlatform&) = delete;

    // Creates the window or the offscreen target and the backends, installs them with
    // engine::setBackend and gives the director a view of the target's pixel size (or resizes
    // the view it has). False, after a log line, when graphics cannot start; audio that cannot
    // start only logs. A window's sound card opens right after the first present.
    bool init(const PlatformOptions& options);
    // Uninstalls the backends and closes everything init opened. Safe to call twice.
    void shutdown();
    // Delivers the pending window events to the engine. False once the window is closed.
    // Headless: does nothing and returns true (input comes from scripts).
    bool pumpEvents();
    // Called with each piece of input just before the engine receives it (for recording a
    // session); an empty function stops the reports.
    void setInputObserver(std::function<void(const InputRecord&)> observer) {
        observer_ = std::move(observer);
    }
    // A touch in design points from a script (TOUCH_BEGAN, TOUCH_MOVED, TOUCH_ENDED or
    // TOUCH_CANCELLED). It takes the window's own path, as a pointer of its own: followed only
    // while no other pointer is down, told to the input observer, then to the engine.
    void scriptTouch(InputRecord::Kind phase, engine::Vec2 design);
    // Window: a message box over the window that the player closes; headless: nothing.
    void showNotice(const std::string& title, const std::string& text);
    // Why the game cannot start, in a message box of its own (no window or init needed), for a
    // player who started it without a terminal; logs when no box can be shown.
    static void showStartError(const std::string& title, const std::string& text);
    void toggleFullscreen();
    bool isFullscreen() const;
    // False while the window is minimized or hidden: nothing drawn would be seen. Headless:
    // true (the offscreen target is always there to read).
    bool isShowing() const;
    // The application leaves (true) or returns to (false) the foreground, as a phone's does:
    // minimising the window or taking its focus away, a script's `background`. While away the
    // audio holds (engine::AudioEngine::pauseAll) and the frame loop runs no frames (it asks
    // isInBackground); a window uncovered meanwhile shows its last picture again. Each change
    // is reported to the input observer, then to the application delegate; a repeated state
    // changes nothing.
    void setBackground(bool background);
    bool isInBackground() const { return background_; }
    // Sleeps until a window event is pending or `maxSeconds` have passed (the loop's wait while
    // in the background). Headless: returns at once.
    void waitForEvent(double maxSeconds);
    // Writes the last drawn frame as a PNG. Headless: at once, false with the reason in `why`
    // (when given) if it was not written whole. Window: the frame is captured before the next
    // present and written then; true means it is queued, and screenshotWritten says how the
    // write went.
    bool saveScreenshot(const std::string& pngPath, std::string* why = nullptr);
    // Window only: whether the screenshot queued last was written whole (see saveScreenshot).
    bool screenshotWritten(std::string* why = nullptr) const;
    // The render target in pixels.
    int pixelWidth() const;
    int pixelHeight() const;
    // Frame pacing for the window loop: sleeps until the next frame is due (the first one at
    // once, then one every `intervalSeconds`; after a frame more than one interval late the
    // steps start again from now) and returns the seconds since the previous call, at most 0.25.
    // Vsync may have waited already. Headless: returns the interval at once.
    double waitForNextFrame(double intervalSeconds);

    SdlGraphics* graphics() const { return graphics_.get(); }
    // The font backend installed: headless, FreeTypeFonts; in a window, SdlFonts.
    engine::FontBackend* fonts() const { return fonts_.get(); }
    // The SdlFonts that draws lines (headless, made now if it was not yet); null without fonts.
    SdlFonts* drawingFonts() const;
    SdlAudio* audio() const { return audio_.get(); }
    // Where the mouse is over the window, in design points, held or not (none when it has
    // left the window, or before it moved in; never in headless mode).
    std::optional<engine::Vec2> pointer() const { return pointer_; }
    // The window (null when headless).
    SDL_Window* window() const { return window_; }

  private:
    // The one pointer the game follows: the mouse's left button, the first finger down or a
    // script's finger.
    enum class Pointer { MOUSE, FINGER, SCRIPT };
    struct Finger {
        Pointer pointer;
        int64_t sdlId;  // SDL finger id (mouse and script: 0)
        engine::Vec2 start, last;
    };
    void handle(const SDL_Event& event);
    void touch(int phase, Pointer pointer, int64_t sdlId, engine::Vec2 windowPixels);
    // Every touch's way in, window or script, in design points.
    void follow(int phase, Pointer pointer, int64_t sdlId, engine::Vec2 design);
    // Opens the audio the options ask for (once) and installs it with the engine.
    void startAudio(const PlatformOptions& options);
    void installBackend();
    void updateViewSize();
    engine::Vec2 windowToPixels(float x, float y) const;

    bool headless_ = false;
    bool sdlVideo_ = false;
    bool imageStarted_ = false;
    bool running_ = false;
    bool background_ = false;
    bool quit_ = false;
    SDL_Window* window_ = nullptr;
    std::unique_ptr<SdlGraphics> graphics_;
    std::unique_ptr<engine::FontBackend> fonts_;
    std::unique_ptr<SdlAudio> audio_;
    std::optional<Finger> finger_;
    std::optional<engine::Vec2> pointer_;
    std::function<void(const InputRecord&)> observer_;
    uint64_t lastFrameCounter_ = 0;
    uint64_t frameDueCounter_ = 0;  // when the previous frame was due
    bool framesPaced_ = false;      // the first frame has been waited for
};

}  // namespace platform
