// One run of the game on the desktop: the engine, the SDL platform (a window or the
// offscreen target), the settings store in a data folder, the application delegate, and the
// script language that drives it. Tests use it in-process; the `crease` executable wraps it.
//
// Time: every frame is exactly 1/60 s (as a float) of game time, and the device clock (manual,
// started at the given start or at the real time in whole seconds) moves by the same 1/60 s
// each frame, in the window as headless, so a session with the same seed, clock and input
// gives the same dumps every time. A window session can be recorded as a script that replays
// it headless. Only one Session may exist at a time (the engine is global).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "desktop/BallLog.h"
#include "desktop/Script.h"
#include "engine/Types.h"

class AppDelegate;
class GameLayer;
namespace platform {
class SdlPlatform;
}

namespace desktop {

class Recorder;

struct SessionOptions {
    bool headless = true;
    uint64_t seed = 1;
    // The folder of the settings store; empty: the user's data folder.
    std::string dataDir;
    // Start of the device clock, seconds since 1970 UTC; absent: the real time now.
    std::optional<double> clockEpoch;
    // Window (or offscreen target) size in pixels.
    int width = 1136;
    int height = 640;
    bool fullscreen = false;
    // Real audio output; otherwise audio is off (effects and music are still recorded).
    bool audio = false;
    // Draw every headless frame (a screenshot draws the last frame anyway).
    bool drawEveryFrame = false;
    // The resource folder; empty: found beside the executable.
    std::string resourceDir;
    // Where to record the session as a script (see Recorder.h); empty: no recording.
    std::string recordFile;
    // The host offers (simulated) interstitial adverts after a wicket; off by default, as
    // the desktop shows no advertising.
    bool interstitials = false;
    // Once the window's frames lag the real clock by more than this (the machine slept, the
    // process was stopped, frames ran slow), the device clock catches up with the real one, as
    // a phone's would, in one jump that the recording keeps.
    double clockCatchUpSeconds = 5.0;
};

class Session {
  public:
    static constexpr float FRAME_SECONDS = 1.0f / 60.0f;

    explicit Session(const SessionOptions& options);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // False when the platform or the launch failed; error() says why.
    bool ok() const { return ok_; }
    const std::string& error() const { return error_; }
    // What the player should hear about once at start, though the game plays on (the settings
    // cannot be saved, or their file was damaged), a line each; "" when there is nothing. The
    // window also shows it.
    const std::string& warning() const { return warning_; }
    // The first save of the run that failed, as the player was told it (terminal and window);
    // "" while none has.
    const std::string& saveNotice() const { return saveNotice_; }

    // Runs n frames of FRAME_SECONDS.
    void runFrames(int n);
    // Runs one script line (comments and blank lines do nothing). False, with a message in
    // `error`, for a line that is not a valid command; it then runs nothing.
    bool runLine(const std::string& line, std::string& error);
    // Runs a whole script, read and checked whole first (Script.h): on a bad line nothing runs
    // and `error` says "line N: message". Every dump is appended to `dumps`.
    bool runScript(const std::string& text, std::vector<nlohmann::json>& dumps, std::string& error);
    // Runs a script read by parseScript from scriptState().
    void runScript(const std::vector<ScriptLine>& lines, std::vector<nlohmann::json>& dumps);
    // What the next script line is read from: the finger and the device clock now.
    ScriptState scriptState() const;
    // The state as the `dump` command prints it (takes the sounds and host calls made since
    // the last dump).
    nlohmann::json dump();
    // Called for every `dump` command of runLine (the executable prints it).
    void setDumpSink(std::function<void(const nlohmann::json&)> sink) {
        dumpSink_ = std::move(sink);
    }

    // Window mode: 60 frames a second of real time with real input, until the window closes.
    // Returns the exit status.
    int runWindow();
    // One turn of the window loop, without the wait: the window's pending input, then one
    // frame (none in the background). False (and no frame) once the window has closed.
    bool stepWindow();
    // Draws the current frame and writes it as a PNG; false with the reason in `error` when
    // it could not be written whole.
    bool saveScreenshot(const std::string& file, std::string& error);
    // Ends the recording (--record) with its last line and closes it; false, with the first
    // write that failed in `error`, when the recording is not whole. True without one.
    bool finishRecording(std::string& error);

    // Every ball of the session so far (BallLog.h).
    const BallLog& ballLog() const { return ballLog_; }
    // Called after every frame that runs, with its number (frameCount()), once the ball log
    // has seen it; an empty function stops the calls.
    void setFrameObserver(std::function<void(unsigned long)> observer) {
        frameObserver_ = std::move(observer);
    }
    // The session so far as a script that replays it (Recorder.h): a window session keeps one
    // in memory even without --record; "" when nothing records.
    std::string recordingText() const;

    unsigned long frameCount() const { return frames_; }
    // True once the first frame has run (commands before it run ahead of the game).
    bool started() const { return frames_ > 0; }
    // The game layer, null while the splash runs.
    GameLayer* gameLayer() const;
    // "splash" or "game".
    std::string sceneName() const;
    AppDelegate& app() { return *app_; }
    // The window (or offscreen target) and its input.
    platform::SdlPlatform& platform();
    // The host calls made since the last take (an empty list before the host exists).
    nlohmann::json takeHostCalls();

  private:
    friend struct ScriptCommands;  // the script's handlers (Script.cpp)
    enum TouchPhase { DOWN, MOVE, UP };

    void frame();
    void runParsed(const ScriptLine& line);
    void touch(TouchPhase phase, float x, float y);
    // The application leaves or returns to the foreground (the script's background and
    // foreground lines).
    void setBackground(bool background);
    void start();
    void startRecording();
    // Tells the terminal and the window, once, that the recording has stopped being written.
    void reportRecordingFailure();
    void catchUpClock();
    void noticeFailedSave();
    // The observers of the game's events (GameEvents.h), in the order they hear them.
    std::array<game::Observer*, 4> observers();
    // Writes the proof of a counted daily challenge, when one is due.
    void writeDueProof();

    SessionOptions options_;
    bool ok_ = false;
    std::string error_;
    std::string warning_;
    std::string saveNotice_;
    unsigned long frames_ = 0;
    struct Platform;
    std::unique_ptr<Platform> platform_;
    std::unique_ptr<AppDelegate> app_;
    bool fingerDown_ = false;
    std::function<void(const nlohmann::json&)> dumpSink_;
    double clockStart_ = 0;
    // The device clock minus the real clock when the window loop began; unset until then.
    std::optional<double> clockAhead_;
    std::string hostMode_;
    std::unique_ptr<Recorder> recorder_;
    BallLog ballLog_;
    std::function<void(unsigned long)> frameObserver_;
    bool recordFrames_ = true;  // false while a script line runs (the line is recorded)
    bool recordingFailureReported_ = false;
};

// The real time in whole seconds since 1970: where a session's device clock starts when
// none is given.
double wholeSecondsNow();

// The resource folder beside an executable: <dir>/Resources, else
// <dir>/../share/crease/Resources; empty when neither exists.
std::string findResourceDir(const std::string& executablePath);

}  // namespace desktop
